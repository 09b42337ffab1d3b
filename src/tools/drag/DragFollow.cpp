/*
 * Converts the pointer's screen positions into world points and uses them to move a tool, and
 * handles its collider around the glide back. The functions keep no state of their own: the caller
 * passes in its offset, its `returning` flag and its collider. A drag runs from Grab through
 * PointerWorldPath and Follow to GlideBack, with RestoreIfGlideCut covering glides that never
 * complete.
 */
#include "tools/drag/DragFollow.hpp"

#include "core/BoxCollider2D.hpp"
#include "core/Camera.hpp"
#include "core/Transform.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"
#include "render/SpriteRenderer.hpp"

namespace carspa::DragFollow {

bool PointerWorldPoint(const World& world, float depth, Vec3& out) {
    if (!world.mainCamera) return false;
    Vec2 screen = world.pointer().position;
    out = world.mainCamera->ScreenToWorldPoint(Vec3{screen.x, screen.y, depth});
    return true;
}

bool PointerWorldPath(const World& world, float depth, FingerPath& out) {
    if (!world.mainCamera) return false;
    auto point = [&](Vec2 screen) {
        return world.mainCamera->ScreenToWorldPoint(Vec3{screen.x, screen.y, depth});
    };
    const Time& t = world.time();
    const PointerState& now = world.pointer();
    const PointerState& before = world.pointerBefore();
    out = {};
    out.to = point(now.position);
    out.until = t.time;
    out.since = t.time - t.deltaTime;
    // There is no held position to start from, so the path begins and ends at the present point
    // and the tool is not dragged along from an old one.
    if (!before.held || before.up) {
        out.from = out.to;
        return true;
    }
    // A press is seen where the finger touched down, at the moment it did.
    if (before.down && before.at >= 0 && before.at < out.since) out.since = before.at;
    out.from = point(before.position);
    // A turn counts only strictly inside the span: with since 1.00 and until 1.02, one at 1.01 is
    // kept and one at 1.00 is dropped.
    if (now.viaAt > out.since && now.viaAt < out.until) {
        out.via = point(now.via);
        out.viaAt = now.viaAt;
    }
    return true;
}

void Grab(const World& world, const Transform& node, float depth, Vec3& oldPosition, Vec3& oldScale,
          Vec3& offset) {
    oldPosition = node.LocalPosition();
    oldScale = node.LocalScale();
    Vec3 pointer;
    // A tool at x 3 pressed at x 2.5 gets offset 0.5, so it does not jump to centre on the finger.
    // Without a camera the earlier offset stays.
    if (PointerWorldPoint(world, depth, pointer)) offset = node.Position() - pointer;
}

bool Follow(World& world, Transform& node, const FingerPath& target, float dragSpeed) {
    const Vec3 position = node.Position();
    const bool moving = StillMoving(position, target.to);
    const FollowRate rate = FollowRate::Of(dragSpeed);
    node.SetPosition(rate.Along(target, position, target.until));
    world.HeldFollows(node, position, rate, target);
    return moving;
}

Tween GlideBack(Component& tool, Vec3 to, float seconds, BoxCollider2D* const& collider,
                bool& returning) {
    if (collider) collider->SetEnabled(false);
    Tween glide = tool.world().Tweens().LocalMove(tool.transform(), to, seconds);
    returning = true;
    glide.OnComplete(tool, [&collider, &returning] {
        returning = false;
        if (collider) collider->SetEnabled(true);
    });
    return glide;
}

void RestoreIfGlideCut(const Tween& glide, bool& returning, BoxCollider2D* collider) {
    // Completion clears `returning` itself, so the flag still set with no active glide means the
    // callback never ran.
    if (returning && !glide.IsActive()) {
        returning = false;
        if (collider) collider->SetEnabled(true);
    }
}

void FitCollider(BoxCollider2D* collider, const SpriteRenderer* sprite) {
    if (!collider || !sprite || !sprite->sprite) return;
    Rect bounds = sprite->LocalBounds();
    collider->size = Vec2{bounds.w, bounds.h};
    collider->offset = Vec2{0, 0};
}

void ShrinkCollider(BoxCollider2D* collider) {
    if (!collider) return;
    collider->size = Vec2{0, 0};
    collider->offset = Vec2{0, 0};
}

}  // namespace carspa::DragFollow
