/*
 * Turns a reveal surface into a paint-on coat and decides when the step is finished. Awake
 * subscribes to the hidden-fraction reports and starts Setup, which covers the coat after a delay
 * and arms the step through setupDone_. From then on each report passes through
 * UpdatePaintProgress, which feeds the progress bar and finishes the step at the threshold.
 * isPaintCompleted guards both ends: a finished step is neither covered again nor completed twice.
 */
#include "tools/paint/SetupAnyScratch.hpp"

#include <algorithm>
#include <string>

#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"
#include "core/compat/FloatChars.hpp"
#include "level/GameManager.hpp"
#include "render/ScratchRevealSurface.hpp"
#include "render/SpriteRenderer.hpp"
#include "tools/paint/PaintDrag.hpp"

namespace carspa {

namespace {

// "PaintProgress = " and the shortest text that reads back as the same float ("0.2", "1"),
// built on the stack: it is logged every frame the gun sprays.
void LogProgress(float v) {
    static constexpr std::string_view kPrefix = "PaintProgress = ";
    char buffer[64];
    std::copy(kPrefix.begin(), kPrefix.end(), buffer);
    // The prefix takes 16 of the 64 characters, which leaves 48 for the number. If the conversion
    // fails, the prefix is logged alone.
    const auto [end, ok] = ToChars(buffer + kPrefix.size(), buffer + sizeof buffer, v);
    const char* stop = ok ? end : buffer + kPrefix.size();
    Log::Info(std::string_view(buffer, static_cast<size_t>(stop - buffer)));
}

constexpr float kBarInterval = 0.1f;  // the bar's own fill tween takes 0.5 s

}  // namespace

void SetupAnyScratch::Awake() {
    if (_RevealProgress)
        _RevealProgress->AddProgressListener({*this, [this](float p) { UpdatePaintProgress(p); }});
    StartCoroutine(Setup());
}

Routine SetupAnyScratch::Setup() {
    co_await WaitForSeconds{kSetupDelay};
    if (isPaintCompleted) {
        setupDone_ = true;  // finished already: leave the coat as it is
        co_return;
    }
    // The coat is hidden and the brush mode set before setupDone_ turns true, so a report raised
    // during the fill is logged but cannot move the bar or finish the step.
    if (_PaintManager) {
        _PaintManager->FillInstantly();
        _PaintManager->SetBrushMode(RevealMask::BrushMode::Restore);
    }
    isPaintCompleted = false;
    setupDone_ = true;
}

void SetupAnyScratch::UpdatePaintProgress(float progress) {
    LogProgress(progress);
    if (!setupDone_ || isPaintCompleted) return;
    ReportBar(progress);
    if (progress > kCompleteHidden) return;
    // Set before the layer is cleared, so a report raised by the clearing stops at the guard above
    // instead of finishing the step a second time.
    isPaintCompleted = true;
    Log::Info("PaintDONE");
    if (_PaintManager) _PaintManager->ClearInstantly();
    // Clearing is_dragable stops the gun from following the finger, and clearing
    // is_allowed_to_return keeps the coming release from gliding it home. Tweens still running on
    // the gun are killed first, as they would pull against the jump.
    if (_PDTool) {
        _PDTool->is_dragable = false;
        _PDTool->is_allowed_to_return = false;
        TweenManager& tweens = world().Tweens();
        Transform& gun = _PDTool->transform();
        tweens.Kill(gun);
        tweens.LocalJump(gun, Vec3{10, -4, 0}, 1, 1, 0.5f);
    }
    // Sent directly, because ReportBar may have dropped this last report for coming too soon after
    // the one before.
    if (GameManager::Instance) GameManager::Instance->UpdateProgressBar(1, true);
    OnComplete.Invoke();
}

// The step's bar shows how far the coat is towards done (hidden 1 -> 0.2 fills it).
void SetupAnyScratch::ReportBar(float progress) {
    GameManager* gm = GameManager::Instance;
    const double now = world().time().time;
    // A negative lastBarReport_ means nothing has been sent yet, so the first report passes at
    // once; later ones are dropped until 0.1 s has gone by.
    if (!gm || (lastBarReport_ >= 0 && now - lastBarReport_ < kBarInterval)) return;
    lastBarReport_ = now;
    // Hidden 1 gives 0, hidden 0.6 gives 0.4 / 0.8 = 0.5, and hidden 0.2 gives 1. The clamp holds
    // the bar at full for anything lower.
    gm->UpdateProgressBar(Clamp01((1 - progress) / (1 - kCompleteHidden)), true);
}

void SetupAnyScratch::MakeAhead() const {
    if (!_PaintManager) return;
    for (const Sprite* coat : allSprites)
        if (coat) _PaintManager->MakeAhead(*coat);
}

void SetupAnyScratch::SetSprite(int index) {
    // The size is cast to int so that a negative index is compared as a signed number. A bad index
    // is logged and the current coat stays.
    if (index < 0 || index >= static_cast<int>(allSprites.size())) {
        Log::Error("paint '" + gameObject().Path() + "': no coat " + std::to_string(index) +
                   " in allSprites (" + std::to_string(allSprites.size()) + ")");
        return;
    }
    const Sprite* coat = allSprites[static_cast<size_t>(index)];
    if (_PaintManager) _PaintManager->SetSurfaceSprite(coat);
    if (_TargetSprite) _TargetSprite->sprite = coat;
}

void SetupAnyScratch::reflect(TypeBuilder<SetupAnyScratch>& t) {
    t.Base<Behaviour>()
        .Field("_PaintManager", &SetupAnyScratch::_PaintManager)
        .Required()
        .Field("_RevealSurface", &SetupAnyScratch::_RevealSurface)
        .Required()
        .Field("_RevealProgress", &SetupAnyScratch::_RevealProgress)
        .Required()
        .Field("isPaintCompleted", &SetupAnyScratch::isPaintCompleted)
        .Field("_TargetSprite", &SetupAnyScratch::_TargetSprite)
        .Required()
        .Field("_PDTool", &SetupAnyScratch::_PDTool)
        .Required()
        .Field("OnComplete", &SetupAnyScratch::OnComplete)
        .Field("allSprites", &SetupAnyScratch::allSprites)
        .Method("SetSprite", &SetupAnyScratch::SetSprite);
}

}  // namespace carspa
