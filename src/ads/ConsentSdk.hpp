#pragma once
// The second network's consent service as the game sees it: update the consent information
// for a request, whether a form is available, load it, the consent status, show the form.
// Answers run on the main thread at the start of a frame. The desktop build simulates it
// (SimulatedConsent), with the form drawn by the game (ConsentDialog).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/SecondNetworkSdk.hpp"

namespace carspa {

enum class DebugGeography { Disabled, EEA, NotEEA };
enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings debugSettings;
};

class IConsentForm {
  public:
    virtual ~IConsentForm() = default;
    /// Shows the form; `dismissed` runs when the player has answered (or with the error).
    virtual void Show(std::function<void(std::optional<AdError>)> dismissed) = 0;
};

class IConsentInformation {
  public:
    virtual ~IConsentInformation() = default;
    virtual void Update(const ConsentRequestParameters& request,
                        std::function<void(std::optional<AdError>)> done) = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    virtual ConsentStatus GetConsentStatus() const = 0;
    using FormLoaded = std::function<void(std::shared_ptr<IConsentForm>, std::optional<AdError>)>;
    virtual void LoadForm(FormLoaded done) = 0;
};

}  // namespace carspa
