/*
 * Each frame, Update asks Wanted what the active level waits for and adds up quiet time in
 * `idle_`; once that reaches `idleSeconds`, StartPulse or StartHand begins endless tweens and
 * records the kind in `shown_`. Stop undoes both kinds and is reached from Update and OnDisable.
 * Wanted keeps no state of its own: it reads the level's step counters, its buttons and fade
 * image, and the tween manager.
 */
#include "level/IdleHint.hpp"

#include <string_view>

#include "core/GameObject.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"
#include "level/LevelManager.hpp"
#include "render/Button.hpp"
#include "render/Image.hpp"
#include "render/RectTransform.hpp"

namespace carspa {

namespace {
// Matches the start of the handler's name only: "SelectTool" and "SelectSticker" count,
// "SetToolSprite" does not.
bool CallsAny(const Button& b) {
    for (const SceneEventListener& l : b.onClick.listeners) {
        if (std::string_view(l.method).rfind("Select", 0) == 0) return true;  // a tool or a choice
    }
    return false;
}

// A tool that moves a part of itself (a side brush sweeping the car) is at work on its own.
bool AtWork(const GameObject& go, TweenManager& tw) {
    // An inactive part ends the search below it, so a tween on a hidden child does not count as
    // work.
    if (!go.activeInHierarchy()) return false;
    if (tw.IsTweening(go.transform())) return true;
    for (size_t i = 0; i < go.ChildCount(); ++i)
        if (AtWork(go.Child(i), tw)) return true;
    return false;
}
}  // namespace

// What the player is waiting on, if nothing moves by itself.
IdleHint::Shown IdleHint::Wanted(LevelManager& level) const {
    // `toolsDone` counts finished steps, so it is also the index of the step being waited on.
    const int step = level.toolsDone;
    if (step < 0 || step >= level.StepCount()) return Shown::Nothing;
    const ToolData& data = level.AllTools[step];
    TweenManager& tw = world().Tweens();
    // After ToolDone the retiring tool is still visible, but `toolsDone` has moved past
    // `currentTool`, so no hand is shown for it.
    if (data.Tool && data.Tool->activeInHierarchy() && level.currentTool == step)
        return AtWork(*data.Tool, tw) ? Shown::Nothing : Shown::Hand;
    GameObject* holder = data.ToolButtonHolder;
    if (!holder || !holder->activeInHierarchy() || tw.IsTweening(holder->transform()))
        return Shown::Nothing;
    // A choice made shows Next, which pulses by itself.
    if (level.NextBTN && level.NextBTN->gameObject().activeInHierarchy()) return Shown::Nothing;
    if (level.FadeImg && level.FadeImg->gameObject().activeInHierarchy()) return Shown::Nothing;
    return Shown::Pulse;
}

void IdleHint::Update() {
    LevelManager* level = LevelManager::instance;
    const Shown wanted = level ? Wanted(*level) : Shown::Nothing;
    // A change from one kind of hint to the other also stops here, and the new kind must wait the
    // full time again.
    if (world().pointer().held || wanted == Shown::Nothing ||
        (shown_ != Shown::Nothing && wanted != shown_)) {
        idle_ = 0;
        Stop();
        return;
    }
    idle_ += world().time().deltaTime;
    if (shown_ != Shown::Nothing || idle_ < idleSeconds) return;
    if (wanted == Shown::Pulse)
        StartPulse(*level);
    else
        StartHand(*level);
}

void IdleHint::StartPulse(LevelManager& level) {
    GameObject* holder = level.AllTools[level.toolsDone].ToolButtonHolder;
    std::vector<Button*> buttons;
    holder->GetComponentsInChildren(buttons);
    TweenManager& tw = world().Tweens();
    pulsing_.clear();
    for (Button* b : buttons) {
        if (!CallsAny(*b)) continue;
        Transform& t = b->transform();
        // Clears earlier tweens so that the endless pulse is the only one driving the scale.
        tw.Kill(t);
        tw.Scale(t, pulseScale, pulseTime).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);
        pulsing_.push_back(&b->gameObject());
    }
    shown_ = Shown::Pulse;
}

void IdleHint::StartHand(LevelManager& level) {
    // Returning early leaves `shown_` at Nothing and `idle_` past the limit, so Update tries again
    // on the next frame.
    if (!Hand) return;
    const ToolData& data = level.AllTools[level.toolsDone];
    // A hint in the world marks the spot; a caption or an inactive hint does not.
    GameObject* spot = data.Indicator && data.Indicator->activeInHierarchy() &&
                               !data.Indicator->GetComponent<RectTransform>()
                           ? data.Indicator
                           : level.CAR;
    if (!spot || !spot->activeInHierarchy()) return;
    Transform& hand = Hand->transform();
    TweenManager& tw = world().Tweens();
    tw.Kill(hand);
    // Wanted gives Hand only when the step's tool exists and is active, so `data.Tool` is not null
    // here.
    hand.SetPosition(data.Tool->transform().Position());
    Hand->SetActive(true);
    tw.Move(hand, spot->transform().Position(), dragTime)
        .SetEase(Ease::InOutQuad)
        .SetLoops(-1, LoopType::Yoyo);
    shown_ = Shown::Hand;
}

void IdleHint::Stop() {
    if (shown_ == Shown::Nothing) return;
    TweenManager& tw = world().Tweens();
    for (GameObject* go : pulsing_) {
        tw.Kill(go->transform());
        // A killed pulse stops at whatever size it had reached, so the scale is put back to 1.
        go->transform().SetLocalScale({1, 1, 1});
    }
    pulsing_.clear();
    if (Hand) {
        tw.Kill(Hand->transform());
        Hand->SetActive(false);
    }
    shown_ = Shown::Nothing;
}

void IdleHint::OnDisable() {
    idle_ = 0;
    Stop();
}

void IdleHint::reflect(TypeBuilder<IdleHint>& t) {
    t.Base<Behaviour>()
        .Field("Hand", &IdleHint::Hand)
        .Field("idleSeconds", &IdleHint::idleSeconds)
        .Field("pulseScale", &IdleHint::pulseScale)
        .Field("pulseTime", &IdleHint::pulseTime)
        .Field("dragTime", &IdleHint::dragTime);
}

}  // namespace carspa
