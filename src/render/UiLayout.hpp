#pragma once
// Lays out UI trees: from a canvas down to each object's screen frame. Shared by the scene
// renderer (drawing), the pointer handler (hit tests) and the scroll view (its rects), so all
// three agree on where everything is.
#include <vector>

#include "core/GameObject.hpp"
#include "render/Canvas.hpp"
#include "render/RectTransform.hpp"
#include "render/UiFrame.hpp"

namespace carspa {

class World;

class UiLayout {
  public:
    /// The frame of the canvas object itself: the whole screen, centred, y up.
    static UiFrame CanvasFrame(const Canvas& canvas, Vec2 screen);
    /// The frame of `child` inside its parent's frame.
    static UiFrame ChildFrame(const UiFrame& parent, const GameObject& child);
    /// The outermost enabled canvas at or above `object`, or null when it is not UI.
    static Canvas* RootCanvasOf(const GameObject& object);
    /// The frame of any UI object now; false when it is not under an enabled canvas.
    static bool FrameOf(const GameObject& object, UiFrame& out);
    /// The enabled root canvases of the world in draw order (sortingOrder, then tree order:
    /// the scene's, then the persistent objects'). `out` is cleared first.
    static void CollectCanvases(World& world, std::vector<Canvas*>& out);
    /// Sorts canvases found in tree order into draw order without allocating.
    static void SortCanvases(std::vector<Canvas*>& canvases);

    /// Calls `visit(GameObject&, const UiFrame&)` for `object` and every active descendant,
    /// parents before children, in tree order. `visit` returns false to skip the children.
    template <class Visit>
    static void Walk(GameObject& object, const UiFrame& frame, Visit& visit) {
        if (!visit(object, frame)) return;
        for (size_t i = 0; i < object.ChildCount(); ++i) {
            GameObject& child = object.Child(i);
            if (!child.activeInHierarchy() || child.IsDestroyed()) continue;
            Walk(child, ChildFrame(frame, child), visit);
        }
    }
};

}  // namespace carspa
