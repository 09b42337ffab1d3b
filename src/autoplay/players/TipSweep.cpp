#include "autoplay/players/TipSweep.hpp"

#include <algorithm>
#include <cmath>

#include "autoplay/players/PlayerGeometry.hpp"
#include "core/BoxCollider2D.hpp"
#include "core/GameObject.hpp"
#include "core/Transform.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"

namespace carspa::TipSweep {

namespace {

// Frames a held tool needs to catch up with a finger that stopped.
constexpr int kSettleFrames = 10;
// A spot the tip went to and that is still offered this often is out of reach: move on.
constexpr int kSpotTries = 3;

struct Hand {
    World& world;
    const Transform& tool;
    const Transform& tip;
    Vec2 grab;  // tool position minus finger at the press
    Vec2 finger;

    Vec2 FingerFor(Vec2 tipTarget) const {
        const Vec2 lever = tip.Position().xy() - tool.Position().xy() + grab;
        return tipTarget - lever;
    }
};

// The finger held and moving so that the tip heads for `to` at `speed`, then settling.
PointerScript MoveTip(Hand& hand, Vec2 to, float speed) {
    const float stepLength = speed / 60.0f;
    for (int frames = 0; frames < 60 * 20; ++frames) {
        const Vec2 target = hand.FingerFor(to);
        const Vec2 d = target - hand.finger;
        const float len = d.Length();
        if (len <= stepLength) {
            hand.finger = target;
            break;
        }
        hand.finger += d * (stepLength / len);
        co_yield Hold(PlayerGeometry::ToScreen(hand.world, hand.finger));
    }
    for (int i = 0; i < kSettleFrames; ++i) {
        hand.finger = hand.FingerFor(to);
        co_yield Hold(PlayerGeometry::ToScreen(hand.world, hand.finger));
    }
}

}  // namespace

PointerScript Paint(World& world, const BoxCollider2D& toolBody, const Transform& tip, Rect area,
                    float spacing, NextSpot next) {
    const Transform& tool = toolBody.transform();
    // A tool gliding back has its collider off: wait until it can be picked up.
    while (!toolBody.enabled() || world.Tweens().IsTweening(tool)) co_yield Idle();
    Vec2 pressAt;
    if (!PlayerGeometry::PressPoint(world, toolBody, pressAt)) co_return;
    co_yield Press(pressAt);
    const Vec2 finger = PlayerGeometry::ToWorld(world, pressAt);
    Hand hand{world, tool, tip, tool.Position().xy() - finger, finger};
    // Let the tilt on pick-up finish before reading the lever for real.
    for (int i = 0; i < 20; ++i) co_yield Hold(pressAt);

    spacing = std::fmax(spacing, 0.05f);
    const int rows = std::max(1, static_cast<int>(std::ceil(area.h / spacing)));
    for (int r = 0; r < rows; ++r) {
        const float y = area.y + area.h - (static_cast<float>(r) + 0.5f) * area.h / rows;
        const bool leftToRight = r % 2 == 0;
        const Vec2 from{leftToRight ? area.x : area.x + area.w, y};
        const Vec2 to{leftToRight ? area.x + area.w : area.x, y};
        CARSPA_YIELD_ALL(MoveTip(hand, from, PlayerGeometry::kTravelSpeed));
        CARSPA_YIELD_ALL(MoveTip(hand, to, kPaintSpeed));
    }

    Vec2 last{};
    int tries = 0;
    for (int spots = 0; spots < 400; ++spots) {
        Vec2 spot;
        if (!next(tip.Position().xy(), spot)) break;
        tries = (Distance(spot, last) < 1e-3f) ? tries + 1 : 0;
        last = spot;
        if (tries >= kSpotTries) break;  // the tip cannot reach it; the step will say so
        CARSPA_YIELD_ALL(MoveTip(hand, spot, kPaintSpeed));
        // A little circle over the spot, as a hand finishing a patch.
        for (int i = 0; i < 30; ++i) {
            const float a = static_cast<float>(i) * 2 * kPi / 30;
            hand.finger = hand.FingerFor(spot + Vec2{std::cos(a), std::sin(a)} * spacing * 0.3f);
            co_yield Hold(PlayerGeometry::ToScreen(world, hand.finger));
        }
    }
    co_yield Release(PlayerGeometry::ToScreen(world, hand.finger));
}

}  // namespace carspa::TipSweep
