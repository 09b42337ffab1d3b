/*
 * Raises a sprite's alpha while it is held and finishes the step when the alpha reaches 1. Awake
 * sends the hands in and then opens `startStep`, without which presses and releases are ignored.
 * The mouse handlers only switch `isFading` and the feedback, while Update does the fading and the
 * reporting. OnFadeComplete sets `isFadeComplete`, which stops Update for good, starts the closing
 * tweens and invokes OnComplete last.
 */
#include "tools/fade/SpriteFadeOnMouseDown.hpp"

#include "audio/VibrationManager.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"
#include "level/GameManager.hpp"
#include "render/Animator.hpp"
#include "render/AudioSource.hpp"
#include "render/SpriteRenderer.hpp"

namespace carspa {
namespace {
// The progress bar's own fill tween takes 0.5 s; a report every 0.1 s keeps it moving.
constexpr float kReportInterval = 0.1f;

// Tweens the alpha alone through a getter and a setter, so the sprite's red, green and blue stay
// as they are.
Tween FadeAlpha(TweenManager& tweens, SpriteRenderer& sr, float to, float duration) {
    return tweens.FloatTo(
        &sr, [&sr] { return sr.color.a; }, [&sr](float a) { sr.color.a = a; }, to, duration);
}
}  // namespace

// Keeps `currentAlpha` and the shown sprite in step. The colour is written as white, so a tint set
// on the sprite is replaced.
void SpriteFadeOnMouseDown::SetAlpha(float alpha) {
    currentAlpha = alpha;
    if (spriteRenderer) spriteRenderer->color = Color{1, 1, 1, alpha};
}

void SpriteFadeOnMouseDown::Awake() {
    if (spriteRenderer) spriteRenderer->color = Color{1, 1, 1, 0};
    TweenManager& tweens = world().Tweens();
    if (HandL) tweens.LocalJump(HandL->transform(), Vec3{-1.3f, -1.75f, 0}, 1, 1, 2);
    auto arrived = [this] {
        if (HandAnimator) {
            HandAnimator->SetEnabled(true);
            // Enabled but at speed 0, the animation holds still until a press sets the speed to 1.
            HandAnimator->speed = 0;
        }
        startStep = true;
    };
    // Only the right hand carries the callback; both jumps are given the same 2 s, so its arrival
    // stands for the pair.
    if (HandR)
        tweens.LocalJump(HandR->transform(), Vec3{1.3f, -1.75f, 0}, 1, 1, 2)
            .OnComplete(*this, arrived);
    else
        arrived();  // no right hand to wait for: the surface is ready at once
    if (indicatorParent) {
        indicatorParent->SetActive(true);
        tweens.Scale(indicatorParent->transform(), 1.0f, 2).SetDelay(1).SetEase(Ease::OutBack);
    }
}

void SpriteFadeOnMouseDown::OnMouseDown() {
    if (!startStep) return;
    isFading = true;
    if (indicator) indicator->SetActive(false);
    if (HandAnimator) HandAnimator->speed = 1;
    if (isSfx && Clip) Clip->Play();
    // Zero lets the first Update of this press report at once instead of waiting out the interval
    // left from the last one.
    nextReport_ = 0;
}

void SpriteFadeOnMouseDown::OnMouseUp() {
    if (!startStep) return;
    isFading = false;
    if (indicator) indicator->SetActive(true);
    if (HandAnimator) HandAnimator->speed = 0;
    if (isSfx && Clip) Clip->Pause();
}

void SpriteFadeOnMouseDown::Update() {
    if (!isFading || isFadeComplete) return;
    Time& time = world().MutableTime();
    // Taken before SetAlpha, which clamps and would leave nothing to measure. With alpha 0.95,
    // fadeSpeed 0.5 and a 0.2 s frame, the missing 0.05 takes 0.1 s, so the fade ends halfway
    // through the frame.
    const float left = 1 - currentAlpha;
    SetAlpha(Clamp01(currentAlpha + fadeSpeed * time.deltaTime));
    if (currentAlpha >= 1) {
        // Finished part-way through the frame: complete at that moment.
        AtEventTime at(time, time.ReachedAt(left, fadeSpeed));
        OnFadeComplete();
    } else {
        ReportProgress();
    }
    if (VibrationManager::instance) VibrationManager::instance->SingleVibration();
}

void SpriteFadeOnMouseDown::ReportProgress() {
    double now = world().time().time;
    // A report at 3.00 s blocks further ones until 3.10 s. Without a GameManager `nextReport_` is
    // not moved, so the next frame tries again.
    if (now < nextReport_ || !GameManager::Instance) return;
    nextReport_ = now + kReportInterval;
    GameManager::Instance->UpdateProgressBar(currentAlpha, true);
}

void SpriteFadeOnMouseDown::OnFadeComplete() {
    if (isFadeComplete) return;
    Log::Debug("Fade complete!");  // a note for whoever debugs the step, not for a tester
    // Set before OnComplete is invoked, so a handler that leads back here returns at the guard
    // above.
    isFadeComplete = true;
    if (HandAnimator) HandAnimator->SetEnabled(false);
    // A finger still down would otherwise keep the rubbing sound going over a finished job.
    if (isSfx && Clip) Clip->Pause();
    TweenManager& tweens = world().Tweens();
    if (indicatorParent)
        tweens.Scale(indicatorParent->transform(), 0.0f, 0.5f).SetEase(Ease::InQuad);
    for (SpriteRenderer* sr : spritesToFadeOut)
        if (sr) FadeAlpha(tweens, *sr, 0, 0.5f);
    if (HandL) tweens.LocalJump(HandL->transform(), Vec3{-10, -1.75f, 0}, 1, 1, 1).SetDelay(1);
    if (HandR)
        tweens.LocalJump(HandR->transform(), Vec3{10, -1.75f, 0}, 1, 1, 1)
            .SetDelay(1)
            .OnComplete(*this, [this] {
                // Runs after the 1 s delay and the 1 s jump, by which time the holder's 0.5 s
                // shrink has ended.
                if (indicatorParent) indicatorParent->SetActive(false);
            });
    else if (indicatorParent)
        indicatorParent->SetActive(false);
    // Invoked while the tweens started above are still running, so handlers cannot count on the
    // hands or the cover sprites being gone yet.
    OnComplete.Invoke();
}

void SpriteFadeOnMouseDown::reflect(TypeBuilder<SpriteFadeOnMouseDown>& t) {
    t.Base<Behaviour>()
        .Field("HandAnimator", &SpriteFadeOnMouseDown::HandAnimator)
        .Field("HandL", &SpriteFadeOnMouseDown::HandL)
        .Field("HandR", &SpriteFadeOnMouseDown::HandR)
        .Field("indicatorParent", &SpriteFadeOnMouseDown::indicatorParent)
        .Field("indicator", &SpriteFadeOnMouseDown::indicator)
        .Field("spriteRenderer", &SpriteFadeOnMouseDown::spriteRenderer)
        .Required()
        .Field("fadeSpeed", &SpriteFadeOnMouseDown::fadeSpeed)
        .Field("currentAlpha", &SpriteFadeOnMouseDown::currentAlpha)
        .Field("startStep", &SpriteFadeOnMouseDown::startStep)
        .Field("isFading", &SpriteFadeOnMouseDown::isFading)
        .Field("isFadeComplete", &SpriteFadeOnMouseDown::isFadeComplete)
        .Field("spritesToFadeOut", &SpriteFadeOnMouseDown::spritesToFadeOut)
        .Field("isSfx", &SpriteFadeOnMouseDown::isSfx)
        .Field("Clip", &SpriteFadeOnMouseDown::Clip)
        .Field("OnComplete", &SpriteFadeOnMouseDown::OnComplete);
}

}  // namespace carspa
