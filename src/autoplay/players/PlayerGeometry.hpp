#pragma once
// Where a step player should put the finger: screen points of world places, a point on a
// collider that a press would really land on, and the held finger's move between places.
#include "autoplay/PointerScript.hpp"
#include "core/Math.hpp"

namespace carspa {

class World;
class Collider2D;

namespace PlayerGeometry {

/// The world point on screen, kept a pixel inside the screen's edges.
Vec2 ToScreen(World& world, Vec2 worldPoint);
/// The world point under a screen point (depth 0).
Vec2 ToWorld(World& world, Vec2 screen);
/// A screen point where a press lands on `target` (the centre if nothing covers it, else
/// the first uncovered point of a grid over its bounds). False when no point hits it.
bool PressPoint(World& world, const Collider2D& target, Vec2& screen);
/// The centre of the collider's world bounds.
Vec2 Centre(const Collider2D& c);

/// A tool can be picked up: its collider is on and it is not gliding anywhere (a tool gliding
/// back has its collider off).
bool CanPickUp(World& world, const Collider2D& body);
/// Waits until the tool whose collider is `body` can be picked up and presses it where a press
/// lands on it: `*at` is that point and `*picked` true. `*picked` is false, and nothing is
/// pressed, when no point of it can be hit.
PointerScript PickUp(World& world, const Collider2D& body, Vec2* at, bool* picked);

/// A brisk human hand between targets: about a screen width per second (world units).
inline constexpr float kTravelSpeed = 7.0f;
/// The finger held and moving in a straight line from `*finger` to `to` at the travel speed,
/// from when the hand is free (Gestures::HandTime); `*finger` follows and ends on `to`.
PointerScript Glide(World& world, Vec2* finger, Vec2 to);

}  // namespace PlayerGeometry
}  // namespace carspa
