#pragma once
// The autoplayer's step players for the wash and repair steps (foam, rinse, refuelling, tyre
// pump, wires, branches, leaves, side brush), tried in the order they are added. Polishing and
// scraping are rubbing steps (their sensors carry a fade-to-clean detector) and are played by
// the rubbing player.
#include <memory>
#include <vector>

#include "autoplay/StepPlayer.hpp"

namespace carspa {

void RegisterWashRepairPlayers(std::vector<std::unique_ptr<IStepPlayer>>& players);

}  // namespace carspa
