#pragma once
// The second network's consent service, simulated in-process. The player's region decides
// whether consent is required (`--ads region=eea`); a request's debug geography counts only
// on a test device (one whose id is in the request's test-device list), as with the real
// service. The answer is stored in the preference store under the service's own keys, so the
// form is required once per device. Answers come through the main-thread queue; the form is
// drawn by the game (ConsentDialog).
#include <memory>
#include <string_view>

#include "ads/AdNetworkSettings.hpp"
#include "ads/ConsentSdk.hpp"

namespace carspa {

class World;

class SimulatedConsent final : public IConsentInformation {
  public:
    /// This device's hashed id, as the service reports it for test-device lists.
    static constexpr std::string_view kDeviceHashedId = "CARSPA0DESKTOP0SIMULATED0DEVICE0";
    /// The service's own stored answer: "1" per purpose consented to, "0" refused.
    static constexpr std::string_view kPurposeConsentsKey = "IABTCF_PurposeConsents";
    static constexpr std::string_view kGdprAppliesKey = "IABTCF_gdprApplies";
    static constexpr double kAnswerSeconds = 0.2;

    explicit SimulatedConsent(const AdNetworkSettings& settings) : eea_(settings.eea) {}
    void Attach(World* world) { world_ = world; }

    void Update(const ConsentRequestParameters& request,
                std::function<void(std::optional<AdError>)> done) override;
    bool IsConsentFormAvailable() const override { return applies_; }
    ConsentStatus GetConsentStatus() const override;
    void LoadForm(FormLoaded done) override;

    /// The player answered the form.
    void StoreAnswer(bool consented);

  private:
    bool eea_ = false;
    bool applies_ = false;
    bool updated_ = false;
    World* world_ = nullptr;
};

}  // namespace carspa
