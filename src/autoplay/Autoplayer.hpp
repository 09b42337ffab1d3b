#pragma once
// The built-in player behind --autoplay. It plays the level the way a person would, through
// the pointer only: waits for a step's button holder to settle, taps the tool button (or a
// decoration choice), hands the step to the step player that knows the tool, and taps Next
// when the level offers it. It looks at the scene to decide where to press; it never calls a
// game operation. When the level's complete panel opens it prints
//   autoplay: level N complete at T s
// then plays the reward panels (RewardChainPlayer) and asks the app to quit once the way back
// to the menu has started, so the save on quit holds what the level paid.
#include <memory>
#include <vector>

#include "autoplay/PointerScript.hpp"
#include "autoplay/RewardChainPlayer.hpp"
#include "autoplay/StepPlayer.hpp"

namespace carspa {

class Button;

class Autoplayer {
  public:
    explicit Autoplayer(World& world);
    ~Autoplayer();
    /// The pointer for the coming frame; call once per frame before World::Update.
    PointerState Next();
    bool LevelCompleted() const { return completedAt_ >= 0; }

    /// Seconds of game time after the way back to the menu starts before the app is asked to
    /// quit; below 0, never.
    float quitAfterLeaving = 0.5f;
    /// Seconds after the complete panel within which the reward panels must lead back.
    float rewardChainTimeout = 120.0f;

  private:
    PointerScript Main();
    PointerScript PlayStep(LevelManager& level, int step);
    PointerScript TapButton(Button& button);
    PointerScript WatchVideo();
    IStepPlayer* PlayerFor(const ToolData& step);
    void WatchCompletion();

    World& world_;
    std::vector<std::unique_ptr<IStepPlayer>> players_;
    RewardChainPlayer rewards_;
    PointerScript main_;
    PointerScript video_;  ///< while a rewarded video is on screen
    double completedAt_ = -1;
    double leftAt_ = -1;
    int choiceSeed_ = 0;
};

}  // namespace carspa
