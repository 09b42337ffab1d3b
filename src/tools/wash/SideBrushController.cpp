/*
 * Runs the side brush as a chain of tweens in which the completion of one stage starts the next:
 * approach, sweep, exit, end of the step. The order matters, because each stage switches on or off
 * what an earlier one left: the sprite cycle runs from the arrival until the brush has left, the
 * start particles only from the arrival to the end of the sweep. The level is told at the very
 * end, through ToolDone.
 */
#include "tools/wash/SideBrushController.hpp"

#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/TweenManager.hpp"
#include "level/GameManager.hpp"
#include "level/LevelManager.hpp"
#include "render/ParticleSystem.hpp"
#include "render/RenderTweens.hpp"
#include "render/SpriteRenderer.hpp"
#include "tools/animators/SpriteChanger.hpp"

namespace carspa {

namespace {
constexpr float kApproachTime = 2.0f;
constexpr float kPause = 1.0f;
constexpr float kExitX = 12.0f;
constexpr float kExitTime = 1.0f;
constexpr float kSoundStop = 0.01f;

void SetParticleObject(ParticleSystem* p, bool active) {
    if (p) p->gameObject().SetActive(active);
}
}  // namespace

void SideBrushController::Awake() {
    // The sprite cycle is held off here, so the brush rolls in without spinning until Arrived
    // turns it on.
    if (SC) SC->SetEnabled(false);
    MoveBrush();
}

void SideBrushController::MoveBrush() {
    if (!Brush) {
        Log::Error("SideBrushController on '" + gameObject().Path() +
                   "': no Brush is set, the side brush cannot run");
        // Returning here keeps the later stages from running, which is why they use Brush
        // unchecked.
        return;
    }
    Brush->SetActive(true);
    world()
        .Tweens()
        .LocalMove(Brush->transform(), FROM, kApproachTime)
        .SetEase(Ease::OutQuad)
        .OnComplete(*this, [this] { Arrived(); });
}

void SideBrushController::Arrived() {
    if (SC) SC->SetEnabled(true);
    SetParticleObject(particleOnStart, true);
    // The delay holds the brush at FROM for 1 s, so with a duration of 3 Swept runs 4 s after the
    // arrival.
    world()
        .Tweens()
        .LocalMove(Brush->transform(), TO, duration)
        .SetDelay(kPause)
        .OnComplete(*this, [this] { Swept(); });
    for (SpriteRenderer* dirt : FadeSprites) {
        if (!dirt) continue;
        // Ends a tween already running on this sprite, so that it does not work against the fade.
        // The fade has the same delay and duration as the move, so the dirt is gone just as the
        // brush reaches TO.
        world().Tweens().Kill(dirt);
        RenderTweens::Fade(*dirt, 0, duration).SetDelay(kPause);
    }
    // The motor starts as the brush touches the car, a second before it moves along it.
    if (GameManager::Instance)
        GameManager::Instance->PlayClip2ndSource(sideBrushClip, true, duration);
}

void SideBrushController::Swept() {
    SetParticleObject(particleOnStart, false);
    // Only x is tweened, so the brush leaves at the height of TO.
    world()
        .Tweens()
        .LocalMoveX(Brush->transform(), kExitX, kExitTime)
        .SetDelay(kPause)
        .OnComplete(*this, [this] { Left(); });
    if (GameManager::Instance)
        GameManager::Instance->PlayClip2ndSource(sideBrushClip, false, kSoundStop);
}

void SideBrushController::Left() {
    if (particleOnDone) particleOnDone->Play();
    if (SC) SC->SetEnabled(false);
    if (currentLevel)
        currentLevel->ToolDone();
    else
        Log::Error("SideBrushController on '" + gameObject().Path() +
                   "': no currentLevel is set, the step cannot end");
}

void SideBrushController::reflect(TypeBuilder<SideBrushController>& t) {
    t.Base<Behaviour>()
        .Field("currentLevel", &SideBrushController::currentLevel)
        .Required()
        .Field("Brush", &SideBrushController::Brush)
        .Required()
        .Field("FROM", &SideBrushController::FROM)
        .Field("TO", &SideBrushController::TO)
        .Field("duration", &SideBrushController::duration)
        .Field("SC", &SideBrushController::SC)
        .Field("particleOnStart", &SideBrushController::particleOnStart)
        .Field("particleOnDone", &SideBrushController::particleOnDone)
        .Field("sideBrushClip", &SideBrushController::sideBrushClip)
        .Field("FadeSprites", &SideBrushController::FadeSprites)
        .Method("MoveBrush", &SideBrushController::MoveBrush);
}

}  // namespace carspa
