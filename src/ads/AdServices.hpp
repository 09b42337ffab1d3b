#pragma once
// The outside services behind the ad and analytics code: the mediation SDK, the second ad
// network with its consent service, the second analytics SDK and the attribution SDK. The app
// installs the simulated ones for the run (SimulatedAdNetworks); tests install their own. A
// service left null is treated as a call that failed: the caller skips it. The first analytics
// SDK is reached through AnalyticsService.
namespace carspa {

class IMediationSdk;
class ISecondNetworkSdk;
class IConsentInformation;
class ISecondAnalyticsSdk;
class IAttributionSdk;

struct AdServices {
    IMediationSdk* mediation = nullptr;
    ISecondNetworkSdk* secondNetwork = nullptr;
    IConsentInformation* consent = nullptr;
    ISecondAnalyticsSdk* secondAnalytics = nullptr;
    IAttributionSdk* attribution = nullptr;

    /// The installed set (all null until something is installed). Not owned.
    static const AdServices& Get();
    static void Install(const AdServices& services);
};

}  // namespace carspa
