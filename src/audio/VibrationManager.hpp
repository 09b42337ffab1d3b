#pragma once
// The scene's haptics service: turns the game's haptic requests into presets and honours
// the player's haptics switch. One per scene; the one created last is `instance`.
#include "core/Behaviour.hpp"

namespace carspa {

class VibrationManager : public Behaviour {
  public:
    static VibrationManager* instance;

    /// True while a haptic pulse or a timed vibration runs; shared by both.
    bool playVibration = false;

    /// The haptic pulse: two heavy taps 0.5 s apart; calls during the pulse are dropped.
    void SingleVibration();
    void SoftImpact();
    void HeavyImpact();
    void Failure();
    void LightImpact();
    void MediumImpact();
    void RigidImpact();
    void Selection();
    void None();
    void Success();
    void Warning();
    /// Heavy taps every 0.2 s for `duration` seconds after `startDelay` seconds.
    void PlayVibration(float duration, float startDelay);
    /// Ends a running PlayVibration (and any pulse) at its next check.
    void StopVibrating();

    void Awake() override;
    void OnDestroy() override;

    static void reflect(TypeBuilder<VibrationManager>& t);

  private:
    void Preset(int type);
    Routine Pulse();
    Routine Vibrate(float startDelay);
};

}  // namespace carspa
