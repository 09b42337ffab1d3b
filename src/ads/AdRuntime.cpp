/*
 * Owns the simulated services of a run and connects them to a World. The constructor only builds
 * them; Start attaches them to the world, installs them globally and then creates the components
 * that look them up. The destructor takes the global pointers back out.
 */
#include "ads/AdRuntime.hpp"

#include "ads/AdServices.hpp"
#include "ads/AdsIds.hpp"
#include "ads/AdsManager.hpp"
#include "ads/Analytics.hpp"
#include "ads/SecondaryAds.hpp"
#include "ads/SecondaryAnalytics.hpp"
#include "ads/UmpManager.hpp"
#include "core/GameObject.hpp"
#include "core/World.hpp"

namespace carspa {

namespace {
// The shipped scene settings of the ad service.
constexpr const char* kMaxSdkKey = "carspa-simulated-max-sdk-key";
constexpr const char* kRewardedUnit = "carspa_rewarded_android";
constexpr const char* kSecondNetworkRewardedUnit = "ca-app-pub-carspa/rewarded";
}  // namespace

// analytics_ and attribution_ are built from journal_, so it must stay declared before them in the
// class.
AdRuntime::AdRuntime(const AdNetworkSettings& settings, const std::string& journalPath)
    : mediation(settings),
      secondNetwork(settings),
      consent(settings),
      journal_(journalPath),
      analytics_(journal_),
      attribution_(journal_) {}

// The installed pointers refer to members of this object, so they are withdrawn before those
// members are destroyed.
AdRuntime::~AdRuntime() {
    AdServices::Install({});
    AnalyticsService::Install(nullptr);
}

void AdRuntime::Start(World& world) {
    mediation.Network().Attach(&world);
    secondNetwork.Network().Attach(&world);
    consent.Attach(&world);
    // The clock holds the world by reference and reads its time at each call, so the journal must
    // not ask for the time once the world is gone.
    journal_.SetClock([&world] { return world.time().time; });
    secondAnalytics_ = std::make_unique<JsonLinesSecondAnalytics>(journal_, world.MainThread());
    AnalyticsService::Install(&analytics_);
    // Installed before the service objects exist, because their components fetch the services
    // through these globals.
    AdServices::Install(
        {&mediation, &secondNetwork, &consent, secondAnalytics_.get(), &attribution_});
    CreateServiceObjects(world);
}

GameObject& AdRuntime::CreateServiceObjects(World& world) {
    GameObject& ads = world.CreateObject("AdsManager");
    ads.AddComponent<AdsIds>();
    auto& manager = ads.AddComponent<AdsManager>();
    // Setting the ids after AddComponent is in time: AdsManager first reads them in LoadAds, which
    // Awake delays by kStartDelay.
    manager.maxSdkKey = kMaxSdkKey;
    manager.RewardedAdUnitId_Android = kRewardedUnit;
    auto& secondary = ads.AddComponent<SecondaryAds>();
    secondary.rewardID = kSecondNetworkRewardedUnit;
    ads.AddComponent<UmpManager>().testDeviceHashedId =
        std::string(SimulatedConsent::kDeviceHashedId);
    world.DontDestroyOnLoad(ads);
    GameObject& analytics = world.CreateObject("Analytics");
    analytics.AddComponent<Analytics>();
    analytics.AddComponent<SecondaryAnalytics>();
    world.DontDestroyOnLoad(analytics);
    return ads;
}

}  // namespace carspa
