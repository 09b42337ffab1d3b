#pragma once
// The arithmetic every finger-following tool shares (drag tools, paint tools): where the
// pointer is in the world, how far a held tool closes on its target in one frame, and when
// it still counts as moving.
#include "core/Math.hpp"

namespace carspa {

class World;

namespace DragFollow {

/// A tool within this distance of its target counts as at rest (0.00001 units, squared).
inline constexpr float kRestDistanceSq = 9.99999944e-11f;

/// The frame `DragSpeed` is tuned for. The fraction is per 1/60 s so that a tool feels the same
/// on a 30, 60 or 120 Hz screen and after a hitch: at 60 fps it is exactly `dragSpeed` per frame.
inline constexpr float kReferenceFrame = 1.0f / 60.0f;

/// Fraction of the remaining gap to cover in a frame of `dt` seconds: `dragSpeed` clamped to
/// [0, 1] per reference frame (0 never moves, 1 lands on the target in every frame).
float FollowFraction(float dragSpeed, float dt);

/// The pointer's screen position turned into a world point through the main camera, with
/// `depth` as the camera distance. False (and `out` untouched) when the scene has no camera.
bool PointerWorldPoint(const World& world, float depth, Vec3& out);

/// True while `position` is still closing on `target`.
inline bool StillMoving(Vec3 position, Vec3 target) {
    Vec3 d = target - position;
    return d.x * d.x + d.y * d.y + d.z * d.z >= kRestDistanceSq;
}

}  // namespace DragFollow
}  // namespace carspa
