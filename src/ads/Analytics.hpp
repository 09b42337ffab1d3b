#pragma once
// Starts the analytics SDK once per run, on an object that survives scene loads.
#include "core/Behaviour.hpp"

namespace carspa {

class Analytics : public Behaviour {
  public:
    /// The first one created; null after it goes.
    static Analytics* inst;

    void Awake() override;
    void OnDestroy() override;

    static void reflect(TypeBuilder<Analytics>& t) { t.Base<Behaviour>(); }
};

}  // namespace carspa
