/*
 * Forwards settings from a small handle to the tween's state inside its manager. Each call looks
 * the state up afresh, and a default-made handle or a finished tween yields null and leaves the
 * call without effect. The setters return the handle itself even then, so a chain needs no checks.
 */
#include "core/Tween.hpp"

#include <algorithm>
#include <cassert>

#include "core/TweenManager.hpp"

namespace carspa {

Tween& Tween::SetEase(Ease ease) {
    if (auto* s = manager_ ? manager_->Find(*this) : nullptr) s->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    auto* s = manager_ ? manager_->Find(*this) : nullptr;
    // Replaces the delay rather than adding to it, with negatives taken as 0, and only while the
    // tween is still waiting.
    if (s && s->phase == TweenManager::Phase::Waiting) s->time = std::max(seconds, 0.0f);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    assert(loops >= -1 && "loops is a count of plays, or -1 for endless");
    auto* s = manager_ ? manager_->Find(*this) : nullptr;
    if (!s) return *this;
    assert(s->kind != TweenManager::Kind::Shake && "a shake does not loop");
    // Repeats the assertion's test because assertions vanish when NDEBUG is defined; a shake then
    // keeps its loop settings.
    if (s->kind == TweenManager::Kind::Shake) return *this;
    s->loops = loops == 0 ? 1 : loops;
    s->loopType = type;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    auto* s = manager_ ? manager_->Find(*this) : nullptr;
    // Ignored once the delay is over, unlike SetEase, which applies in any phase.
    if (s && s->phase == TweenManager::Phase::Waiting) s->relative = relative;
    return *this;
}

Tween& Tween::OnComplete(const Component& owner, std::function<void()> callback) {
    if (auto* s = manager_ ? manager_->Find(*this) : nullptr)
        s->onComplete = OwnedCallback<void()>(owner, std::move(callback));
    return *this;
}

void Tween::Kill() {
    auto* s = manager_ ? manager_->Find(*this) : nullptr;
    if (!s) return;
    manager_->MarkDead(*s);
    // During an update, for example when called from a callback, the tween is only marked dead, so
    // its storage is not reclaimed under the running pass.
    if (!manager_->updating_) manager_->Reclaim();
}

bool Tween::IsActive() const {
    return manager_ && manager_->Find(*this) != nullptr;
}

}  // namespace carspa
