#pragma once
// The autoplayer's step players for the game's tools, tried in the order they are added.
#include <memory>
#include <vector>

#include "autoplay/StepPlayer.hpp"

namespace carspa {

void RegisterToolPlayers(std::vector<std::unique_ptr<IStepPlayer>>& players);

}  // namespace carspa
