#pragma once
// The outside services of one run, simulated in-process: the mediation SDK, the second ad
// network and its consent service, the analytics, second analytics and attribution SDKs writing to
// analytics.jsonl. It installs them (AdServices, AnalyticsService) for as long as it lives and
// creates the ad and analytics service objects, which survive scene loads. Make it before the World
// and let it outlive it: the world's objects talk to these services until they are destroyed.
#include <memory>
#include <string>

#include "ads/AdNetworkSettings.hpp"
#include "ads/AnalyticsSdk.hpp"
#include "ads/AttributionSdk.hpp"
#include "ads/EventJournal.hpp"
#include "ads/SecondAnalyticsSdk.hpp"
#include "ads/SimulatedConsent.hpp"
#include "ads/SimulatedMediationSdk.hpp"
#include "ads/SimulatedSecondNetworkSdk.hpp"

namespace carspa {

class GameObject;
class World;

class AdRuntime {
  public:
    /// `journalPath` empty: events go to the log only.
    AdRuntime(const AdNetworkSettings& settings, const std::string& journalPath);
    ~AdRuntime();
    AdRuntime(const AdRuntime&) = delete;
    AdRuntime& operator=(const AdRuntime&) = delete;

    /// Binds the services to `world` (its frames deliver their notices, its clock stamps the
    /// journal) and creates the service objects there.
    void Start(World& world);

    /// The persistent objects of the ad and analytics services ("AdsManager" with AdsIds,
    /// AdsManager, SecondaryAds and UmpManager; "Analytics" with Analytics and
    /// SecondaryAnalytics), set as the shipped game sets them. Returns the ad service's object.
    static GameObject& CreateServiceObjects(World& world);

    SimulatedMediationSdk mediation;
    SimulatedSecondNetworkSdk secondNetwork;
    SimulatedConsent consent;

  private:
    EventJournal journal_;
    JsonLinesAnalytics analytics_;
    JsonLinesAttribution attribution_;
    std::unique_ptr<JsonLinesSecondAnalytics> secondAnalytics_;
};

}  // namespace carspa
