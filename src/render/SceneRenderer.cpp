#include "render/SceneRenderer.hpp"

#include <algorithm>

#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "core/compat/BitCast.hpp"
#include "render/Canvas.hpp"
#include "render/Graphic.hpp"
#include "render/UiLayout.hpp"
#include "render/WorldRenderer.hpp"
#include "render/WorldView.hpp"

namespace carspa {

// Sorting order is clamped to 16 bits (as scene tools do); larger world z sorts first.
uint64_t SceneRenderer::SortKey(int layer, int order, float depth) {
    const auto l = static_cast<uint64_t>(std::clamp(layer, 0, 0xffff));
    const auto o = static_cast<uint64_t>(std::clamp(order, -32768, 32767) + 32768);
    uint32_t bits = BitCast<uint32_t>(depth == 0 ? 0.0f : depth);  // -0 and +0 tie
    bits = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);    // ascending as unsigned
    return (l << 48) | (o << 32) | static_cast<uint64_t>(~bits);
}

void SceneRenderer::Collect(GameObject& object) {
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        GameObject& child = object.Child(i);
        if (!child.activeInHierarchy() || child.IsDestroyed()) continue;
        for (size_t c = 0; c < child.ComponentCount(); ++c) {
            Component& comp = child.ComponentAt(c);
            if (comp.IsDestroyed()) continue;
            if (auto* r = dynamic_cast<WorldRenderer*>(&comp)) {
                if (r->enabled())
                    items_.push_back({SortKey(r->SortingLayerIndex(), r->sortingOrder,
                                              r->transform().Position().z),
                                      static_cast<uint32_t>(items_.size()), r, r->aboveUi});
            } else if (auto* canvas = dynamic_cast<Canvas*>(&comp)) {
                if (canvas->enabled() && !UiLayout::RootCanvasOf(object))
                    canvases_.push_back(canvas);
            }
        }
        Collect(child);
    }
}

void SceneRenderer::Build(World& world, DrawList& list) {
    list.Clear();
    items_.clear();
    canvases_.clear();
    Collect(world.SceneRoot());
    Collect(world.PersistentRoot());

    // std::sort with the tree order as the last key: stable without stable_sort's buffer.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        return a.key != b.key ? a.key < b.key : a.sequence < b.sequence;
    });
    const WorldView view = WorldView::Of(world);
    auto emitWorld = [&](bool aboveUi) {
        for (const Item& item : items_)
            if (item.aboveUi == aboveUi) item.renderer->Emit(list, view);
    };
    emitWorld(false);

    UiLayout::SortCanvases(canvases_);
    auto visit = [&list](GameObject& o, const UiFrame& frame) {
        for (size_t i = 0; i < o.ComponentCount(); ++i) {
            auto* g = dynamic_cast<Graphic*>(&o.ComponentAt(i));
            if (g && !g->IsDestroyed() && g->enabled()) g->Emit(list, frame);
        }
        return true;
    };
    bool lifted = false;
    for (Canvas* c : canvases_) {
        if (!lifted && c->sortingOrder >= Canvas::kOverlayOrder) {
            emitWorld(true);
            lifted = true;
        }
        UiLayout::Walk(c->gameObject(), UiLayout::CanvasFrame(*c, world.screenSize), visit);
    }
    if (!lifted) emitWorld(true);
}

// Every object below `object`, active or not. `ui`: the frame of `object` when it is under a
// canvas; `dormant`: `object` or one of its parents is inactive.
void SceneRenderer::CollectDormant(GameObject& object, const UiFrame* ui, bool dormant,
                                   const WorldView& view, Vec2 screen, DrawList& list) {
    for (size_t i = 0; i < object.ChildCount(); ++i)
        if (!object.Child(i).IsDestroyed())
            VisitDormant(object.Child(i), ui, dormant, view, screen, list);
}

// The frame of `object` when it is under a canvas or is one (null otherwise), in `frame`.
const UiFrame* SceneRenderer::FrameOf(GameObject& object, const UiFrame* parentUi, Vec2 screen,
                                      UiFrame& frame) {
    if (parentUi) {
        frame = UiLayout::ChildFrame(*parentUi, object);
        return &frame;
    }
    if (const Canvas* c = object.GetComponent<Canvas>(); c && c->enabled()) {
        frame = UiLayout::CanvasFrame(*c, screen);
        return &frame;
    }
    return nullptr;
}

void SceneRenderer::EmitRenderers(GameObject& object, const UiFrame* ui, const WorldView& view,
                                  DrawList& list) {
    for (size_t c = 0; c < object.ComponentCount(); ++c) {
        Component& comp = object.ComponentAt(c);
        if (comp.IsDestroyed()) continue;
        if (ui) {
            if (auto* g = dynamic_cast<Graphic*>(&comp); g && g->enabled()) g->Emit(list, *ui);
        } else if (auto* r = dynamic_cast<WorldRenderer*>(&comp); r && r->enabled()) {
            r->Emit(list, view);
        }
    }
}

// `object` (its renderers when it or a parent is inactive) and everything below it.
void SceneRenderer::VisitDormant(GameObject& object, const UiFrame* parentUi, bool dormant,
                                 const WorldView& view, Vec2 screen, DrawList& list) {
    const bool asleep = dormant || !object.activeSelf();
    UiFrame frame;
    const UiFrame* ui = FrameOf(object, parentUi, screen, frame);
    if (asleep) EmitRenderers(object, ui, view, list);
    CollectDormant(object, ui, asleep, view, screen, list);
}

// `object` and what lies below it as it will draw once switched on: the parts that are on.
void SceneRenderer::VisitSoon(GameObject& object, const UiFrame* parentUi, const WorldView& view,
                              Vec2 screen, DrawList& list) {
    UiFrame frame;
    const UiFrame* ui = FrameOf(object, parentUi, screen, frame);
    EmitRenderers(object, ui, view, list);
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        GameObject& child = object.Child(i);
        if (!child.IsDestroyed() && child.activeSelf()) VisitSoon(child, ui, view, screen, list);
    }
}

void SceneRenderer::BuildDormant(World& world, DrawList& list) {
    list.Clear();
    const WorldView view = WorldView::Of(world);
    // An inactive object at the top of the scene is another part of it left aside (the other
    // levels of the gameplay scene), not a piece of what plays now, unless a script is about
    // to switch it on.
    for (GameObject* root : {&world.SceneRoot(), &world.PersistentRoot()})
        for (size_t i = 0; i < root->ChildCount(); ++i) {
            GameObject& top = root->Child(i);
            if (!top.IsDestroyed() && top.activeInHierarchy())
                VisitDormant(top, nullptr, false, view, world.screenSize, list);
        }
    for (GameObject* soon : Soon(world))
        VisitDormant(*soon, nullptr, false, view, world.screenSize, list);
}

void SceneRenderer::BuildSoon(World& world, DrawList& list) {
    list.Clear();
    const WorldView view = WorldView::Of(world);
    for (GameObject* soon : Soon(world)) VisitSoon(*soon, nullptr, view, world.screenSize, list);
}

// What a script is about to switch on and is still off, at the top of the scene only (see
// World::ShowSoon).
const std::vector<GameObject*>& SceneRenderer::Soon(World& world) {
    soon_.clear();
    for (const GameObjectWeak& weak : world.ShownSoon()) {
        GameObject* object = weak.Get();
        if (object && !object->IsDestroyed() && !object->activeSelf() && !object->Parent())
            soon_.push_back(object);
    }
    return soon_;
}

}  // namespace carspa
