#include "tools/fade/SpriteFader.hpp"

#include <algorithm>

#include "core/Collider2D.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/World.hpp"
#include "level/GameManager.hpp"
#include "render/SpriteRenderer.hpp"
#include "tools/drag/BasicDrag.hpp"

namespace carspa {

void SpriteFader::Awake() {
    canStartFading = false;
    isFadeComplete = false;
    SetAlpha(fadeType == FadeType::Out ? 1.0f : 0.0f);
    if (Indicator) Indicator->SetActive(false);
    selfCollider = GetComponent<Collider2D>();
    if (!BD)
        Log::Error("SpriteFader on '" + gameObject().Path() +
                   "': BD (the cleaning tool) is not set");
}

void SpriteFader::SetAlpha(float alpha) {
    currentAlpha = alpha;
    if (spriteRenderer) spriteRenderer->color = Color{1, 1, 1, alpha};
}

void SpriteFader::Update() {
    // The hint shows which patches the tool in hand cleans: it appears once, when that tool
    // first comes out, and goes when the patch is done (or after 30 % with changeIndicatorState).
    if (!hintOffered_ && !isFadeComplete && BD && BD->gameObject().activeInHierarchy()) {
        hintOffered_ = true;
        if (Indicator) Indicator->SetActive(true);
    }
    if (isFadeComplete || !BD || !BD->isDragging) return;
    Time& time = world().MutableTime();
    // The fade runs from the moment the sensor came on (a contact step part-way through the
    // frame) or the frame's start, to the frame's end or the moment the sensor went off in it,
    // and a surface that comes clean part-way through a frame finishes at that moment, so the
    // scrubbing and what its completion starts keep time at any frame rate.
    const double frameStart = time.time - time.deltaTime;
    const double from = std::max(frameStart, fadingSince);
    const double until = canStartFading ? time.time : fadingStopped;
    if (until <= from) return;
    const float step = fadeSpeed * static_cast<float>(until - from);
    auto cleanAt = [&](float left) {
        return fadeSpeed > 0 ? std::min(until, from + static_cast<double>(left / fadeSpeed))
                             : until;
    };
    if (fadeType == FadeType::Out) {
        const float left = currentAlpha;
        SetAlpha(Clamp01(currentAlpha - step));
        if (currentAlpha <= 0) {
            AtEventTime at(time, cleanAt(left));
            OnFadeComplete();
        }
        if (changeIndicatorState && currentAlpha < 0.7f && Indicator) Indicator->SetActive(false);
    } else {
        const float left = 1 - currentAlpha;
        SetAlpha(Clamp01(currentAlpha + step));
        if (changeIndicatorState && currentAlpha > 0.3f && Indicator) Indicator->SetActive(false);
        if (currentAlpha >= 1) {
            AtEventTime at(time, cleanAt(left));
            OnFadeComplete();
        }
    }
}

void SpriteFader::OnFadeComplete() {
    if (isFadeComplete) return;
    canStartFading = false;
    isFadeComplete = true;
    OnComplete.Invoke();
    if (Indicator) Indicator->SetActive(false);
    if (selfCollider) {
        world().Destroy(*selfCollider);
        selfCollider = nullptr;
    }
    if (GameManager::Instance) GameManager::Instance->PlayRewardClip();
}

void SpriteFader::reflect(TypeBuilder<SpriteFader>& t) {
    t.Base<Behaviour>()
        .Field("BD", &SpriteFader::BD)
        .Required()
        .Field("fadeType", &SpriteFader::fadeType)
        .Field("spriteRenderer", &SpriteFader::spriteRenderer)
        .Required()
        .Field("fadeSpeed", &SpriteFader::fadeSpeed)
        .Field("currentAlpha", &SpriteFader::currentAlpha)
        .Field("canStartFading", &SpriteFader::canStartFading)
        .Field("isFadeComplete", &SpriteFader::isFadeComplete)
        .Field("Indicator", &SpriteFader::Indicator)
        .Required()
        .Field("OnComplete", &SpriteFader::OnComplete)
        .Field("changeIndicatorState", &SpriteFader::changeIndicatorState)
        .Field("selfCollider", &SpriteFader::selfCollider);
}

}  // namespace carspa
