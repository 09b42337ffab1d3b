#pragma once
// How a hand paints with a held tool whose working point (a spray nozzle, a dryer's outlet) is
// not under the finger: the tool keeps its grab offset, so the finger goes where the tip must
// be minus the lever from finger to tip, read from the scene every frame (a tilt moves it).
// The sweep is rows across the surface, then the spots still left, as a person looking at the
// car would finish it.
#include <functional>

#include "autoplay/Gestures.hpp"
#include "autoplay/PointerScript.hpp"
#include "core/Math.hpp"

namespace carspa {

class BoxCollider2D;
class Transform;

namespace TipSweep {

/// The next place (world) the tip should go, nearest to `tip`; false when nothing is left.
using NextSpot = std::function<bool(Vec2 tip, Vec2& spot)>;

/// Painting speed of the tip across a surface (world units a second): slower than travel.
inline constexpr float kPaintSpeed = 3.5f;

/// Waits until `tool` can be picked up, presses it, paints rows `spacing` apart over `area`
/// (world), then goes to each spot `next` names, and lets go when nothing is left. The
/// autoplayer stops pulling states as soon as the step is done.
PointerScript Paint(World& world, const BoxCollider2D& toolBody, const Transform& tip, Rect area,
                    float spacing, NextSpot next);

}  // namespace TipSweep
}  // namespace carspa
