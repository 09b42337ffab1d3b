/*
 * Moves a held tool towards the finger with its target limited to a rectangle, and raises an event
 * at each stage of the drag for subscribers.
 */
#include "tools/drag/BasicDragBounds.hpp"

#include "tools/drag/DragFollow.hpp"

namespace carspa {

void BasicDragBounds::OnMouseDown() {
    if (!is_dragable) return;
    Grab();
    ActionDownEvent.Raise();
}

void BasicDragBounds::OnMouseDrag() {
    if (!is_dragable) return;
    FingerPath target;
    if (!PointerTarget(target)) return;
    auto clamp = [this](Vec3& p) {
        p.x = Clamp(p.x, leftBound, rightBound);
        p.y = Clamp(p.y, bottomBound, topBound);
    };
    // The grab offset is already in these points, so the limits apply to the tool's own position:
    // with rightBound 2, a finger at 5 and offset -1 give 4, clamped to 2.
    clamp(target.from);
    clamp(target.via);
    clamp(target.to);
    DragFollow::Follow(world(), transform(), target, DragSpeed);
    ActionMoveEvent.Raise();
}

void BasicDragBounds::OnMouseUp() {
    // Raised before GlideBack, so subscribers run before the collider is switched off.
    ActionUpEvent.Raise();
    if (is_allowed_to_return) GlideBack();
    LetGo();
}

void BasicDragBounds::reflect(TypeBuilder<BasicDragBounds>& t) {
    t.Base<DragTool>()
        .Field("leftBound", &BasicDragBounds::leftBound)
        .Field("rightBound", &BasicDragBounds::rightBound)
        .Field("topBound", &BasicDragBounds::topBound)
        .Field("bottomBound", &BasicDragBounds::bottomBound);
}

}  // namespace carspa
