#include "autoplay/players/ToolPlayers.hpp"

#include "autoplay/players/FadeScrubPlayer.hpp"
#include "autoplay/players/PressHoldPlayer.hpp"

namespace carspa {

void RegisterToolPlayers(std::vector<std::unique_ptr<IStepPlayer>>& players) {
    players.push_back(std::make_unique<PressHoldPlayer>());
    players.push_back(std::make_unique<FadeScrubPlayer>());
}

}  // namespace carspa
