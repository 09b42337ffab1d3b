#include "autoplay/players/FadeScrubPlayer.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "autoplay/Gestures.hpp"
#include "autoplay/players/PlayerGeometry.hpp"
#include "core/BoxCollider2D.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/World.hpp"
#include "level/ContactTags.hpp"
#include "level/LevelManager.hpp"
#include "level/ToolData.hpp"
#include "tools/drag/BasicDrag.hpp"
#include "tools/fade/SpriteFader.hpp"
#include "tools/fade/SpriteFaderDetection.hpp"

namespace carspa {
namespace {

using PlayerGeometry::Centre;
using PlayerGeometry::Glide;

// A brisk but human hand (PlayerGeometry's travel speed between patches), and small circles
// of a quarter second while rubbing.
constexpr float kCirclePeriod = 0.25f;
// A surface that has not started fading this long after the sensor reached it was met by a
// resting tool: a person would step off and come back, and so does the player, but it says so
// ("autoplay: retry ..."), because a level that needs it is badly built and its run fails.
constexpr float kRetryAfter = 0.6f;
// Gives up on one surface (say, one the sensor cannot reach) and moves on.
constexpr float kSurfaceLimit = 25.0f;

SpriteFaderDetection* SensorOf(const GameObject& tool, const BasicDrag& drag) {
    std::vector<SpriteFaderDetection*> sensors;
    tool.GetComponentsInChildren(sensors, true);
    for (SpriteFaderDetection* s : sensors)
        if (s->BD == &drag) return s;
    return nullptr;
}

/// The drag tool of the step (its object or one inside it) that carries a cleaning sensor.
BasicDrag* ToolOf(const GameObject& tool) {
    std::vector<BasicDrag*> drags;
    tool.GetComponentsInChildren(drags, true);
    for (BasicDrag* d : drags)
        if (SensorOf(d->gameObject(), *d)) return d;
    return nullptr;
}

bool Open(const SpriteFader& f, const BasicDrag& drag) {
    return f.BD == &drag && !f.isFadeComplete && f.gameObject().activeInHierarchy() &&
           f.selfCollider && f.selfCollider->IsLive() &&
           f.gameObject().CompareTag(ContactTags::SpriteFade);
}

/// The open surface nearest `from`, but none of `skipped` nor `finishing` (one coming clean
/// under the tool).
SpriteFader* NearestOpen(const std::vector<SpriteFader*>& all, const BasicDrag& drag, Vec2 from,
                         const std::vector<const SpriteFader*>& skipped,
                         const SpriteFader* finishing = nullptr) {
    SpriteFader* best = nullptr;
    float bestDist = 0;
    for (SpriteFader* f : all) {
        if (!Open(*f, drag) || f == finishing) continue;
        bool skip = false;
        for (const SpriteFader* s : skipped) skip = skip || s == f;
        if (skip) continue;
        float d = Distance(Centre(*f->selfCollider), from);
        if (!best || d < bestDist) best = f, bestDist = d;
    }
    return best;
}

}  // namespace

bool FadeScrubPlayer::Handles(const ToolData& step, World&) const {
    return step.Tool && ToolOf(*step.Tool);
}

PointerScript FadeScrubPlayer::Play(const ToolData& step, LevelManager& level, World& world) {
    BasicDrag* drag = ToolOf(*step.Tool);
    if (!drag) co_return;
    SpriteFaderDetection* sensor = SensorOf(drag->gameObject(), *drag);
    Collider2D* sensorShape = sensor ? sensor->GetComponent<Collider2D>() : nullptr;
    if (!drag->colliderSelf || !sensorShape) co_return;

    // The surfaces this tool cleans, wherever the level keeps them.
    std::vector<SpriteFader*> surfaces;
    level.gameObject().GetComponentsInChildren(surfaces, true);

    Vec2 pressAt;
    bool picked = false;
    CARSPA_YIELD_ALL(PlayerGeometry::PickUp(world, *drag->colliderSelf, &pressAt, &picked));
    if (!picked) co_return;

    // The tool keeps its grab offset, so the sensor sits at a fixed lever from the finger.
    Vec2 finger = PlayerGeometry::ToWorld(world, pressAt);
    const Vec2 lever = Centre(*sensorShape) - finger;
    Rect sensorBounds = sensorShape->WorldBounds();
    std::vector<const SpriteFader*> skipped;
    const SpriteFader* finishing = nullptr;  // coming clean in the frame the hand left it in

    while (SpriteFader* f = NearestOpen(surfaces, *drag, finger + lever, skipped, finishing)) {
        finishing = nullptr;
        Rect b = f->selfCollider->WorldBounds();
        Vec2 spot = Centre(*f->selfCollider) - lever;
        // Small enough circles that the sensor never leaves the surface.
        float radius =
            std::fmin(std::fmin(b.w, b.h), std::fmin(sensorBounds.w, sensorBounds.h)) * 0.25f;
        radius = Clamp(radius, 0.05f, 0.4f);
        for (auto s = Glide(world, &finger, spot + Vec2{radius, 0}); s.Next();)
            co_yield s.Current();

        double circling = Gestures::HandTime(world);  // the circles start where the glide ends
        auto onCircle = [&](double at) {
            const double turns = (at - circling) / kCirclePeriod;
            const float angle = static_cast<float>(turns - std::floor(turns)) * 2 * kPi;
            return spot + Vec2{std::cos(angle), std::sin(angle)} * radius;
        };
        double lastRetry = circling;
        const double arrived = circling;
        float left = -1;  // of the fade, at the start of the frame last steered
        double leftAt = 0;
        while (Open(*f, *drag) && world.time().time - arrived < kSurfaceLimit) {
            if (!f->canStartFading && world.time().time - lastRetry > kRetryAfter) {
                // Off the surface entirely, then back while moving.
                Log::Error("autoplay: retry: stepped off " + f->gameObject().Path() +
                           " and came back (it did not start fading under the tool)");
                Vec2 away = spot + Vec2{b.w + sensorBounds.w + 0.3f, 0};
                for (auto s = Glide(world, &finger, away); s.Next();) co_yield s.Current();
                for (auto s = Glide(world, &finger, spot + Vec2{radius, 0}); s.Next();)
                    co_yield s.Current();
                lastRetry = world.time().time;
                circling = Gestures::HandTime(world);
            }
            // What is left of the fade as this frame starts: if the surface comes clean in it,
            // it does so that far into the frame, and the hand moves on from then.
            left = f->fadeType == FadeType::Out ? f->currentAlpha : 1 - f->currentAlpha;
            leftAt = world.time().time;
            if (f->canStartFading && drag->isDragging && f->fadeSpeed > 0) {
                // Fading under the tool, it comes clean within the coming frame: when another
                // surface waits, that frame is the move to it, from the moment this one is done
                // and the place on the circle then (the last surface keeps the tool on it).
                const double clean =
                    std::max(leftAt, f->fadingSince) + static_cast<double>(left / f->fadeSpeed);
                const Vec2 there = onCircle(clean);
                if (clean < Gestures::MoveTime(world) &&
                    NearestOpen(surfaces, *drag, there + lever, skipped, f)) {
                    finger = there;
                    Gestures::HandAt(world, clean);
                    Gestures::TurnAt(world, clean, PlayerGeometry::ToScreen(world, finger));
                    finishing = f;
                    break;
                }
            }
            finger = onCircle(Gestures::MoveTime(world));
            co_yield Hold(PlayerGeometry::ToScreen(world, finger));
        }
        if (finishing) continue;
        if (f->isFadeComplete && left >= 0 && f->fadeSpeed > 0) {
            // The hand moves on from where it was on its circle when the surface came clean.
            const double clean =
                std::max(leftAt, f->fadingSince) + static_cast<double>(left / f->fadeSpeed);
            Gestures::Saw(world, clean);
            if (Gestures::HandTime(world) == clean) finger = onCircle(clean);
        }
        if (Open(*f, *drag)) {
            Log::Error("autoplay: retry: gave up on " + f->gameObject().Path() + " after " +
                       std::to_string(static_cast<int>(kSurfaceLimit)) + " s");
            skipped.push_back(f);
        }
    }
    co_yield Release(PlayerGeometry::ToScreen(world, finger));
}

}  // namespace carspa
