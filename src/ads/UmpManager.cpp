/*
 * Runs the consent flow as a chain of callbacks: Awake requests an update, its answer calls
 * LoadForm when a form is available, and LoadForm shows the form only while consent is required.
 * Dismissing the form calls LoadForm again, so the cycle ends when a loaded form finds another
 * status, or at the first error.
 */
#include "ads/UmpManager.hpp"

#include "ads/AdServices.hpp"
#include "ads/SdkCall.hpp"
#include "core/OwnedCallback.hpp"

namespace carspa {

namespace {

// Looks the service up on each call and throws when there is none, so callers can use the
// reference without a null check.
IConsentInformation& Consent() {
    IConsentInformation* c = AdServices::Get().consent;
    if (!c) throw std::runtime_error("no consent service");
    return *c;
}

}  // namespace

void UmpManager::Awake() {
    ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = false;
    request.debugSettings.debugGeography = DebugGeography::EEA;
    request.debugSettings.testDeviceHashedIds.push_back("");
    if (isTestMode) request.debugSettings.testDeviceHashedIds.push_back(testDeviceHashedId);
    SdkCall("Updating the consent information", [&] {
        Consent().Update(request, OwnedCallback<void(std::optional<AdError>)>(
                                      *this, [this](std::optional<AdError> error) {
                                          if (error) {
                                              Log::Error("Consent information update failed: " +
                                                         error->ToString());
                                              return;
                                          }
                                          if (Consent().IsConsentFormAvailable()) LoadForm();
                                      }));
    });
}

void UmpManager::LoadForm() {
    SdkCall("Loading the consent form", [&] {
        Consent().LoadForm(
            OwnedCallback<void(std::shared_ptr<IConsentForm>, std::optional<AdError>)>(
                *this, [this](std::shared_ptr<IConsentForm> form, std::optional<AdError> error) {
                    // A missing form counts as a failure even when no error came with it; the log
                    // then says "no form".
                    if (error || !form) {
                        Log::Error("Consent form failed to load: " +
                                   (error ? error->ToString() : std::string("no form")));
                        return;
                    }
                    // Kept before the status check, so the newest form is held even when it is not
                    // shown.
                    _consentForm = form;
                    if (Consent().GetConsentStatus() != ConsentStatus::Required) return;
                    form->Show(OwnedCallback<void(std::optional<AdError>)>(
                        *this, [this](std::optional<AdError> dismissError) {
                            if (dismissError) {
                                Log::Error("Consent form failed: " + dismissError->ToString());
                                return;
                            }
                            // If the status is still Required after this dismissal, the next form
                            // is shown as soon as it loads.
                            LoadForm();
                        }));
                }));
    });
}

}  // namespace carspa
