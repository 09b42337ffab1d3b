#pragma once
// On the wheel pointer's tip: every segment area the tip enters hands its reward to the
// wheel, so the last one entered before the wheel stops is the prize.
#include "core/Behaviour.hpp"

namespace carspa {

class SpinWheelManager;

class DetectReward : public Behaviour {
  public:
    SpinWheelManager* SPW = nullptr;

    void OnTriggerEnter2D(Collider2D& other) override;
    static void reflect(TypeBuilder<DetectReward>& t);
};

}  // namespace carspa
