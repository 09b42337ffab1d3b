#include "tools/drag/DragFollow.hpp"

#include <cmath>

#include "core/BoxCollider2D.hpp"
#include "core/Camera.hpp"
#include "core/Transform.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"
#include "render/SpriteRenderer.hpp"

namespace carspa::DragFollow {

float FollowFraction(float dragSpeed, float dt) {
    float perFrame = Clamp01(dragSpeed);
    if (perFrame <= 0 || perFrame >= 1) return perFrame;
    if (dt <= 0) return 0;
    // Exactly `perFrame` at the reference frame; an exponential approach in between keeps
    // the time the tool takes to catch up independent of the frame rate.
    return 1.0f - std::pow(1.0f - perFrame, dt / kReferenceFrame);
}

bool PointerWorldPoint(const World& world, float depth, Vec3& out) {
    if (!world.mainCamera) return false;
    Vec2 screen = world.pointer().position;
    out = world.mainCamera->ScreenToWorldPoint(Vec3{screen.x, screen.y, depth});
    return true;
}

void Grab(const World& world, const Transform& node, float depth, Vec3& oldPosition, Vec3& oldScale,
          Vec3& offset) {
    oldPosition = node.LocalPosition();
    oldScale = node.LocalScale();
    Vec3 pointer;
    if (PointerWorldPoint(world, depth, pointer)) offset = node.Position() - pointer;
}

bool Follow(const World& world, Transform& node, Vec3 target, float dragSpeed) {
    Vec3 position = node.Position();
    bool moving = StillMoving(position, target);
    float t = FollowFraction(dragSpeed, world.time().deltaTime);
    node.SetPosition(position + (target - position) * t);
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
