#pragma once
// Plays a rubbing step: picks up the drag tool whose sensor cleans fade-to-clean surfaces,
// carries the sensor to each surface still dirty and keeps it circling there until that
// surface is clean (a resting tool does not clean), then lets go.
#include "autoplay/StepPlayer.hpp"

namespace carspa {

class FadeScrubPlayer : public IStepPlayer {
  public:
    std::string_view Name() const override { return "scrub"; }
    bool Handles(const ToolData& step, World& world) const override;
    PointerScript Play(const ToolData& step, LevelManager& level, World& world) override;
};

}  // namespace carspa
