#pragma once
// The autoplayer's hand after a level: the reward panels played as a player would. It claims
// the offered tool, spins the wheel when it opens, and waits for the tip jar: one that is not
// full goes back to the menu by itself, a full one is claimed (with the video it asks for)
// and its tips collected. It prints one line per reward taken:
//   autoplay: claimed tool 7
//   autoplay: wheel gave tool 12
//   autoplay: tip jar filled to 2/3
//   autoplay: tip jar paid 1000
// Like every player it reads the scene to decide where to press and never calls the game.
#include "autoplay/PointerScript.hpp"

namespace carspa {

class GameManager;

class RewardChainPlayer {
  public:
    explicit RewardChainPlayer(World& world) : world_(world) {}
    /// Plays from the complete panel until the way back to the menu has started.
    PointerScript Play();

  private:
    PointerScript ClaimTool(GameManager& gm);
    PointerScript SpinWheel(GameManager& gm);
    PointerScript TipJar(GameManager& gm);
    bool Leaving() const;

    World& world_;
};

}  // namespace carspa
