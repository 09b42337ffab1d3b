#pragma once
// Starts the second analytics SDK: checks its dependencies (the answer comes later), then
// switches data collection on and sets the sign-up method.
#include "ads/SecondAnalyticsSdk.hpp"
#include "core/Behaviour.hpp"

namespace carspa {

class SecondaryAnalytics : public Behaviour {
  public:
    DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;

    void Awake() override;

    static void reflect(TypeBuilder<SecondaryAnalytics>& t) { t.Base<Behaviour>(); }
};

}  // namespace carspa
