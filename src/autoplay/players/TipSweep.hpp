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
#include "core/Transform.hpp"

namespace carspa {

class BoxCollider2D;

namespace TipSweep {

/// The next place (world) the tip should go, nearest to `tip`; false when nothing is left.
using NextSpot = std::function<bool(Vec2 tip, Vec2& spot)>;

/// Painting speed of the tip across a surface (world units a second): slower than travel.
inline constexpr float kPaintSpeed = 3.5f;

/// The world rectangle of `local` (a surface's own bounds) under `node`.
Rect WorldRect(const Transform& node, Rect local);

/// The world point of the surface pixel nearest `tip` that is still to do, looked at every
/// few pixels of a `width` x `height` grid over `local` (row 0 at the top) under `node`;
/// `toDo(x, y)` tells a pixel. False when nothing is left.
template <class ToDo>
bool NearestToDo(const Transform& node, Rect local, int width, int height, ToDo toDo, Vec2 tip,
                 Vec2& spot);

/// Waits until `tool` can be picked up, presses it, paints rows `spacing` apart over `area`
/// (world), then goes to each spot `next` names, and lets go when nothing is left. The
/// autoplayer stops pulling states as soon as the step is done.
PointerScript Paint(World& world, const BoxCollider2D& toolBody, const Transform& tip, Rect area,
                    float spacing, NextSpot next);

template <class ToDo>
bool NearestToDo(const Transform& node, Rect local, int width, int height, ToDo toDo, Vec2 tip,
                 Vec2& spot) {
    constexpr int kStride = 4;
    float best = -1;
    for (int y = kStride / 2; y < height; y += kStride)
        for (int x = kStride / 2; x < width; x += kStride) {
            if (!toDo(x, y)) continue;
            const float lx = local.x + (static_cast<float>(x) + 0.5f) / width * local.w;
            const float ly = local.y + local.h - (static_cast<float>(y) + 0.5f) / height * local.h;
            const Vec2 p = node.TransformPoint(Vec3{lx, ly, 0}).xy();
            const float d = Distance(p, tip);
            if (best < 0 || d < best) best = d, spot = p;
        }
    return best >= 0;
}

}  // namespace TipSweep
}  // namespace carspa
