#pragma once
// The fuel nozzle's sensor: the first contact with the filler (tagged "Fuel") starts the
// refuelling, once per level.
#include "core/Behaviour.hpp"

namespace carspa {

class BasicDrag;

class FuelDetection : public Behaviour {
  public:
    BasicDrag* BD = nullptr;  ///< the nozzle (kept for the scene; the contact does not need it)
    bool fuelingComplete = false;

    void Awake() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    static void reflect(TypeBuilder<FuelDetection>& t);
};

}  // namespace carspa
