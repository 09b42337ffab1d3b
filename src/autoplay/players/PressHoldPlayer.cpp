#include "autoplay/players/PressHoldPlayer.hpp"

#include "autoplay/Gestures.hpp"
#include "autoplay/players/PlayerGeometry.hpp"
#include "core/Collider2D.hpp"
#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "level/ToolData.hpp"
#include "tools/fade/SpriteFadeOnMouseDown.hpp"

namespace carspa {
namespace {

SpriteFadeOnMouseDown* SurfaceOf(const ToolData& step) {
    return step.Tool ? step.Tool->GetComponentInChildren<SpriteFadeOnMouseDown>(true) : nullptr;
}

// Gives up a hold that does not finish (a surface that cannot be reached) after this long.
constexpr float kHoldLimit = 40.0f;

}  // namespace

bool PressHoldPlayer::Handles(const ToolData& step, World&) const {
    return SurfaceOf(step) != nullptr;
}

PointerScript PressHoldPlayer::Play(const ToolData& step, LevelManager&, World& world) {
    SpriteFadeOnMouseDown* surface = SurfaceOf(step);
    // A press before the hands arrive does not count, so wait for them like a person would.
    if (!surface->startStep || !surface->gameObject().activeInHierarchy()) {
        while (!surface->startStep || !surface->gameObject().activeInHierarchy()) co_yield Idle();
        // Ready from the moment the hands landed.
        if (surface->HandR) Gestures::SawSettle(world, surface->HandR->transform());
    }
    Collider2D* area = surface->GetComponent<Collider2D>();
    Vec2 at;
    if (!area || !PlayerGeometry::PressPoint(world, *area, at)) co_return;
    const PointerState press = Gestures::PressWhenFree(world, at);
    const double begin = press.at;
    co_yield press;
    while (!surface->isFadeComplete && world.time().time - begin < kHoldLimit) co_yield Hold(at);
    co_yield Release(at);
}

}  // namespace carspa
