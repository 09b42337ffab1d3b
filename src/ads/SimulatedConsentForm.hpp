#pragma once
// The simulated consent service's form: shown as the game-drawn ConsentDialog; the player's
// answer is stored by the service and the dismissal reported through the main-thread queue.
#include "ads/ConsentSdk.hpp"

namespace carspa {

class SimulatedConsent;
class World;

class SimulatedConsentForm final : public IConsentForm {
  public:
    /// Both must outlive the form's show.
    SimulatedConsentForm(SimulatedConsent& service, World& world)
        : service_(service), world_(world) {}
    void Show(std::function<void(std::optional<AdError>)> dismissed) override;

  private:
    SimulatedConsent& service_;
    World& world_;
};

}  // namespace carspa
