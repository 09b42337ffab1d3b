/*
 * Runs a car's level as a row of steps: a tray is offered, a tool or choice is picked, the step is
 * finished and the next tray rises, until GameManager is told the level is complete. `toolsDone`
 * is the step being waited on, while `currentTool` is the tool last brought out, and the two
 * differ between a finish and the next pick. ToolDone and GoForward both end a step and meet in
 * HandOverHolder. Much of the work runs later, from coroutines, tween callbacks and Invoke, and
 * reads these counters as they stand at that moment.
 */
#include "level/LevelManager.hpp"

#include <algorithm>
#include <exception>
#include <utility>

#include "ads/Statics.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"
#include "level/GameManager.hpp"
#include "level/LevelCounters.hpp"
#include "persistence/PrefKeys.hpp"
#include "render/Button.hpp"
#include "render/Image.hpp"
#include "render/SpriteRenderer.hpp"

namespace carspa {

// The running level, through which IdleHint finds the step counters; null when no level has woken
// or the last one was destroyed.
LevelManager* LevelManager::instance = nullptr;

namespace {
// Where a retired tool hops off to, right of the screen.
constexpr Vec3 kToolExitPOS{10.0f, -2.88f, 0.0f};
// A holder drops this far below its parent when moved out.
constexpr float kHolderOutY = -1500.0f;
// A holder still on screen when the next one is offered drops out this fast, and the next one
// rises in what is left of the usual second, so two trays never sit on top of each other and
// the new one still rests one second after it was offered.
constexpr float kHandOverDrop = 0.3f;
// Seconds from offering a tray until it rests, any delay included.
constexpr float kHolderSlide = 1.0f;

void SetActive(GameObject* go, bool active) {
    if (go) go->SetActive(active);
}
}  // namespace

void LevelManager::Awake() {
    // Level objects are stored inactive, so this runs when GameManager activates the chosen
    // car's level: that one becomes the active sequencer and its start sequence begins.
    instance = this;
    StartCoroutine(StartSequence());
}

void LevelManager::OnDestroy() {
    // Another level may have taken over `instance` in its own Awake; in that case it must not be
    // cleared here.
    if (instance == this) instance = nullptr;
}

// Timeline: the car drives in from the left, the ramp starts to rise at 3 s, and the first tray is
// offered at 4.5 s, along with an empty view bar.
Routine LevelManager::StartSequence() {
    if (CAR) CAR->transform().SetLocalPosition(CarLeftPOS);
    currentTool = 0;
    toolsDone = 0;
    ResetTools();
    SetActive(LevelDataParent, true);
    MoveCar(CarRampPOS, rotateTyres);
    // MoveUpRamp tweens the same local position as the drive, so the drive has to be over when
    // this wait ends.
    co_await WaitForSeconds{3.0f};
    MoveUpRamp();
    // The lift takes 1 s, which leaves half a second of rest before the tray appears.
    co_await WaitForSeconds{1.5f};
    if (!AllTools.empty()) IntroduceToolButtonHolder(0);
    if (GameManager::Instance) GameManager::Instance->UpdateViewBar(0, true);
}

void LevelManager::MoveCar(Vec3 target, bool rotate) {
    StartCoroutine(CarDrive(target, rotate));
}

// The sound starts first, and the car follows after `kDriveDelay`. The tyres are stopped and set
// upright even when `rotate` is false.
Routine LevelManager::CarDrive(Vec3 target, bool rotate) {
    if (GameManager::Instance && !audioClips.empty())
        GameManager::Instance->PlayClip(audioClips[0], false, 2.3f);
    co_await WaitForSeconds{kDriveDelay};
    TweenManager& tw = world().Tweens();
    if (CAR) tw.LocalMove(CAR->transform(), target, kDriveTime).SetEase(Ease::Linear);
    for (GameObject* tire : {Tire1, Tire2}) {
        if (!tire) continue;
        tw.Kill(tire->transform());
        tire->transform().SetLocalEulerAngles({0, 0, 0});
        if (rotate) {
            // Incremental loops go on from where the last one ended: three turns of -100 degrees
            // make -300 degrees in 1.5 s.
            tw.LocalRotateZ(tire->transform(), -100.0f, 0.5f)
                .SetEase(Ease::Linear)
                .SetLoops(3, LoopType::Incremental);
        }
    }
}

// The car rides a ramp up or down: both move together over 1 s, linearly.
void LevelManager::MoveWithRamp(Vec3 carTarget, GameObject* ramp, Vec3 rampTarget) {
    TweenManager& tw = world().Tweens();
    if (CAR) tw.LocalMove(CAR->transform(), carTarget, 1.0f).SetEase(Ease::Linear);
    if (ramp) tw.LocalMove(ramp->transform(), rampTarget, 1.0f).SetEase(Ease::Linear);
}

void LevelManager::MoveUpRamp() {
    MoveWithRamp(CarUpPOS, RAMP, RAMPUpPOS);
}
void LevelManager::MoveDownRamp() {
    MoveWithRamp(CarDownPOS, RAMP, RAMPDownPOS);
}
// The second ramp has its own end positions but shares the car's up and down positions with the
// first.
void LevelManager::MoveUpRamp2() {
    MoveWithRamp(CarUpPOS, RAMP2, RAMPUpPOS2);
}
void LevelManager::MoveDownRamp2() {
    MoveWithRamp(CarDownPOS, RAMP2, RAMPDownPOS2);
}

// Hides each step's tool and hint but leaves trays and captions alone. It runs at the start,
// before a picked tool is shown and before completion, so no earlier tool stays in view.
void LevelManager::ResetTools() {
    for (ToolData& step : AllTools) {
        SetActive(step.Tool, false);
        SetActive(step.Indicator, false);
    }
}

void LevelManager::IntroduceToolButtonHolder(int index) {
    SlideInHolder(index, 0.0f);
}

// The caption and `OnOffered` come before the tray check, so a step without a tray is still
// announced. An index outside the steps does nothing.
void LevelManager::SlideInHolder(int index, float delay) {
    if (index < 0 || index >= StepCount()) return;
    ShowCaption(index);
    AllTools[index].OnOffered.Invoke();
    GameObject* holder = AllTools[index].ToolButtonHolder;
    if (!holder) return;
    holder->SetActive(true);
    TweenManager& tw = world().Tweens();
    // The same tray may still be dropping from an earlier move, which would pull against the rise.
    tw.Kill(holder->transform());
    // Without a target object, trays come to rest at their parent's origin.
    Vec3 target =
        TargetButtonHolderPOS ? TargetButtonHolderPOS->transform().LocalPosition() : Vec3{};
    // The delay is taken out of the slide: 0.3 s of waiting leaves 0.7 s of movement. `delay` must
    // therefore stay below `kHolderSlide`.
    tw.LocalMove(holder->transform(), target, kHolderSlide - delay)
        .SetEase(Ease::OutBack)
        .SetDelay(delay);
}

// The tray stays active after it has dropped, which is why HolderOnScreen judges by height and not
// by the active flag alone.
void LevelManager::MoveOutToolButtonHolder(int index, float delay) {
    if (index < 0 || index >= StepCount()) return;
    GameObject* holder = AllTools[index].ToolButtonHolder;
    if (!holder) return;
    TweenManager& tw = world().Tweens();
    tw.Kill(holder->transform());
    tw.LocalMoveY(holder->transform(), kHolderOutY, 1.0f).SetEase(Ease::InBack).SetDelay(delay);
}

// The line is half the drop, y = -750: a tray resting at -400 counts as on screen, one parked at
// -1500 does not. A tray in motion is judged by where it is now.
bool LevelManager::HolderOnScreen(int index) const {
    if (index < 0 || index >= StepCount()) return false;
    const GameObject* holder = AllTools[index].ToolButtonHolder;
    return holder && holder->activeSelf() &&
           holder->transform().LocalPosition().y > kHolderOutY * 0.5f;
}

// Step `index`'s tray leaves; returns how long the next tray waits before it rises. A tray
// that was never picked from (a choice step left with Next) is still up: it drops out quickly.
float LevelManager::LeaveHolder(int index) {
    // A tray that is already down, or one picked from and sent off by SelectToolSequence, needs no
    // quick exit, so the next one can rise at once.
    if (!HolderOnScreen(index)) {
        MoveOutToolButtonHolder(index, 0);
        return 0;
    }
    TweenManager& tw = world().Tweens();
    Transform& old = AllTools[index].ToolButtonHolder->transform();
    tw.Kill(old);
    tw.LocalMoveY(old, kHolderOutY, kHandOverDrop).SetEase(Ease::InQuad);
    // The caller passes this on as the next tray's delay, so the rise begins as the drop ends.
    return kHandOverDrop;
}

// Step `from` gives way to step `to`: the old tray leaves, then the new one rises (and an
// engine step's view fades in when `showEngine`), unless the level holds its next offer.
void LevelManager::HandOverHolder(int from, int to, bool showEngine) {
    const float delay = LeaveHolder(from);
    // After the last step there is nothing to offer; the call has only sent the old tray away.
    if (to >= StepCount()) return;
    // A hold lasts for one hand-over: the flag is used up here and the offer is parked in `held_`
    // until OfferHeldStep.
    if (holdNextOffer_) {
        holdNextOffer_ = false;
        held_ = {from, to, showEngine};
        return;
    }
    // A direct offer replaces any parked one, so a late OfferHeldStep cannot bring back an older
    // step.
    held_ = {};
    SlideInHolder(to, delay);
    // The fade only changes the view here; its second argument is false because no step ends with
    // it.
    if (showEngine && AllTools[to].isEngineStep) FadeThrough(true, false);
}

// Takes effect at the next HandOverHolder, so it must be called before that. After ToolDone there
// are still about 1.5 s to do so; GoForward hands over within the same call.
void LevelManager::HoldNextStep() {
    holdNextOffer_ = true;
}

void LevelManager::OfferHeldStep() {
    // Called before the hand-over, this simply cancels the hold, and the next step is offered as
    // usual.
    holdNextOffer_ = false;
    // Emptying `held_` while reading it means a second call has nothing left to offer.
    const HeldOffer offer = std::exchange(held_, HeldOffer{});
    // Only the step still waiting is offered: the level may have moved past it meanwhile.
    if (offer.to < 0 || offer.to != toolsDone) return;
    // No delay is needed, as the old tray was sent off when the offer was parked.
    SlideInHolder(offer.to, 0);
    if (offer.showEngine && AllTools[offer.to].isEngineStep) FadeThrough(true, false);
}

// Shows one caption and hides the others; an index that matches no step hides them all.
void LevelManager::ShowCaption(int index) {
    for (int i = 0; i < StepCount(); ++i) SetActive(AllTools[i].Caption, i == index);
}

void LevelManager::HideCaption(int index) {
    if (index >= 0 && index < StepCount()) SetActive(AllTools[index].Caption, false);
}

void LevelManager::SelectTool(int index) {
    if (index < 0 || index >= StepCount()) {
        Log::Error("SelectTool(" + std::to_string(index) + "): the level has " +
                   std::to_string(StepCount()) + " steps");
        return;
    }
    // Set at once, so that SetToolSprite already works on this step, whereas `currentTool` changes
    // only after the coroutine's short wait.
    currentToolIndex = index;
    StartCoroutine(SelectToolSequence(index));
    if (GameManager::Instance)
        GameManager::Instance->PlayClip(GameManager::Instance->commonBtnClip, false, -1);
    // The step-start event goes out once per install.
    try {
        // Both numbers are passed on counted from one: level 0 with step 2 gives LevelTool(1, 3).
        // A standard exception from this block is dropped, so the pick that has already started
        // goes on.
        int n = (GameManager::Instance ? GameManager::Instance->currentLevel : 0) + 1;
        ComposedPrefKey key = PrefKeys::LevelTool(n, index + 1);
        if (PrefKeys::FirstTime(world().prefs(), key)) Statics::GA_ToolSelectComplete(key.name);
    } catch (const std::exception&) {
    }
}

Routine LevelManager::SelectToolSequence(int index) {
    ResetTools();
    // The tray to remove belongs to the waiting step, `toolsDone`, not to `index`. With a sprite
    // other than the first chosen, it lingers for half a second.
    MoveOutToolButtonHolder(toolsDone, currentToolSprite != 0 ? 0.5f : 0.0f);
    co_await WaitForSeconds{0.1f};
    // From here on ToolDone retires this tool, and IdleHint can match it to the waiting step.
    currentTool = index;
    ToolData& step = AllTools[index];
    SetActive(step.Tool, true);
    SetActive(step.Indicator, true);
    if (step.Tool) {
        TweenManager& tw = world().Tweens();
        tw.Kill(step.Tool->transform());
        // The landing place is the step's own target if it overrides, else the level's shared one,
        // else where the tool already stands.
        Vec3 target = step.overrideToolTarget ? step.targetPOS
                      : TargetToolPOS         ? TargetToolPOS->transform().LocalPosition()
                                              : step.Tool->transform().LocalPosition();
        // The tool waits 1 s and hops for 0.5 s, so it lands about 1.6 s after SelectTool.
        tw.LocalJump(step.Tool->transform(), target, 1.0f, 1, 0.5f).SetDelay(1.0f);
    }
    HideNextBtn();
}

// The index is kept even when the step has no such sprite, because SelectToolSequence reads it for
// the tray's delay. ToolDone points `currentToolIndex` at the coming step, so a sprite can be set
// before its tool is selected.
void LevelManager::SetToolSprite(int index) {
    currentToolSprite = index;
    if (currentToolIndex < 0 || currentToolIndex >= StepCount()) return;
    ToolData& step = AllTools[currentToolIndex];
    if (step.Tool_SR && index >= 0 && index < static_cast<int>(step.toolSprites.size()))
        step.Tool_SR->sprite = step.toolSprites[index];
}

// Ends a step worked with a tool. The counter moves on at once, but the next tray waits for the
// tool to leave: after step 2, `toolsDone` is 3 while `currentTool` stays 2 until the next pick.
// Callers must call it once per step, as each call adds one.
void LevelManager::ToolDone() {
    toolsDone += 1;
    currentToolIndex = toolsDone;
    if (currentTool >= 0 && currentTool < StepCount()) {
        ToolData& step = AllTools[currentTool];
        SetActive(step.Indicator, false);
        HideCaption(currentTool);
        if (step.Tool) {
            world()
                .Tweens()
                .LocalJump(step.Tool->transform(), kToolExitPOS, 1.0f, 1, 0.5f)
                .SetDelay(1.0f)
                .OnComplete(*this, [this] { StepAdvance(); });
        } else {
            // With no tool to wait for, a timer keeps the same 1.5 s pace. The name is the one
            // given to StepAdvance in reflect, so the two must stay equal.
            Invoke("StepAdvanceNow", 1.5f);
        }
    }
    // Runs without waiting for the hop; the view bar already counts this step because `toolsDone`
    // was raised first.
    CelebrateStep();
}

// 1.5 s after ToolDone, when the retired tool has hopped off. Reads toolsDone and currentTool
// now, not when the step finished.
void LevelManager::StepAdvance() {
    if (currentTool >= 0 && currentTool < StepCount()) SetActive(AllTools[currentTool].Tool, false);
    if (toolsDone >= StepCount()) {
        // Passing the step count as the next step sends the last tray away and offers nothing.
        HandOverHolder(StepCount() - 1, StepCount(), false);
        StartCoroutine(CompletionSequence());
        return;
    }
    HandOverHolder(toolsDone - 1, toolsDone, true);
}

// What every finished step gets at once: its tool sound cut, the progress bar gone, a burst
// with its haptic pulse, and the view bar moved on.
void LevelManager::CelebrateStep() {
    // The cut comes before UpdateLevelBar, which plays the click sound; in the other order
    // DisablePlay would come after the click had started.
    if (GameManager::Instance) {
        GameManager::Instance->DisablePlay();
        GameManager::Instance->DisableProgressBar();
        GameManager::Instance->ShowBurstParticles();
    }
    UpdateLevelBar();
}

// Darkens for 1 s, swaps the engine and outside objects, then clears for 1 s. With `finishStep`,
// ToolDone runs at the swap, not at the end of the fade.
void LevelManager::FadeThrough(bool toEngine, bool finishStep) {
    if (!FadeImg) {
        // No fade image: swap the views at once.
        for (GameObject* g : EngineObjs) SetActive(g, toEngine);
        for (GameObject* g : OtherObjs) SetActive(g, !toEngine);
        if (finishStep) ToolDone();
        return;
    }
    Image* img = FadeImg;
    img->gameObject().SetActive(true);
    TweenManager& tw = world().Tweens();
    // The getter and setter outlive this call, so they hold the image pointer by value; `tw` is
    // used only while the lambda itself runs.
    auto alphaTo = [img, &tw](float a, float d) {
        return tw.FloatTo(
            img, [img] { return img->color.a; }, [img](float v) { img->color.a = v; }, a, d);
    };
    alphaTo(0.0f, 0.001f);
    // The swap waits for full alpha, so the player does not see objects appear or vanish.
    alphaTo(1.0f, 1.0f).OnComplete(*this, [this, img, toEngine, finishStep] {
        for (GameObject* g : EngineObjs) SetActive(g, toEngine);
        for (GameObject* g : OtherObjs) SetActive(g, !toEngine);
        if (finishStep) ToolDone();
        // The image must be switched off at the end: IdleHint reads an active one as a view still
        // changing and would hold back the tray's pulse.
        world()
            .Tweens()
            .FloatTo(
                img, [img] { return img->color.a; }, [img](float v) { img->color.a = v; }, 0.0f,
                1.0f)
            .OnComplete(*this, [img] { img->gameObject().SetActive(false); });
    });
}

// Leaves the finished engine in view for a second. Invoke finds the method by its name, so
// `engineExecution` has to stay registered in reflect under that spelling.
void LevelManager::EngineDone() {
    Invoke("engineExecution", 1.0f);
}

// Returns to the outside view and ends the step halfway through the fade, about 2 s after
// EngineDone when there is a fade image.
void LevelManager::engineExecution() {
    FadeThrough(false, true);
}

// Ends a step without the tool's exit hop, so the next tray is offered within this call and not
// 1.5 s later as with ToolDone.
void LevelManager::GoForward() {
    toolsDone += 1;
    currentToolIndex = toolsDone;
    // In a choice step no tool need have been selected, so `currentTool` may still name an earlier
    // step; hiding that one again does no harm.
    if (currentTool >= 0 && currentTool < StepCount()) {
        SetActive(AllTools[currentTool].Indicator, false);
        SetActive(AllTools[currentTool].Tool, false);
    }
    // The caption belongs to the step just left, which `currentTool` may not point to.
    HideCaption(toolsDone - 1);
    // Next (and Skip) go before the next step is offered, so a Skip that step shows stays.
    HideNextBtn();
    // Passes false, so going on this way does not fade to the engine view, even when the next step
    // is an engine step.
    HandOverHolder(toolsDone - 1, toolsDone, false);
    if (toolsDone >= StepCount()) StartCoroutine(CompletionSequence());
    CelebrateStep();
}

void LevelManager::UpdateLevelBar() {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    try {
        // One of four steps done gives 0.25. A level without steps counts as full, which also
        // avoids dividing by zero, and the cap below holds the bar at 1 if the counter runs past
        // the end.
        float progress = StepCount() > 0
                             ? static_cast<float>(toolsDone) / static_cast<float>(StepCount())
                             : 1.0f;
        gm->UpdateViewBar(std::min(progress, 1.0f), true);
    } catch (const std::exception&) {
    }
    gm->PlayClip(gm->commonBtnClip, false, -1);
}

// Grows the button in 0.5 s, rests until 1.5 s, then swings between full size and 0.9 for as long
// as it is shown.
void LevelManager::PopIn(Button& button) {
    button.SetEnabled(true);
    button.gameObject().SetActive(true);
    TweenManager& tw = world().Tweens();
    Transform& t = button.transform();
    // A PopOut may still be shrinking this button; its tween has to go before the growth starts.
    tw.Kill(t);
    tw.Scale(t, 1.0f, 0.5f).SetEase(Ease::OutBack);
    tw.Scale(t, 0.9f, 0.5f).SetEase(Ease::InOutQuad).SetDelay(1.5f).SetLoops(-1, LoopType::Yoyo);
}

// The button is disabled at once, but its object stays active for the 0.5 s shrink. Code that
// checks whether it is active, as IdleHint does for Next, sees it until then.
void LevelManager::PopOut(Button& button) {
    button.SetEnabled(false);
    TweenManager& tw = world().Tweens();
    Transform& t = button.transform();
    tw.Kill(t);
    GameObject* go = &button.gameObject();
    tw.Scale(t, 0.0f, 0.5f).SetEase(Ease::InBack).OnComplete(*this, [go] { go->SetActive(false); });
}

void LevelManager::ShowNextBtn() {
    if (NextBTN) PopIn(*NextBTN);
}

// Clears Skip as well, so callers leaving a step need only this one call.
void LevelManager::HideNextBtn() {
    HideSkipBtn();
    if (NextBTN) PopOut(*NextBTN);
}

void LevelManager::ShowSkipBtn() {
    if (!SkipBTN) return;
    // Skip takes Next's place, so Next disappears at once without its shrink.
    if (NextBTN) NextBTN->gameObject().SetActive(false);
    PopIn(*SkipBTN);
}

void LevelManager::HideSkipBtn() {
    if (SkipBTN) PopOut(*SkipBTN);
}

// Ends the level directly, without looking at how many steps are done.
void LevelManager::LevelComplete() {
    StartCoroutine(CompletionSequence());
}

// Adds half a second before the panels: Complete comes about 2 s after the last ToolDone, or 0.5 s
// after the last GoForward.
Routine LevelManager::CompletionSequence() {
    co_await WaitForSeconds{0.5f};
    ResetTools();
    if (GameManager::Instance) GameManager::Instance->Complete();
}

// Returns whether the sprite was shown, so that callers mark a button only for a choice that took
// effect. A missing placeholder or an index outside the list is logged and changes nothing.
bool LevelManager::ShowChoice(SpriteRenderer* placeholder,
                              const std::vector<const Sprite*>& sprites, int index) {
    if (!placeholder || index < 0 || index >= static_cast<int>(sprites.size())) {
        Log::Error("choice " + std::to_string(index) + " is not on offer on '" +
                   gameObject().Path() + "'");
        return false;
    }
    placeholder->gameObject().SetActive(true);
    placeholder->sprite = sprites[index];
    return true;
}

// The picked choice is marked on its button in the offered tray ("Picked", stored hidden);
// the other buttons of the same choice lose their mark.
void LevelManager::MarkChoice(std::string_view method, int index) {
    // Choices belong to the tray on offer, so the waiting step is used and not `currentTool`.
    if (toolsDone < 0 || toolsDone >= StepCount() || !AllTools[toolsDone].ToolButtonHolder) return;
    std::vector<Button*> buttons;
    AllTools[toolsDone].ToolButtonHolder->GetComponentsInChildren(buttons, true);
    for (Button* b : buttons) {
        for (const SceneEventListener& l : b->onClick.listeners) {
            // `method` must be spelled as in the button's listener, or no mark changes. With
            // buttons 0, 1 and 2, picking 1 shows its mark and hides the other two.
            if (l.method != method) continue;
            if (GameObject* mark = b->gameObject().Find("Picked"))
                mark->SetActive(l.arg.i == index);
        }
    }
}

void LevelManager::SelectSticker(int index) {
    if (ShowChoice(StickerPlaceholder, Stickers, index)) MarkChoice("SelectSticker", index);
    // Next appears even if the choice could not be shown, so the player can still leave the step.
    ShowNextBtn();
    if (GameManager::Instance)
        GameManager::Instance->PlayClip(GameManager::Instance->commonBtnClip, false, -1);
}

void LevelManager::SelectColor(int index) {
    if (ShowChoice(BodyPlaceholder, BodyColor, index)) MarkChoice("SelectColor", index);
    ShowNextBtn();
    if (GameManager::Instance)
        GameManager::Instance->PlayClip(GameManager::Instance->commonBtnClip, false, -1);
}

void LevelManager::SelectTire(int index) {
    const bool shown = ShowChoice(Tire1Placeholder, TireSprites, index);
    // The second call stands before `|| shown` on purpose: the other way round, a success on the
    // first tyre would skip the second. One tyre shown is enough for the mark.
    if (ShowChoice(Tire2Placeholder, TireSprites, index) || shown) MarkChoice("SelectTire", index);
    ShowNextBtn();
    if (GameManager::Instance)
        GameManager::Instance->PlayClip(GameManager::Instance->commonBtnClip, false, -1);
}

// These names are what Invoke and the buttons' listeners refer to. MarkChoice compares them in
// full and IdleHint looks for the "Select" prefix, so renaming one means changing those places
// too.
void LevelManager::reflect(TypeBuilder<LevelManager>& t) {
    t.Base<Behaviour>()
        .Field("CAR", &LevelManager::CAR)
        .Field("rotateTyres", &LevelManager::rotateTyres)
        .Field("Tire1", &LevelManager::Tire1)
        .Field("Tire2", &LevelManager::Tire2)
        .Field("CarLeftPOS", &LevelManager::CarLeftPOS)
        .Field("CarRampPOS", &LevelManager::CarRampPOS)
        .Field("CarRightPOS", &LevelManager::CarRightPOS)
        .Field("CarUpPOS", &LevelManager::CarUpPOS)
        .Field("CarDownPOS", &LevelManager::CarDownPOS)
        .Field("RAMP", &LevelManager::RAMP)
        .Field("RAMPUpPOS", &LevelManager::RAMPUpPOS)
        .Field("RAMPDownPOS", &LevelManager::RAMPDownPOS)
        .Field("RAMP2", &LevelManager::RAMP2)
        .Field("RAMPUpPOS2", &LevelManager::RAMPUpPOS2)
        .Field("RAMPDownPOS2", &LevelManager::RAMPDownPOS2)
        .Field("StickerPlaceholder", &LevelManager::StickerPlaceholder)
        .Field("Stickers", &LevelManager::Stickers)
        .Field("BodyPlaceholder", &LevelManager::BodyPlaceholder)
        .Field("BodyColor", &LevelManager::BodyColor)
        .Field("Tire1Placeholder", &LevelManager::Tire1Placeholder)
        .Field("Tire2Placeholder", &LevelManager::Tire2Placeholder)
        .Field("TireSprites", &LevelManager::TireSprites)
        .Field("EngineObjs", &LevelManager::EngineObjs)
        .Field("OtherObjs", &LevelManager::OtherObjs)
        .Field("AllTools", &LevelManager::AllTools)
        .Field("TargetButtonHolderPOS", &LevelManager::TargetButtonHolderPOS)
        .Field("TargetToolPOS", &LevelManager::TargetToolPOS)
        .Field("currentTool", &LevelManager::currentTool)
        .Field("LevelDataParent", &LevelManager::LevelDataParent)
        .Field("FadeImg", &LevelManager::FadeImg)
        .Field("NextBTN", &LevelManager::NextBTN)
        .Field("SkipBTN", &LevelManager::SkipBTN)
        .Field("totalBodyDirts", &LevelManager::totalBodyDirts)
        .Field("totalTireDirts", &LevelManager::totalTireDirts)
        .Field("totalWindowsMud", &LevelManager::totalWindowsMud)
        .Field("totalMuds", &LevelManager::totalMuds)
        .Field("totalFlatTyres", &LevelManager::totalFlatTyres)
        .Field("BodyDirtsDone", &LevelManager::BodyDirtsDone)
        .Field("TireDirtsDone", &LevelManager::TireDirtsDone)
        .Field("WindowsMudDone", &LevelManager::WindowsMudDone)
        .Field("MudsDone", &LevelManager::MudsDone)
        .Field("FlatTyresDone", &LevelManager::FlatTyresDone)
        .Field("toolsDone", &LevelManager::toolsDone)
        .Field("BDTools", &LevelManager::BDTools)
        .Field("audioClips", &LevelManager::audioClips)
        .Field("currentToolIndex", &LevelManager::currentToolIndex)
        .Field("currentToolSprite", &LevelManager::currentToolSprite)
        .Method("MoveUpRamp", &LevelManager::MoveUpRamp)
        .Method("MoveDownRamp", &LevelManager::MoveDownRamp)
        .Method("MoveUpRamp2", &LevelManager::MoveUpRamp2)
        .Method("MoveDownRamp2", &LevelManager::MoveDownRamp2)
        .Method("ResetTools", &LevelManager::ResetTools)
        .Method("SelectTool", &LevelManager::SelectTool)
        .Method("SetToolSprite", &LevelManager::SetToolSprite)
        .Method("ToolDone", &LevelManager::ToolDone)
        .Method("EngineDone", &LevelManager::EngineDone)
        .Method("engineExecution", &LevelManager::engineExecution)
        .Method("GoForward", &LevelManager::GoForward)
        .Method("UpdateLevelBar", &LevelManager::UpdateLevelBar)
        .Method("IntroduceToolButtonHolder", &LevelManager::IntroduceToolButtonHolder)
        .Method("ShowNextBtn", &LevelManager::ShowNextBtn)
        .Method("HideNextBtn", &LevelManager::HideNextBtn)
        .Method("ShowSkipBtn", &LevelManager::ShowSkipBtn)
        .Method("HideSkipBtn", &LevelManager::HideSkipBtn)
        .Method("HoldNextStep", &LevelManager::HoldNextStep)
        .Method("OfferHeldStep", &LevelManager::OfferHeldStep)
        .Method("LevelComplete", &LevelManager::LevelComplete)
        .Method("SelectSticker", &LevelManager::SelectSticker)
        .Method("SelectColor", &LevelManager::SelectColor)
        .Method("SelectTire", &LevelManager::SelectTire)
        .Method("StepAdvanceNow", &LevelManager::StepAdvance)
        .Method("BodyDirtCleared", &LevelManager::BodyDirtCleared)
        .Method("TireDirtCleared", &LevelManager::TireDirtCleared)
        .Method("WindowsMudCleared", &LevelManager::WindowsMudCleared)
        .Method("MudsCleared", &LevelManager::MudsCleared)
        .Method("FlatTyreFixed", &LevelManager::FlatTyreFixed);
}

// --- Counted cleaning steps ----------------------------------------------------------------

void LevelManager::BodyDirtCleared() {
    // Each cleared patch reports here, and only the one that reaches the total ends the step: with
    // a total of 12, the twelfth calls ToolDone.
    if (CountClearedItem(BodyDirtsDone, totalBodyDirts, BDTools, CountedKind::BodyDirt)) ToolDone();
}
void LevelManager::TireDirtCleared() {
    if (CountClearedItem(TireDirtsDone, totalTireDirts, BDTools, CountedKind::TireDirt)) ToolDone();
}
void LevelManager::WindowsMudCleared() {
    if (CountClearedItem(WindowsMudDone, totalWindowsMud, BDTools, CountedKind::WindowsMud))
        ToolDone();
}
void LevelManager::MudsCleared() {
    if (CountClearedItem(MudsDone, totalMuds, BDTools, CountedKind::Muds)) ToolDone();
}
void LevelManager::FlatTyreFixed() {
    // The kind doubles as the index into `BDTools`, here 4. If that array is shorter, the step
    // still finishes, only without the call that keeps the tool in place.
    if (CountClearedItem(FlatTyresDone, totalFlatTyres, BDTools, CountedKind::FlatTyre)) ToolDone();
}

}  // namespace carspa
