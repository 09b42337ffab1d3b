#pragma once
// The built-in player behind --autoplay. It plays the level the way a person would, through
// the pointer only: waits for a step's button holder to settle, taps the tool button (or a
// decoration choice), hands the step to the step player that knows the tool, and taps Next
// when the level offers it. It looks at the scene to decide where to press; it never calls a
// game operation. When the level's complete panel opens it prints
//   autoplay: level N complete at T s
// and asks the app to quit a few seconds later.
#include <memory>
#include <vector>

#include "autoplay/PointerScript.hpp"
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

    /// Seconds of game time after the complete panel opens before the app is asked to quit.
    float quitAfterComplete = 3.0f;

private:
    PointerScript Main();
    PointerScript PlayStep(LevelManager& level, int step);
    PointerScript TapButton(Button& button);
    PointerScript WatchVideo();
    IStepPlayer* PlayerFor(const ToolData& step);
    void WatchCompletion();

    World& world_;
    std::vector<std::unique_ptr<IStepPlayer>> players_;
    PointerScript main_;
    PointerScript video_;  ///< while a rewarded video is on screen
    double completedAt_ = -1;
    int choiceSeed_ = 0;
};

}  // namespace carspa
