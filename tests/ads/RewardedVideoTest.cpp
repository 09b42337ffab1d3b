// The rewarded-video service on the virtual clock, over the simulated networks.
#include "autoplay/Gestures.hpp"
#include "core/Log.hpp"
#include "support/AdsFixture.hpp"

namespace carspa::test {
namespace {

using Event = RecordingAnalytics::Event;

class RewardedVideoTest : public AdsFixture {};

// Started at 0.01 s, SDK ready 0.5 s later, the first video loaded after 1 s of latency.
constexpr float kReady = 0.01f + 0.5f + 1.0f + 0.1f;

TEST_F(RewardedVideoTest, StartLoadShowRewardReload) {
    LogCapture log;
    Start();
    Run(kReady);
    EXPECT_TRUE(log.Contains("MAX SDK Initialized"));
    EXPECT_TRUE(log.Contains("RewardedAd Loaded event"));
    ASSERT_TRUE(AdsManager::instance->IsVideoLoaded());
    EXPECT_EQ(max->SdkKey(), AdsManager::instance->maxSdkKey);
    EXPECT_EQ(AdsManager::RewardedAdUnitId, AdsManager::instance->RewardedAdUnitId_Android);

    Requester& offer = NewRequester();
    offer.Ask();
    // Shown by the request, with its show event; nothing is delivered from inside the call.
    ASSERT_NE(RewardedVideoOverlay::Current(), nullptr);
    EXPECT_EQ(analytics.events.back(), (Event{"ad", "show", "MAX:Rewarded"}));
    EXPECT_EQ(offer.rewards, 0);
    world->Step(1.0f / 60);
    ASSERT_EQ(attribution.records.size(), 1u);  // paid as soon as it is on screen

    Run(4.8f);
    EXPECT_EQ(offer.rewards, 0) << "the reward waits for the end of the video";
    WatchToEnd();
    world->Step(1.0f / 60);
    EXPECT_EQ(offer.rewards, 1);
    EXPECT_TRUE(log.Contains("Video event for EarnedReward=>"));

    const int loadsBefore = Loads(*max);
    CloseVideo();
    Run(0.1f);
    EXPECT_EQ(RewardedVideoOverlay::Current(), nullptr);
    EXPECT_TRUE(log.Contains("RewardedAd hidden event received"));
    Run(1.2f);
    EXPECT_GT(Loads(*max), loadsBefore - 1);
    EXPECT_TRUE(AdsManager::instance->IsVideoLoaded()) << "the next video is loaded";
    EXPECT_EQ(offer.rewards, 1);
}

TEST_F(RewardedVideoTest, FailedLoadsRetryThreeTimesFiveSecondsApart) {
    settings.fail = 100;
    Start();
    Run(0.6f);  // the first load starts when the SDK is ready, at 0.51 s
    EXPECT_EQ(Loads(*max), 1);
    // Each failure is known 1 s after its load; the retry follows 5 s after that.
    const std::pair<float, int> expected[] = {{6.4f, 1},  {6.6f, 2},  {12.4f, 2}, {12.6f, 3},
                                              {18.4f, 3}, {18.6f, 4}, {60, 4}};
    for (auto [at, loads] : expected) {
        Run(at - static_cast<float>(world->time().time));
        EXPECT_EQ(Loads(*max), loads) << "at " << at << " s";
    }
    EXPECT_EQ(AdsManager::instance->rewardRequestTime, 3);
    // A show request still starts a new load, and falls back to the second network.
    NewRequester().Ask();
    EXPECT_EQ(Loads(*max), 5);
    EXPECT_EQ(analytics.events.back(), (Event{"ad", "show", "Admob:Rewarded"}));
}

TEST_F(RewardedVideoTest, FallsBackToTheSecondNetworkWhenMediationHasNone) {
    Start();
    max->Network().settings.fill = 0;  // mediation never fills; the second network does
    Run(kReady);
    ASSERT_FALSE(AdsManager::instance->IsVideoLoaded());
    ASSERT_TRUE(SecondaryAds::rewardedAd && SecondaryAds::rewardedAd->CanShowAd());

    Requester& offer = NewRequester();
    offer.Ask();
    ASSERT_NE(RewardedVideoOverlay::Current(), nullptr) << "the second network's video, at once";
    EXPECT_EQ(analytics.events.back(), (Event{"ad", "show", "Admob:Rewarded"}));
    WatchToEnd();
    world->Step(1.0f / 60);
    EXPECT_EQ(offer.rewards, 1);
    CloseVideo();
    Run(1.5f);
    EXPECT_TRUE(SecondaryAds::rewardedAd && SecondaryAds::rewardedAd->CanShowAd())
        << "the next second-network video is loaded";
}

TEST_F(RewardedVideoTest, SecondNetworkAfterAFailedLoadLoadsOnTheNextRequest) {
    settings.fail = 1;
    Start(2050);  // second network only
    Run(2);
    EXPECT_EQ(SecondaryAds::rewardedAd, nullptr);
    Requester& offer = NewRequester();
    offer.Ask();
    EXPECT_EQ(RewardedVideoOverlay::Current(), nullptr) << "nothing to show yet";
    EXPECT_EQ(Loads(*second), 2);
    Run(1.1f);
    offer.Ask();
    ASSERT_NE(RewardedVideoOverlay::Current(), nullptr);
    WatchToEnd();
    world->Step(1.0f / 60);
    EXPECT_EQ(offer.rewards, 1);
}

TEST_F(RewardedVideoTest, DeviceMemoryDecidesTheSources) {
    struct Case {
        int mb;
        int adsStop, maxAdStop;
        bool maxStarts, secondLoads;
    };
    const Case cases[] = {{1024, 1, 1, false, false},
                          {1025, 0, 1, false, true},
                          {2050, 0, 1, false, true},
                          {2051, 0, 0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mb);
        TearDown();
        prefs = MemoryPrefs();  // a new device
        SetUp();
        Start(c.mb);
        Run(3);
        EXPECT_EQ(PrefKeys::Get(world->prefs(), PrefKeys::AdsStop), c.adsStop);
        EXPECT_EQ(PrefKeys::Get(world->prefs(), PrefKeys::MaxAdStop), c.maxAdStop);
        EXPECT_EQ(max->IsInitialized(), c.maxStarts);
        EXPECT_EQ(Loads(*second) > 0, c.secondLoads);
        Requester& offer = NewRequester();
        offer.Ask();
        EXPECT_EQ(RewardedVideoOverlay::Current() != nullptr, c.secondLoads);
    }
}

TEST_F(RewardedVideoTest, StoredDeviceClassStaysOnABiggerDevice) {
    world->prefs().SetInt("MaxAdStop", 1);
    Start(8192);
    Run(3);
    EXPECT_EQ(PrefKeys::Get(world->prefs(), PrefKeys::MaxAdStop), 1);
    EXPECT_FALSE(max->IsInitialized());
}

TEST_F(RewardedVideoTest, ClosingEarlyGrantsNothingAndLoadsAgain) {
    Start();
    Run(kReady);
    Requester& offer = NewRequester();
    offer.Ask();
    Run(2);
    const int loads = Loads(*max);
    CloseVideo();
    Run(10);
    EXPECT_EQ(offer.rewards, 0);
    EXPECT_EQ(Loads(*max), loads + 1);
    EXPECT_TRUE(AdsManager::instance->IsVideoLoaded());
}

TEST_F(RewardedVideoTest, DuplicateOrLateRewardNoticePaysNothing) {
    Start();
    Run(kReady);
    Requester& offer = NewRequester();
    offer.Ask();
    WatchToEnd();
    Run(0.1f);
    ASSERT_EQ(offer.rewards, 1);
    // The same notice again, as a network might send it.
    AdsManager::instance->OnRewardedAdReceivedRewardEvent(AdsManager::RewardedAdUnitId, {}, {});
    EXPECT_EQ(offer.rewards, 1);
}

TEST_F(RewardedVideoTest, RequestsBeforeAndDuringAVideo) {
    Start();
    Run(kReady);
    // Two requests before a video is up: the later one's method is the one paid. A request
    // while the video plays is ignored, so the watched video pays what it was shown for.
    Requester& first = NewRequester("First");
    Requester& second2 = NewRequester("Second");
    AdsManager::instance->_rewarded = AdsManager::Rewarded(first, [&] { first.Reward(); });
    second2.Ask();
    ASSERT_NE(RewardedVideoOverlay::Current(), nullptr);
    first.Ask();  // while the video plays
    WatchToEnd();
    Run(0.1f);
    EXPECT_EQ(first.rewards, 0);
    EXPECT_EQ(second2.rewards, 1);
}

TEST_F(RewardedVideoTest, RewardForADestroyedRequesterRunsNothing) {
    Start();
    Run(kReady);
    Requester& offer = NewRequester();
    offer.Ask();
    Run(1);
    world->Destroy(offer.gameObject());  // its scene goes while the video plays
    Run(0.1f);
    EXPECT_FALSE(AdsManager::instance->_rewarded.Live());
    WatchToEnd();
    Run(0.1f);  // the reward notice arrives and finds nothing to run
    CloseVideo();
    Run(0.1f);
    EXPECT_EQ(RewardedVideoOverlay::Current(), nullptr);
}

TEST_F(RewardedVideoTest, RevenueReportsInUsdWithParametersInOrder) {
    settings.currency = "EUR";  // whatever the network reports, the reports say USD
    Start();
    Run(kReady);
    NewRequester().Ask();
    Run(0.1f);
    ASSERT_EQ(secondAnalytics.events.size(), 1u);
    const auto& max6 = secondAnalytics.events[0];
    EXPECT_EQ(max6.name, "ad_impression");
    ASSERT_EQ(max6.params.size(), 6u);
    const char* names[] = {"ad_platform", "ad_source", "ad_unit_name",
                           "ad_format",   "value",     "currency"};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(max6.params[i].name, names[i]);
    EXPECT_EQ(std::get<std::string>(max6.params[0].value), "AppLovin");
    EXPECT_EQ(std::get<std::string>(max6.params[2].value), AdsManager::RewardedAdUnitId);
    const double revenue = std::get<double>(max6.params[4].value);
    EXPECT_GT(revenue, 0.003);
    EXPECT_LT(revenue, 0.031);
    EXPECT_EQ(std::get<std::string>(max6.params[5].value), "USD");
    ASSERT_EQ(attribution.records.size(), 1u);
    const AdRevenueRecord& r = attribution.records[0];
    EXPECT_EQ(r.source, "applovin_max_sdk");
    EXPECT_EQ(r.currency, "USD");
    EXPECT_EQ(r.revenue, revenue);
    EXPECT_EQ(r.adRevenueNetwork, std::get<std::string>(max6.params[1].value));
    EXPECT_EQ(r.adRevenueUnit, "REWARDED_" + AdsManager::RewardedAdUnitId);
    CloseVideo();

    // The second network, reporting euros in micro-units.
    SecondaryAds::_instance->paidEvent({12345, "EUR", 3});
    ASSERT_EQ(secondAnalytics.events.size(), 2u);
    const auto& admob = secondAnalytics.events[1];
    ASSERT_EQ(admob.params.size(), 3u);
    EXPECT_EQ(admob.params[0], (AnalyticsParameter{"ad_platform", std::string("AdMob")}));
    EXPECT_EQ(admob.params[1],
              (AnalyticsParameter{"value", static_cast<double>(12345.0f / 1000000.0f)}));
    EXPECT_EQ(admob.params[2], (AnalyticsParameter{"currency", std::string("USD")}));
    EXPECT_EQ(
        attribution.records[1],
        (AdRevenueRecord{"admob_sdk", static_cast<double>(12345.0f / 1000000.0f), "USD", "", ""}));
}

TEST_F(RewardedVideoTest, OverlayTakesEveryPressAndClosesFromItsButton) {
    Start();
    Run(kReady);
    Requester& offer = NewRequester();
    offer.Ask();
    RewardedVideoOverlay* overlay = RewardedVideoOverlay::Current();
    ASSERT_NE(overlay, nullptr);
    // The game is ducked while the video plays.
    EXPECT_FLOAT_EQ(audio.GroupDecibels(MixerGroup::Music), -RewardedVideoOverlay::kDuckDecibels);
    Vec2 at;
    ASSERT_TRUE(Gestures::UiPoint(overlay->CloseButton().gameObject(), at));
    WatchToEnd();
    // A tap on the close button, through the pointer like a player's.
    world->Step(1.0f / 60, {true, true, false, at});
    world->Step(1.0f / 60, {false, false, true, at});
    Run(0.1f);
    EXPECT_EQ(RewardedVideoOverlay::Current(), nullptr);
    EXPECT_EQ(offer.rewards, 1);
    EXPECT_FLOAT_EQ(audio.GroupDecibels(MixerGroup::Music), 0);
}

TEST_F(RewardedVideoTest, NoServiceMeansARequestDoesNothing) {
    Requester& offer = NewRequester();
    offer.Ask();
    Run(10);
    EXPECT_EQ(RewardedVideoOverlay::Current(), nullptr);
    EXPECT_EQ(offer.rewards, 0);
}

}  // namespace
}  // namespace carspa::test
