#pragma once
// Where a step player should put the finger: screen points of world places, and a point on
// a collider that a press would really land on.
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

}  // namespace PlayerGeometry
}  // namespace carspa
