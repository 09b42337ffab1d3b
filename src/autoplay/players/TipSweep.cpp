#include "autoplay/players/TipSweep.hpp"

#include <algorithm>
#include <cmath>

#include "autoplay/players/PlayerGeometry.hpp"
#include "core/BoxCollider2D.hpp"
#include "core/GameObject.hpp"
#include "core/Transform.hpp"
#include "core/World.hpp"

namespace carspa::TipSweep {

namespace {

// Seconds a held tool needs to catch up with a finger that stopped; a pick-up's tilt; one
// small circle over a spot left over.
constexpr float kSettle = 0.17f;
constexpr float kPickUp = 0.33f;
constexpr float kCircle = 0.5f;
// A spot the tip went to and that is still offered this often is out of reach: move on.
constexpr int kSpotTries = 3;

struct Hand {
    World& world;
    const Transform& tool;
    const Transform& tip;
    Vec2 grab;  // tool position minus finger at the press
    Vec2 finger;
    Vec2 lastTip;  // where the timetable put the tip last

    Vec2 FingerFor(Vec2 tipTarget) const {
        const Vec2 lever = tip.Position().xy() - tool.Position().xy() + grab;
        return tipTarget - lever;
    }
};

// The finger held and moving so that the tip heads for `to` at `speed`, then settling.
// The hand keeps its own timetable in game time: each move starts when the one before was
// due to end (not on the frame it did), so the tip covers the same path in the same time at
// any frame rate.
PointerScript MoveTip(Hand& hand, double& clock, Vec2 to, float speed) {
    const Vec2 from = hand.lastTip;
    const double duration = Distance(from, to) / speed;
    const double start = clock;
    clock += duration;
    while (hand.world.time().time < clock) {
        const float t = static_cast<float>((Gestures::MoveTime(hand.world) - start) / duration);
        hand.finger = hand.FingerFor(from + (to - from) * Clamp01(t));
        co_yield Hold(PlayerGeometry::ToScreen(hand.world, hand.finger));
    }
    hand.lastTip = to;
    clock += kSettle;
    while (hand.world.time().time < clock) {
        hand.finger = hand.FingerFor(to);
        co_yield Hold(PlayerGeometry::ToScreen(hand.world, hand.finger));
    }
}

}  // namespace

Rect WorldRect(const Transform& node, Rect local) {
    const Vec2 low = node.TransformPoint(Vec3{local.x, local.y, 0}).xy();
    const Vec2 high = node.TransformPoint(Vec3{local.x + local.w, local.y + local.h, 0}).xy();
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

PointerScript Paint(World& world, const BoxCollider2D& toolBody, const Transform& tip, Rect area,
                    float spacing, NextSpot next) {
    const Transform& tool = toolBody.transform();
    Vec2 pressAt;
    bool picked = false;
    CARSPA_YIELD_ALL(PlayerGeometry::PickUp(world, toolBody, &pressAt, &picked));
    if (!picked) co_return;
    const Vec2 finger = PlayerGeometry::ToWorld(world, pressAt);
    Hand hand{world, tool, tip, tool.Position().xy() - finger, finger, tip.Position().xy()};
    // Let the tilt on pick-up finish before reading the lever for real.
    double clock = Gestures::HandTime(world) + kPickUp;
    while (world.time().time < clock) co_yield Hold(pressAt);
    hand.lastTip = tip.Position().xy();

    spacing = std::fmax(spacing, 0.05f);
    const int rows = std::max(1, static_cast<int>(std::ceil(area.h / spacing)));
    for (int r = 0; r < rows; ++r) {
        const float y = area.y + area.h - (static_cast<float>(r) + 0.5f) * area.h / rows;
        const bool leftToRight = r % 2 == 0;
        const Vec2 from{leftToRight ? area.x : area.x + area.w, y};
        const Vec2 to{leftToRight ? area.x + area.w : area.x, y};
        CARSPA_YIELD_ALL(MoveTip(hand, clock, from, PlayerGeometry::kTravelSpeed));
        CARSPA_YIELD_ALL(MoveTip(hand, clock, to, kPaintSpeed));
    }

    Vec2 last{};
    int tries = 0;
    for (int spots = 0; spots < 400; ++spots) {
        Vec2 spot;
        if (!next(tip.Position().xy(), spot)) break;
        tries = (Distance(spot, last) < 1e-3f) ? tries + 1 : 0;
        last = spot;
        if (tries >= kSpotTries) break;  // the tip cannot reach it; the step will say so
        CARSPA_YIELD_ALL(MoveTip(hand, clock, spot, kPaintSpeed));
        // A little circle over the spot, as a hand finishing a patch.
        const double start = clock;
        clock += kCircle;
        while (world.time().time < clock) {
            const float a =
                static_cast<float>((Gestures::MoveTime(world) - start) / kCircle) * 2 * kPi;
            hand.finger = hand.FingerFor(spot + Vec2{std::cos(a), std::sin(a)} * spacing * 0.3f);
            co_yield Hold(PlayerGeometry::ToScreen(world, hand.finger));
        }
    }
    co_yield Release(PlayerGeometry::ToScreen(world, hand.finger));
}

}  // namespace carspa::TipSweep
