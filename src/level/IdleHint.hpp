#pragma once
// Help for a player who is stuck. When nothing has touched the screen for `idleSeconds`
// while a step waits for the player, it shows what to do: with a tray on offer, the tray's
// buttons pulse; with a tool landed, `Hand` (a pointing hand in the world) drags from the tool
// to where it is used, back and forth. Any touch stops the hint and starts the wait over; so
// does anything moving on its own (a tray sliding, a tool hopping, a change of view).
//
// Where a tool is used: the step's `Indicator` when it is a hint in the world, else the car.
#include <vector>

#include "core/Behaviour.hpp"

namespace carspa {

class LevelManager;

class IdleHint : public Behaviour {
  public:
    GameObject* Hand = nullptr;  ///< stored inactive; its fingertip is its pivot
    float idleSeconds = 3.0f;
    float pulseScale = 1.18f;  ///< a pulsing button grows to this
    float pulseTime = 0.4f;    ///< seconds per half pulse
    float dragTime = 0.9f;     ///< seconds per hand stroke

    enum class Shown { Nothing, Pulse, Hand };
    Shown showing() const { return shown_; }

    void Update() override;
    void OnDisable() override;
    static void reflect(TypeBuilder<IdleHint>& t);

  private:
    Shown Wanted(LevelManager& level) const;
    void StartPulse(LevelManager& level);
    void StartHand(LevelManager& level);
    void Stop();

    float idle_ = 0;
    Shown shown_ = Shown::Nothing;
    std::vector<GameObject*> pulsing_;
};

}  // namespace carspa
