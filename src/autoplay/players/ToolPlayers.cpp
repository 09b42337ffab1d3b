/*
 * Appends four step players to the caller's list, press-and-hold first and canvas rubbing last,
 * behind any entries already there, so their order here decides which is tried first.
 */
#include "autoplay/players/ToolPlayers.hpp"

#include "autoplay/players/CanvasRubPlayer.hpp"
#include "autoplay/players/FadeScrubPlayer.hpp"
#include "autoplay/players/PressHoldPlayer.hpp"
#include "autoplay/players/SprayPaintPlayer.hpp"

namespace carspa {

void RegisterToolPlayers(std::vector<std::unique_ptr<IStepPlayer>>& players) {
    players.push_back(std::make_unique<PressHoldPlayer>());
    players.push_back(std::make_unique<FadeScrubPlayer>());
    players.push_back(std::make_unique<SprayPaintPlayer>());
    players.push_back(std::make_unique<CanvasRubPlayer>());
}

}  // namespace carspa
