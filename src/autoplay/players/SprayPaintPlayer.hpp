#pragma once
// Plays a painting step: picks up the paint gun and sprays the new coat in rows with the
// nozzle, then the patches the rows missed, until the step is done.
#include "autoplay/StepPlayer.hpp"

namespace carspa {

class SprayPaintPlayer : public IStepPlayer {
  public:
    std::string_view Name() const override { return "spray paint"; }
    bool Handles(const ToolData& step, World& world) const override;
    PointerScript Play(const ToolData& step, LevelManager& level, World& world) override;
};

}  // namespace carspa
