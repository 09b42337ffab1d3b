/*
 * Converts between world and screen through the main camera and builds two finger moves for step
 * players: picking a tool up and gliding to a place. Both follow the hand's clock in Gestures, so
 * a move can begin or end between two frames.
 */
#include "autoplay/players/PlayerGeometry.hpp"

#include "autoplay/Gestures.hpp"
#include "core/Camera.hpp"
#include "core/Collider2D.hpp"
#include "core/PointerRouter.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"

namespace carspa::PlayerGeometry {

Vec2 ToScreen(World& world, Vec2 worldPoint) {
    if (!world.mainCamera) return {};
    Vec3 s = world.mainCamera->WorldToScreenPoint(Vec3{worldPoint, 0});
    // On a screen 1080 wide, an x of 1200 becomes 1079.
    return {Clamp(s.x, 1, world.screenSize.x - 1), Clamp(s.y, 1, world.screenSize.y - 1)};
}

Vec2 ToWorld(World& world, Vec2 screen) {
    if (!world.mainCamera) return {};
    return world.mainCamera->ScreenToWorldPoint(Vec3{screen, 0}).xy();
}

bool PressPoint(World& world, const Collider2D& target, Vec2& screen) {
    if (!world.mainCamera) return false;
    Rect b = target.WorldBounds();
    auto hits = [&](Vec2 w) {
        Vec3 s = world.mainCamera->WorldToScreenPoint(Vec3{w, 0});
        Vec2 p{s.x, s.y};
        // Points off screen are refused, not clamped as in ToScreen, since a clamped press would
        // land somewhere other than the place tested.
        if (p.x < 0 || p.y < 0 || p.x > world.screenSize.x || p.y > world.screenSize.y)
            return false;
        if (world.Pointer().HitTest(p) != &target) return false;
        // Written only on a hit, so the caller's point is unchanged when PressPoint returns false.
        screen = p;
        return true;
    };
    if (hits({b.x + b.w / 2, b.y + b.h / 2})) return true;
    constexpr int kGrid = 5;
    // Samples cell centres, at 0.1, 0.3, 0.5, 0.7 and 0.9 of each side, so none lies on the edge
    // of the bounds.
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j)
            if (hits({b.x + b.w * (i + 0.5f) / kGrid, b.y + b.h * (j + 0.5f) / kGrid})) return true;
    return false;
}

bool CanPickUp(World& world, const Collider2D& body) {
    return body.enabled() && !world.Tweens().IsTweening(body.transform());
}

PointerScript PickUp(World& world, const Collider2D& body, Vec2* at, bool* picked) {
    if (!CanPickUp(world, body)) {
        while (!CanPickUp(world, body)) co_yield Idle();
        // Reached only after a real wait; a tool that was ready at once leaves the hand's clock
        // alone.
        Gestures::SawSettle(world, body.transform());
    }
    *picked = PressPoint(world, body, *at);
    if (*picked) co_yield Gestures::PressWhenFree(world, *at);
}

Vec2 Centre(const Collider2D& c) {
    Rect b = c.WorldBounds();
    return {b.x + b.w / 2, b.y + b.h / 2};
}

PointerScript Glide(World& world, Vec2* finger, Vec2 to) {
    // Along the straight line on the hand's timetable: where it is at each frame's end. It is
    // over at the moment it was due on `to`: the frame in which that falls belongs to what
    // the hand does next, and carries the turn on `to`.
    const Vec2 from = *finger;
    const double begin = Gestures::HandTime(world);
    // A distance of 3.5 units at 7 units per second takes 0.5 s.
    const double seconds = static_cast<double>(Distance(from, to) / kTravelSpeed);
    const double end = begin + seconds;
    while (Gestures::MoveTime(world) <= end) {
        const float t = static_cast<float>((Gestures::MoveTime(world) - begin) / seconds);
        *finger = from + (to - from) * Clamp01(t);
        co_yield Hold(ToScreen(world, *finger));
    }
    *finger = to;
    // The clock is set to the moment of arrival, not the frame's end, so glides in a row do not
    // each lose part of a frame.
    Gestures::HandAt(world, end);
    Gestures::TurnAt(world, end, ToScreen(world, to));
}

}  // namespace carspa::PlayerGeometry
