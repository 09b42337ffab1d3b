/*
 * Walks the panels after a level as a chain of scripts that read the live scene to choose between
 * tapping, resting and waiting. Play runs the tool claim if its panel shows, then either the wheel
 * or the tip jar, whichever opens. The waits in Play and TipJar also test Leaving, so they stop
 * once loading begins.
 */
#include "autoplay/RewardChainPlayer.hpp"

#include <cmath>

#include "autoplay/Gestures.hpp"
#include "autoplay/Report.hpp"
#include "core/GameObject.hpp"
#include "level/GameManager.hpp"
#include "menu/SpinWheelManager.hpp"
#include "persistence/SaveSystem.hpp"
#include "render/Button.hpp"

namespace carspa {

namespace {

using Report::Coins;
using Report::Say;

constexpr double kLook = 40.0 / 60.0;  // a player takes in a panel before pressing
constexpr double kPop = 80.0 / 60.0;   // a prize pops in over a second

bool Active(const GameObject* go) {
    return go && go->activeInHierarchy();
}

// The point is looked up anew for each tap, so a button that has moved since the last one is
// pressed where it now stands.
PointerScript TapButton(World& world, Button* button) {
    Vec2 at;
    if (!Gestures::Pressable(button) || !Gestures::UiPoint(button->gameObject(), at)) co_return;
    CARSPA_YIELD_ALL(Gestures::Tap(world, at));
}

}  // namespace

// A null GameManager counts as leaving. The waits in Play and TipJar test this first, so they do
// not read its panels once the instance pointer is gone.
bool RewardChainPlayer::Leaving() const {
    const GameManager* gm = GameManager::Instance;
    return !gm || Active(gm->LoadingCanvas) || world_.SceneLoadPending();
}

PointerScript RewardChainPlayer::Play() {
    GameManager* gm = GameManager::Instance;
    if (!gm) co_return;
    while (!Leaving() && !Active(gm->ClaimTool_Panel) && !Active(gm->SpinWheel_Panel) &&
           !Active(gm->TipJarCanvas))
        co_yield Idle();
    if (Active(gm->ClaimTool_Panel)) CARSPA_YIELD_ALL(ClaimTool(*gm));
    while (!Leaving() && !Active(gm->SpinWheel_Panel) && !Active(gm->TipJarCanvas)) co_yield Idle();
    if (Active(gm->SpinWheel_Panel))
        CARSPA_YIELD_ALL(SpinWheel(*gm));
    else if (Active(gm->TipJarCanvas))
        CARSPA_YIELD_ALL(TipJar(*gm));
}

PointerScript RewardChainPlayer::ClaimTool(GameManager& gm) {
    CARSPA_YIELD_ALL(Gestures::Rest(world_, kPop));  // the cloud pops in over a second
    Button* claim = Gestures::FindButton(*gm.ClaimTool_Panel, "ClaimRandomTool");
    // Read before the tap, so the printed line names the tool as offered, whatever the claim does
    // to the field.
    const int offered = gm.randomTool;
    // Taps repeat until the panel closes or the button stops being pressable; in the second case
    // no claim is printed.
    while (Active(gm.ClaimTool_Panel) && Gestures::Pressable(claim))
        CARSPA_YIELD_ALL(TapButton(world_, claim));
    if (!Active(gm.ClaimTool_Panel)) Say("claimed tool " + std::to_string(offered));
}

PointerScript RewardChainPlayer::SpinWheel(GameManager& gm) {
    SpinWheelManager* wheel = gm.SpinWheel_Panel->GetComponent<SpinWheelManager>();
    if (!wheel) co_return;
    CARSPA_YIELD_ALL(Gestures::Rest(world_, kLook));
    // Taps stop as soon as the wheel turns or its reward shows, so a spin under way is not pressed
    // again.
    while (Active(gm.SpinWheel_Panel) && !wheel->isRotating && !Active(wheel->RewardPanel) &&
           Gestures::Pressable(wheel->rotateButton))
        CARSPA_YIELD_ALL(TapButton(world_, wheel->rotateButton));
    while (Active(gm.SpinWheel_Panel) && !Active(wheel->RewardPanel)) co_yield Idle();
    // The wheel panel closed without a reward, so there is nothing to report or confirm.
    if (!Active(wheel->RewardPanel)) co_return;
    CARSPA_YIELD_ALL(Gestures::Rest(world_, kPop));
    // The printed index is one below the wheel's number: 13 prints as tool 12.
    Say("wheel gave tool " + std::to_string(wheel->rewardToGiveNumber - 1));
    Button* ok = Gestures::FindButton(*wheel->RewardPanel, "OK");
    while (Active(wheel->RewardPanel) && Gestures::Pressable(ok))
        CARSPA_YIELD_ALL(TapButton(world_, ok));
    CARSPA_YIELD_ALL(Gestures::Rest(world_, kLook));
    while (!Leaving() && Active(gm.SpinWheel_Panel) && Gestures::Pressable(wheel->noThanksButton))
        CARSPA_YIELD_ALL(TapButton(world_, wheel->noThanksButton));
}

PointerScript RewardChainPlayer::TipJar(GameManager& gm) {
    if (SaveSystem::Instance) {
        // Rounding absorbs the inexact third: 0.66 gives 2 and 1.0 gives 3.03, so 3. Larger
        // results are capped at 3.
        const long thirds = std::lround(SaveSystem::Instance->DataFields.percentage / 0.33f);
        Say("tip jar filled to " + std::to_string(thirds < 3 ? thirds : 3) + "/3");
    }
    // A jar that is not full goes back to the menu by itself; a full one shows its buttons.
    while (!Leaving() && !Active(gm.ClaimBtnTipJar)) co_yield Idle();
    if (Leaving()) co_return;
    CARSPA_YIELD_ALL(Gestures::Rest(world_, kLook));
    // Taken before the claim, so the later difference is the payout: 250 before and 1250 after
    // prints 1000.
    const int before = Coins();
    Button* claim = gm.ClaimBtnTipJar->GetComponent<Button>();
    if (Gestures::Pressable(claim)) CARSPA_YIELD_ALL(TapButton(world_, claim));
    // The video plays over everything; the tips come when it has been watched.
    while (!Leaving() && !Active(gm.TipRewardCanvas)) co_yield Idle();
    if (!Active(gm.TipRewardCanvas)) co_return;
    Say("tip jar paid " + std::to_string(Coins() - before));
    CARSPA_YIELD_ALL(Gestures::Rest(world_, kPop));
    Button* next = Gestures::FindButton(*gm.TipRewardCanvas, "GotoMenu");
    while (!Leaving() && Gestures::Pressable(next)) CARSPA_YIELD_ALL(TapButton(world_, next));
}

}  // namespace carspa
