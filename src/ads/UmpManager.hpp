#pragma once
// Asks for ad consent when the app starts: updates the consent information (simulated
// geography EEA on test devices), and when a form is available loads it and shows it while
// consent is required; after the form is dismissed it loads the next one. Errors are logged and
// end the flow. Ads start independently of consent. On the ad service's object.
#include <memory>
#include <string>

#include "ads/ConsentSdk.hpp"
#include "core/Behaviour.hpp"

namespace carspa {

class UmpManager : public Behaviour {
  public:
    bool isTestMode = false;
    /// The test device added to the request in test mode.
    std::string testDeviceHashedId;
    std::shared_ptr<IConsentForm> _consentForm;

    void LoadForm();

    void Awake() override;

    static void reflect(TypeBuilder<UmpManager>& t) {
        t.Base<Behaviour>()
            .Field("isTestMode", &UmpManager::isTestMode)
            .Field("testDeviceHashedId", &UmpManager::testDeviceHashedId)
            .Method("LoadForm", &UmpManager::LoadForm);
    }
};

}  // namespace carspa
