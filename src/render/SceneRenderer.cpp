#include "render/SceneRenderer.hpp"

#include <algorithm>

#include "core/Camera.hpp"
#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "core/compat/BitCast.hpp"
#include "render/Canvas.hpp"
#include "render/Graphic.hpp"
#include "render/UiLayout.hpp"
#include "render/WorldRenderer.hpp"
#include "render/WorldView.hpp"

namespace carspa {

// What the components of the top objects `tops` are about to switch on (Component::ShowsSoon)
// and is still off, into soon_.
void SceneRenderer::FindSoon(const std::vector<GameObject*>& tops) {
    soon_.clear();
    for (GameObject* top : tops) {
        if (top->IsDestroyed()) continue;
        for (size_t c = 0; c < top->ComponentCount(); ++c) top->ComponentAt(c).ShowsSoon(soon_);
    }
    std::erase_if(soon_,
                  [](const GameObject* o) { return !o || o->IsDestroyed() || o->activeSelf(); });
}

bool SceneRenderer::Soon(const GameObject& object) const {
    return std::find(soon_.begin(), soon_.end(), &object) != soon_.end();
}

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

// The UI frame `object` lays out in: inside its parent's frame `ui`, or its own canvas's; none
// for world objects. Written to `frame`, which the result points at.
const UiFrame* SceneRenderer::OwnFrame(GameObject& object, const UiFrame* ui, Vec2 screen,
                                       UiFrame& frame) {
    if (ui) {
        frame = UiLayout::ChildFrame(*ui, object);
        return &frame;
    }
    if (const Canvas* c = object.GetComponent<Canvas>(); c && c->enabled()) {
        frame = UiLayout::CanvasFrame(*c, screen);
        return &frame;
    }
    return nullptr;
}

// Every object below `object`, active or not. `ui`: the frame of `object` when it is under a
// canvas; `dormant`: `object` or one of its parents is inactive.
void SceneRenderer::CollectDormant(GameObject& object, const UiFrame* ui, bool dormant,
                                   const WorldView& view, Vec2 screen, DrawList& list) {
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        GameObject& child = object.Child(i);
        if (child.IsDestroyed()) continue;
        const bool asleep = dormant || !child.activeSelf();
        UiFrame frame;
        const UiFrame* childUi = OwnFrame(child, ui, screen, frame);
        if (asleep) EmitOwn(child, childUi, view, list);
        CollectDormant(child, childUi, asleep, view, screen, list);
    }
}

void SceneRenderer::EmitOwn(GameObject& object, const UiFrame* ui, const WorldView& view,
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

// `object` is active in its own right and so are its parents up to its top (or `closedToo`),
// or it is about to be switched on (soon_). Its own art is listed when `emit`; an object off
// now that is about to be switched on is listed with what is on under it.
void SceneRenderer::CollectStaged(GameObject& object, const UiFrame* ui, const WorldView& view,
                                  Vec2 screen, bool closedToo, bool emit, DrawList& list) {
    UiFrame frame;
    const UiFrame* own = OwnFrame(object, ui, screen, frame);
    if (emit) EmitOwn(object, own, view, list);
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        GameObject& child = object.Child(i);
        if (child.IsDestroyed()) continue;
        if (closedToo || child.activeSelf())
            CollectStaged(child, own, view, screen, closedToo, emit, list);
        else if (Soon(child))
            CollectStaged(child, own, view, screen, closedToo, true, list);
    }
}

void SceneRenderer::BuildStaged(World& world, const std::vector<GameObject*>& tops, DrawList& list,
                                bool closedToo) {
    list.Clear();
    const Vec2 screen = world.screenSize;
    WorldView view = WorldView::Orthographic({0, 0}, 5, screen);
    for (GameObject* top : tops)
        for (size_t c = 0; c < top->ComponentCount(); ++c) top->ComponentAt(c).FitScreen(screen);
    for (GameObject* top : tops)
        if (const Camera* cam = top->GetComponent<Camera>(); cam && top->activeSelf()) {
            view = WorldView::Orthographic(cam->transform().Position().xy(), cam->orthographicSize,
                                           screen);
            break;
        }
    FindSoon(tops);
    for (GameObject* top : tops)
        if (!top->IsDestroyed() && (top->activeSelf() || Soon(*top)))
            CollectStaged(*top, nullptr, view, screen, closedToo, true, list);
}

const std::vector<GameObject*>& SceneRenderer::Tops(World& world) {
    tops_.clear();
    for (GameObject* root : {&world.SceneRoot(), &world.PersistentRoot()})
        for (size_t i = 0; i < root->ChildCount(); ++i) tops_.push_back(&root->Child(i));
    return tops_;
}

void SceneRenderer::BuildSoon(World& world, DrawList& list) {
    list.Clear();
    const WorldView view = WorldView::Of(world);
    FindSoon(Tops(world));
    for (GameObject* top : tops_)
        if (!top->IsDestroyed() && (top->activeSelf() || Soon(*top)))
            CollectStaged(*top, nullptr, view, world.screenSize, false, Soon(*top), list);
}

void SceneRenderer::BuildDormant(World& world, DrawList& list) {
    list.Clear();
    const WorldView view = WorldView::Of(world);
    // An inactive object at the top of the scene is another part of it left aside (the other
    // levels of the gameplay scene), not a piece of what plays now, unless a script is about
    // to switch it on: then all of it counts, its own renderers too.
    for (GameObject* top : Tops(world)) {
        if (!top->activeInHierarchy() || top->IsDestroyed()) continue;
        UiFrame frame;
        const Canvas* c = top->GetComponent<Canvas>();
        if (c && c->enabled()) frame = UiLayout::CanvasFrame(*c, world.screenSize);
        CollectDormant(*top, c && c->enabled() ? &frame : nullptr, false, view, world.screenSize,
                       list);
    }
    FindSoon(tops_);
    for (GameObject* soon : soon_) {
        if (soon->Parent()) continue;  // under a top already walked
        EmitOwn(*soon, nullptr, view, list);
        CollectDormant(*soon, nullptr, true, view, world.screenSize, list);
    }
}

}  // namespace carspa
