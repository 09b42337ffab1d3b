#pragma once
// Plays a press-and-hold step: waits for the hands to arrive, then presses the surface and
// holds until it has fully faded in.
#include "autoplay/StepPlayer.hpp"

namespace carspa {

class PressHoldPlayer : public IStepPlayer {
  public:
    std::string_view Name() const override { return "press and hold"; }
    bool Handles(const ToolData& step, World& world) const override;
    PointerScript Play(const ToolData& step, LevelManager& level, World& world) override;
};

}  // namespace carspa
