#pragma once
// Plays a free-draw step with a drawing tool (the dryer over the wet car): rubs the canvas in
// rows with the tool's tip, then the spots still unlike the finished look, until it is done.
#include "autoplay/StepPlayer.hpp"

namespace carspa {

class CanvasRubPlayer : public IStepPlayer {
  public:
    std::string_view Name() const override { return "canvas rub"; }
    bool Handles(const ToolData& step, World& world) const override;
    PointerScript Play(const ToolData& step, LevelManager& level, World& world) override;
};

}  // namespace carspa
