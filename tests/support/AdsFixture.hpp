#pragma once
// The ad service on the virtual clock: the shipped service objects over the simulated SDKs,
// with recording analytics, second analytics and attribution, and a requester whose reward
// method counts.
#include <gtest/gtest.h>

#include <memory>

#include "ads/AdRuntime.hpp"
#include "ads/AdServices.hpp"
#include "ads/AdsManager.hpp"
#include "ads/RewardedVideoOverlay.hpp"
#include "ads/RewardedVideoRequest.hpp"
#include "ads/SecondaryAds.hpp"
#include "ads/SimulatedConsent.hpp"
#include "ads/SimulatedMediationSdk.hpp"
#include "ads/SimulatedSecondNetworkSdk.hpp"
#include "core/World.hpp"
#include "game/GameTypes.hpp"
#include "persistence/PrefKeys.hpp"
#include "render/AudioOutput.hpp"
#include "render/Button.hpp"
#include "render/RecordingAudioBackend.hpp"

namespace carspa::test {

/// Something that pays for a video: its reward method counts.
class Requester : public Behaviour {
  public:
    int rewards = 0;
    void Reward() { ++rewards; }
    void Ask() { RequestRewardedVideo(*this, &Requester::Reward); }
};

class AdsFixture : public ::testing::Test {
  protected:
    /// 1 s loads that always fill, 5 s videos; tests change the networks before Start().
    AdNetworkSettings settings = [] {
        AdNetworkSettings s;
        s.latency = 1;
        return s;
    }();
    std::unique_ptr<SimulatedMediationSdk> max;
    std::unique_ptr<SimulatedSecondNetworkSdk> second;
    std::unique_ptr<SimulatedConsent> consent;
    RecordingAnalytics analytics;
    RecordingSecondAnalytics secondAnalytics;
    RecordingAttribution attribution;
    RecordingAudioBackend audio;
    std::unique_ptr<World> world;

    void SetUp() override {
        RegisterGameTypes();
        AudioOutput::SetBackend(&audio);
        max = std::make_unique<SimulatedMediationSdk>(settings);
        second = std::make_unique<SimulatedSecondNetworkSdk>(settings);
        world = std::make_unique<World>();
        world->SetPrefs(&prefs);
    }
    void TearDown() override {
        world.reset();
        AdServices::Install({});
        AnalyticsService::Install(nullptr);
        AudioOutput::SetBackend(nullptr);
    }

    /// Device memory, then the service objects; the SDKs answer through this world's frames.
    void Start(int memoryMB = 4096) {
        max->Network().settings = settings;
        second->Network().settings = settings;
        max->Network().Attach(world.get());
        second->Network().Attach(world.get());
        consent = std::make_unique<SimulatedConsent>(settings);
        consent->Attach(world.get());
        AnalyticsService::Install(&analytics);
        AdServices::Install(
            {max.get(), second.get(), consent.get(), &secondAnalytics, &attribution});
        fakeDevice.ramMB = memoryMB;
        world->SetDevice(&fakeDevice);
        AdRuntime::CreateServiceObjects(*world);
    }

    Requester& NewRequester(const char* name = "Offer") {
        return world->CreateObject(name).AddComponent<Requester>();
    }
    void Run(float seconds) { world->Advance(seconds); }
    /// Steps until the video on screen has played out (at most `limit` seconds).
    void WatchToEnd(float limit = 10) {
        for (float t = 0; t < limit; t += 1.0f / 60) {
            RewardedVideoOverlay* o = RewardedVideoOverlay::Current();
            if (!o || o->Finished()) break;
            world->Step(1.0f / 60);
        }
    }
    void CloseVideo() {
        ASSERT_NE(RewardedVideoOverlay::Current(), nullptr);
        RewardedVideoOverlay::Current()->CloseButton().Click();
    }
    int Loads(SimulatedMediationSdk& s) { return s.Network().LoadsStarted(); }
    int Loads(SimulatedSecondNetworkSdk& s) { return s.Network().LoadsStarted(); }

    FakeDevice fakeDevice;
    /// The device's store: it outlives a world, so a test can start the app again on it.
    MemoryPrefs prefs;
    /// A new run of the app on the same device and store.
    void Restart() {
        world.reset();
        AdServices::Install({});
        max = std::make_unique<SimulatedMediationSdk>(settings);
        second = std::make_unique<SimulatedSecondNetworkSdk>(settings);
        world = std::make_unique<World>();
        world->SetPrefs(&prefs);
    }
};

}  // namespace carspa::test
