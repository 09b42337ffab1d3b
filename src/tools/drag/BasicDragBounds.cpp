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
    Vec3 target;
    if (!PointerTarget(target)) return;
    if (target.x < leftBound)
        target.x = leftBound;
    else if (target.x > rightBound)
        target.x = rightBound;
    if (target.y < bottomBound)
        target.y = bottomBound;
    else if (target.y > topBound)
        target.y = topBound;
    DragFollow::Follow(world(), transform(), target, DragSpeed);
    ActionMoveEvent.Raise();
}

void BasicDragBounds::OnMouseUp() {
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
