/*
 * Drags an object after the pointer inside a rectangle and, when allowed, glides it back on
 * release. A press records the local start position and the grab offset, each drag event moves the
 * object part of the way to a clamped target, and a release starts the return glide. The collider
 * is off during that glide, and returning_ marks that it still has to be switched back on, either
 * by the glide's completion callback or by the check made in OnEnable and Update.
 */
#include "tools/BasicDragBounds.hpp"

#include "core/BoxCollider2D.hpp"
#include "core/GameObject.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"
#include "render/SpriteRenderer.hpp"
#include "tools/DragFollow.hpp"

namespace carspa {

void BasicDragBounds::Awake() {
    colliderSelf = GetComponent<BoxCollider2D>();
    spriteRenderer = GetComponent<SpriteRenderer>();
}

void BasicDragBounds::OnEnable() {
    RestoreColliderIfGlideCut();
}
void BasicDragBounds::Update() {
    RestoreColliderIfGlideCut();
}

// Covers a glide that ended without its completion callback: returning_ is then still true while
// the tween is inactive, and the collider would otherwise stay off and take no more presses.
void BasicDragBounds::RestoreColliderIfGlideCut() {
    if (returning_ && !glide_.IsActive()) {
        returning_ = false;
        if (colliderSelf) colliderSelf->SetEnabled(true);
    }
}

void BasicDragBounds::OnMouseDown() {
    if (!is_dragable) return;
    old_position = transform().LocalPosition();
    old_scale = transform().LocalScale();
    Vec3 pointer;
    // Keeping the gap between object and pointer stops the object from jumping its origin onto the
    // pointer at the first drag event.
    if (DragFollow::PointerWorldPoint(world(), screenPoint.z, pointer))
        offset = transform().Position() - pointer;
    ActionDownEvent.Raise();
}

void BasicDragBounds::OnMouseDrag() {
    if (!is_dragable) return;
    Vec3 pointer;
    if (!DragFollow::PointerWorldPoint(world(), screenPoint.z, pointer)) return;
    Vec3 target = pointer + offset;
    // The target is clamped, not the position, so an object outside the bounds eases in. With
    // rightBound 5, a target x of 8 becomes 5; from x 3 at fraction 0.5 the object moves to 4.
    if (target.x < leftBound)
        target.x = leftBound;
    else if (target.x > rightBound)
        target.x = rightBound;
    if (target.y < bottomBound)
        target.y = bottomBound;
    else if (target.y > topBound)
        target.y = topBound;
    Vec3 position = transform().Position();
    float t = DragFollow::FollowFraction(DragSpeed, world().time().deltaTime);
    transform().SetPosition(position + (target - position) * t);
    ActionMoveEvent.Raise();
}

void BasicDragBounds::OnMouseUp() {
    ActionUpEvent.Raise();
    if (!is_allowed_to_return) return;
    if (colliderSelf) colliderSelf->SetEnabled(false);
    // old_position was stored in local space, so the glide must be a local move too.
    glide_ = world().Tweens().LocalMove(transform(), old_position, returnTime);
    returning_ = true;
    glide_.OnComplete([this] {
        returning_ = false;
        if (colliderSelf) colliderSelf->SetEnabled(true);
    });
}

void BasicDragBounds::AdjustCollider() {
    if (!colliderSelf || !spriteRenderer || !spriteRenderer->sprite) return;
    Rect bounds = spriteRenderer->LocalBounds();
    colliderSelf->size = Vec2{bounds.w, bounds.h};
    colliderSelf->offset = Vec2{0, 0};
}

void BasicDragBounds::ResetCollider() {
    if (!colliderSelf) return;
    colliderSelf->size = Vec2{0, 0};
    colliderSelf->offset = Vec2{0, 0};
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
