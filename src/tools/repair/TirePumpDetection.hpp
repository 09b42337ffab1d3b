#pragma once
// The tyre pump's sensor: every contact with a tyre (tagged "Tyre") asks that tyre to be
// pumped; the tyre itself makes sure it is pumped only once.
#include "core/Behaviour.hpp"

namespace carspa {

class BasicDrag;

class TirePumpDetection : public Behaviour {
  public:
    BasicDrag* BD = nullptr;  ///< the pump (kept for the scene; the contact does not need it)

    void OnTriggerEnter2D(Collider2D& other) override;
    static void reflect(TypeBuilder<TirePumpDetection>& t);
};

}  // namespace carspa
