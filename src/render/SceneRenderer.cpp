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

}  // namespace carspa
