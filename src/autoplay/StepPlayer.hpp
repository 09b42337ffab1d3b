#pragma once
// How the autoplayer works one kind of step. The autoplayer offers each step's tool (the
// object the step brings out) to the registered players in order; the first that `Handles`
// it plays the step through the pointer only — it may look at the scene to decide where to
// press, never call game operations. Players for new tool kinds are added in
// Autoplayer::RegisterPlayers.
#include <string_view>

#include "autoplay/PointerScript.hpp"

namespace carspa {

class LevelManager;
struct ToolData;

class IStepPlayer {
  public:
    virtual ~IStepPlayer() = default;
    virtual std::string_view Name() const = 0;
    /// True when this player knows how to work `step` (usually: the tool has a certain component).
    virtual bool Handles(const ToolData& step, World& world) const = 0;
    /// Works the step until it is done. The autoplayer stops pulling states as soon as the
    /// level reports the step finished, and gives up on a script that runs 60 s of game time.
    virtual PointerScript Play(const ToolData& step, LevelManager& level, World& world) = 0;
};

}  // namespace carspa
