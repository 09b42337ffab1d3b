/*
 * Raises a soap bubble and later washes it off, each as a one-time step. The two flags set the
 * order: PopUpBubble spends canPopUpBubble and grants canCleanBubble, which CleanBubble spends.
 * Nothing here sets canPopUpBubble again, so a cleaned bubble stays done.
 */
#include "tools/wash/BubbleController.hpp"

#include "core/GameObject.hpp"
#include "core/TweenManager.hpp"
#include "level/GameManager.hpp"
#include "level/LevelManager.hpp"
#include "render/RenderTweens.hpp"
#include "render/SpriteRenderer.hpp"

namespace carspa {

namespace {
constexpr float kRaiseTime = 0.5f;
constexpr float kBubbleSoundTime = 0.3f;
constexpr float kWashFadeTime = 1.0f;
constexpr float kWashSlideTime = 0.5f;
const Vec3 kWashedPOS{-0.25f, -0.25f, 1.0f};
constexpr size_t kBubbleClip = 1;
}  // namespace

void BubbleController::PopUpBubble() {
    if (!canPopUpBubble) return;
    canPopUpBubble = false;
    canCleanBubble = true;
    if (Bubble)
        world().Tweens().Scale(Bubble->transform(), 1.0f, kRaiseTime).SetEase(Ease::OutBack);
    LevelManager* level = LevelManager::instance;
    // The clip is at index 1, so the level needs at least two clips; with fewer, the bubble rises
    // silently.
    if (GameManager::Instance && level && level->audioClips.size() > kBubbleClip)
        GameManager::Instance->PlayClip(level->audioClips[kBubbleClip], false, kBubbleSoundTime);
}

void BubbleController::CleanBubble() {
    if (!canCleanBubble) return;
    // Spent before the tweens start, so further calls cannot restart the fade.
    canCleanBubble = false;
    if (!Bubble) return;
    if (SpriteRenderer* sprite = Bubble->GetComponent<SpriteRenderer>())
        RenderTweens::Fade(*sprite, 0, kWashFadeTime);
    // Runs alongside the fade: the slide ends after 0.5 s, halfway through the 1 s fade.
    world().Tweens().LocalMove(Bubble->transform(), kWashedPOS, kWashSlideTime);
}

void BubbleController::reflect(TypeBuilder<BubbleController>& t) {
    t.Base<Behaviour>()
        .Field("Bubble", &BubbleController::Bubble)
        .Required()
        .Field("canPopUpBubble", &BubbleController::canPopUpBubble)
        .Field("canCleanBubble", &BubbleController::canCleanBubble)
        .Method("PopUpBubble", &BubbleController::PopUpBubble)
        .Method("CleanBubble", &BubbleController::CleanBubble);
}

}  // namespace carspa
