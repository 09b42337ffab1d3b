#pragma once
// The built-in player behind --autoplay. It plays the game the way a person would, through
// the pointer only. In the menu it is a keen player: it claims the daily reward whenever the
// button's badge shows, unlocks a collection item and upgrades the garage while the coins pay
// for them (one "autoplay: ..." line for each), closes any panel left open, waits for the
// showcase car to arrive and taps Play. In a level it waits for a step's button holder to
// settle, taps the tool button (or a decoration choice, or Skip where a decoration offers
// it), hands the step to the step player
// that knows the tool, and taps Next when the level offers it; when the complete panel opens
// it prints
//   autoplay: level N complete at T s, +C coins
// and plays the reward panels that follow (RewardChainPlayer) back to the menu, where the next
// car is waiting. Its first line tells what the save holds at the start (coins, owned tools,
// stickers and colours); every line that gains or spends says what it took and what it cost,
// read off the balance around the tap, so a whole run's lines add up to the save it ends
// with. It looks at the scene to decide where to press; it never calls a game
// operation.
//
// A run that starts in the gameplay scene plays that one level and asks the app to quit
// once its reward panels have started the way back to the menu, so the save on quit holds
// what the level paid. With a number of cars it ends once the last one's panels have brought
// it back to the menu:
//   autoplay: N cars complete at T s, coins C
#include <memory>
#include <string>
#include <vector>

#include "autoplay/PointerScript.hpp"
#include "autoplay/RewardChainPlayer.hpp"
#include "autoplay/StepPlayer.hpp"

namespace carspa {

class Button;
class MenuManager;

/// What a run plays.
struct AutoplayPlan {
    /// Levels to play in a row through the menu before the closing line and the quit;
    /// 0 plays on.
    int cars = 0;
    /// Play only the level the run starts in, and quit `quitAfterLeaving` seconds after its
    /// reward panels have started the way back to the menu.
    bool singleLevel = false;
};

class Autoplayer {
  public:
    explicit Autoplayer(World& world, AutoplayPlan plan = {});
    ~Autoplayer();
    /// The pointer for the coming frame; call once per frame before World::Update.
    PointerState Next();
    bool LevelCompleted() const { return completedAt_ >= 0; }
    int LevelsCompleted() const { return levelsCompleted_; }

    /// Seconds of game time after the way back to the menu starts before a single-level run
    /// asks the app to quit; below 0, never.
    float quitAfterLeaving = 0.5f;
    /// Seconds after the complete panel within which the reward panels must lead back.
    float rewardChainTimeout = 120.0f;

  private:
    PointerScript Main();
    PointerScript PlayStep(LevelManager& level, int step);
    PointerScript PlayMenu(MenuManager& menu);
    PointerScript TakeMenuRewards(MenuManager& menu);
    PointerScript UpgradeGarage(MenuManager& menu);
    PointerScript UnlockCollectionItem(MenuManager& menu);
    /// Taps a collection's coin unlock and prints what it gave and what it cost.
    PointerScript UnlockAndTell(Button& unlock);
    /// Taps a garage item's upgrade and prints its new level and what it cost.
    PointerScript UpgradeAndTell(Button& upgrade, int item);
    /// A glance, then a tap on `button` if it can still be pressed; a tap that takes something
    /// prints "autoplay: " + `taken`.
    PointerScript Look(Button& button, std::string taken = {});
    PointerScript LeaveLevel();
    PointerScript TapButton(Button& button);
    PointerScript WatchVideo();
    PointerScript AnswerConsent();
    IStepPlayer* PlayerFor(const ToolData& step);
    void WatchCompletion();
    /// The first pressable button of the scene whose click calls a method starting `prefix`.
    Button* FindButton(std::string_view prefix) const;

    World& world_;
    std::vector<std::unique_ptr<IStepPlayer>> players_;
    RewardChainPlayer rewards_;
    PointerScript main_;
    PointerScript video_;  ///< while the consent form or a rewarded video is on screen
    AutoplayPlan plan_;
    const void* watchedScene_ = nullptr;  // the GameManager whose completion is watched
    double completedAt_ = -1;
    double leftAt_ = -1;  // when the way back to the menu started
    int levelsCompleted_ = 0;
    int levelStartCoins_ = -1;  // the balance when the watched gameplay scene began
    bool toldPurse_ = false;
    int choiceSeed_ = 0;
};

}  // namespace carspa
