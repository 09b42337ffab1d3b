#include "tools/DragFollow.hpp"

#include <cmath>

#include "core/Camera.hpp"
#include "core/World.hpp"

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

}  // namespace carspa::DragFollow
