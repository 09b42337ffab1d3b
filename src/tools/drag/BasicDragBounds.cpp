#include "tools/drag/BasicDragBounds.hpp"

#include "core/BoxCollider2D.hpp"
#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "render/SpriteRenderer.hpp"
#include "tools/drag/DragFollow.hpp"

namespace carspa {

void BasicDragBounds::Awake() {
    colliderSelf = GetComponent<BoxCollider2D>();
    spriteRenderer = GetComponent<SpriteRenderer>();
}

void BasicDragBounds::OnEnable() {
    DragFollow::RestoreIfGlideCut(glide_, returning_, colliderSelf);
}
void BasicDragBounds::Update() {
    DragFollow::RestoreIfGlideCut(glide_, returning_, colliderSelf);
}

void BasicDragBounds::OnMouseDown() {
    if (!is_dragable) return;
    DragFollow::Grab(world(), transform(), screenPoint.z, old_position, old_scale, offset);
    ActionDownEvent.Raise();
}

void BasicDragBounds::OnMouseDrag() {
    if (!is_dragable) return;
    Vec3 pointer;
    if (!DragFollow::PointerWorldPoint(world(), screenPoint.z, pointer)) return;
    Vec3 target = pointer + offset;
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
    if (!is_allowed_to_return) return;
    glide_ = DragFollow::GlideBack(*this, old_position, returnTime, colliderSelf, returning_);
}

void BasicDragBounds::AdjustCollider() {
    DragFollow::FitCollider(colliderSelf, spriteRenderer);
}

void BasicDragBounds::ResetCollider() {
    DragFollow::ShrinkCollider(colliderSelf);
}

void BasicDragBounds::reflect(TypeBuilder<BasicDragBounds>& t) {
    t.Base<Behaviour>()
        .Field("is_dragable", &BasicDragBounds::is_dragable)
        .Field("is_allowed_to_return", &BasicDragBounds::is_allowed_to_return)
        .Field("DragSpeed", &BasicDragBounds::DragSpeed)
        .Field("returnTime", &BasicDragBounds::returnTime)
        .Field("old_position", &BasicDragBounds::old_position)
        .Field("old_scale", &BasicDragBounds::old_scale)
        .Field("screenPoint", &BasicDragBounds::screenPoint)
        .Field("offset", &BasicDragBounds::offset)
        .Field("leftBound", &BasicDragBounds::leftBound)
        .Field("rightBound", &BasicDragBounds::rightBound)
        .Field("topBound", &BasicDragBounds::topBound)
        .Field("bottomBound", &BasicDragBounds::bottomBound)
        .Field("colliderSelf", &BasicDragBounds::colliderSelf)
        .Field("spriteRenderer", &BasicDragBounds::spriteRenderer)
        .Method("AdjustCollider", &BasicDragBounds::AdjustCollider)
        .Method("ResetCollider", &BasicDragBounds::ResetCollider);
}

}  // namespace carspa
