/*
 * Asks the analytics SDK on Awake whether its dependencies are available and, once a good answer
 * arrives, enables collection and sets the sign-up property. Any other answer is logged and
 * changes nothing in the SDK.
 */
#include "ads/SecondaryAnalytics.hpp"

#include "ads/AdServices.hpp"
#include "ads/SdkCall.hpp"
#include "core/OwnedCallback.hpp"

namespace carspa {

void SecondaryAnalytics::Awake() {
    SdkCall("Checking the second analytics SDK", [&] {
        ISecondAnalyticsSdk* sdk = AdServices::Get().secondAnalytics;
        if (!sdk) throw std::runtime_error("no second analytics SDK");
        sdk->CheckAndFixDependenciesAsync(
            OwnedCallback<void(DependencyStatus)>(*this, [this](DependencyStatus status) {
                // Until this answer the field reads UnavailableOther, the same as a real failure
                // of that kind.
                dependencyStatus = status;
                // Looked up again because the answer comes later, when the service may no longer
                // be set.
                ISecondAnalyticsSdk* s = AdServices::Get().secondAnalytics;
                if (!s) return;
                if (status == DependencyStatus::Available) {
                    Log::Info("Enabling data collection.");
                    s->SetAnalyticsCollectionEnabled(true);
                    Log::Info("Set user properties.");
                    s->SetUserProperty(kUserPropertySignUpMethod, "Google");
                } else {
                    Log::Error("Could not resolve all analytics dependencies: " +
                               std::string(DependencyStatusName(status)));
                }
            }));
    });
}

}  // namespace carspa
