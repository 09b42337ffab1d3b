// Ad consent at first start, the analytics starters and the event catalogue.
#include "ads/Analytics.hpp"
#include "ads/ConsentDialog.hpp"
#include "ads/SecondaryAnalytics.hpp"
#include "ads/Statics.hpp"
#include "ads/UmpManager.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "support/AdsFixture.hpp"

namespace carspa::test {
namespace {

using Event = RecordingAnalytics::Event;

class ConsentTest : public AdsFixture {};

// Plays two sessions: the first asks and is answered, the second must stay silent because the
// answer outlives Restart.
TEST_F(ConsentTest, AskedOnceInTheEeaAndTheAnswerIsKept) {
    settings.eea = true;
    Start();
    Run(1);
    ConsentDialog* dialog = ConsentDialog::Current();
    ASSERT_NE(dialog, nullptr) << "first start in the EEA asks";
    dialog->ConsentButton().Click();
    // The click is given a second of game time to take effect before the dialog, the stored string
    // and the status are read.
    Run(1);
    EXPECT_EQ(ConsentDialog::Current(), nullptr);
    // The stored string tells the answers apart: ten ones here, ten zeros in the refusal test
    // below.
    EXPECT_EQ(prefs.GetString(SimulatedConsent::kPurposeConsentsKey), "1111111111");
    EXPECT_EQ(consent->GetConsentStatus(), ConsentStatus::Obtained);
    auto* ump = world->Find("AdsManager")->GetComponent<UmpManager>();
    EXPECT_NE(ump->_consentForm, nullptr) << "the next form is loaded after the dismissal";

    Restart();
    Start();
    Run(2);
    EXPECT_EQ(ConsentDialog::Current(), nullptr) << "not asked again";
}

// A refusal counts as an answer: the silent second session shows that asking again depends on
// whether the player answered, not on what the answer was.
TEST_F(ConsentTest, RefusingIsStoredToo) {
    settings.eea = true;
    Start();
    Run(1);
    // Asserted rather than expected, because the next line dereferences the dialog.
    ASSERT_NE(ConsentDialog::Current(), nullptr);
    ConsentDialog::Current()->RefuseButton().Click();
    Run(1);
    EXPECT_EQ(prefs.GetString(SimulatedConsent::kPurposeConsentsKey), "0000000000");
    Restart();
    Start();
    Run(2);
    EXPECT_EQ(ConsentDialog::Current(), nullptr);
}

TEST_F(ConsentTest, OutsideTheEeaNothingIsAskedAndAdsStartAnyway) {
    // The capture is created before Start, so that messages logged during startup are in it.
    LogCapture log;
    Start();
    Run(3);
    EXPECT_EQ(ConsentDialog::Current(), nullptr);
    EXPECT_EQ(consent->GetConsentStatus(), ConsentStatus::NotRequired);
    // This log line is the evidence that the ads did not wait for a form that is never shown.
    EXPECT_TRUE(log.Contains("MAX SDK Initialized"));
}

TEST_F(ConsentTest, TestModeAppliesTheDebugGeography) {
    Start();
    // Outside the EEA, a consent manager in test mode (as QA configures one): the debug
    // geography counts on a test device, so the form is asked for.
    GameObject& qa = world->CreateStaged("QA");
    // The object is staged, configured and only then put under the scene root, so that the manager
    // finds test mode and the device hash already set when it starts.
    auto& ump = qa.AddComponent<UmpManager>();
    ump.isTestMode = true;
    ump.testDeviceHashedId = std::string(SimulatedConsent::kDeviceHashedId);
    qa.SetParent(&world->SceneRoot());
    Run(1);
    EXPECT_NE(ConsentDialog::Current(), nullptr) << "the EEA simulated for a test device";
}

class AnalyticsStartTest : public AdsFixture {};

TEST_F(AnalyticsStartTest, StartsOnceAndEnablesCollectionWhenDependenciesAreThere) {
    LogCapture log;
    Start();
    // Initialization has to come before any other event, hence the check on the front of the list.
    EXPECT_EQ(analytics.events.front(), (Event{"initialize", "", ""}));
    // A second starter goes and starts nothing.
    GameObject& again = world->CreateObject("Analytics2");
    // One step lets the second starter run. Its object must then be gone, and the count below must
    // still be one, so it neither stayed nor initialized again.
    again.AddComponent<Analytics>();
    world->Step(1.0f / 60);
    EXPECT_EQ(world->Find("Analytics2"), nullptr);
    EXPECT_EQ(
        std::count(analytics.events.begin(), analytics.events.end(), Event{"initialize", "", ""}),
        1);

    // The recorder holds the dependency callback instead of answering it. The test gives the
    // answer itself and can so compare the state before and after: collection is off while the
    // check is pending and on once it reports Available.
    ASSERT_TRUE(secondAnalytics.pendingCheck);
    EXPECT_FALSE(secondAnalytics.collectionEnabled) << "nothing before the answer";
    secondAnalytics.pendingCheck(DependencyStatus::Available);
    EXPECT_TRUE(secondAnalytics.collectionEnabled);
    ASSERT_EQ(secondAnalytics.userProperties.size(), 1u);
    EXPECT_EQ(secondAnalytics.userProperties[0],
              std::make_pair(std::string(kUserPropertySignUpMethod), std::string("Google")));
    EXPECT_TRUE(log.Contains("Enabling data collection."));
    EXPECT_TRUE(log.Contains("Set user properties."));
    auto* starter = world->Find("Analytics")->GetComponent<SecondaryAnalytics>();
    EXPECT_EQ(starter->dependencyStatus, DependencyStatus::Available);
}

TEST_F(AnalyticsStartTest, MissingDependenciesAreLoggedAsAnError) {
    LogCapture log;
    Start();
    // The same held callback, now given the failing answer: collection has to stay off and the log
    // has to name the status.
    secondAnalytics.pendingCheck(DependencyStatus::UnavailableMissing);
    EXPECT_FALSE(secondAnalytics.collectionEnabled);
    EXPECT_TRUE(log.Contains("UnavailableMissing"));
}

// Runs without the fixture, with a recorder installed directly, so only the calls below fill it.
// The expected list follows the call order, so a new function needs its call and its entry at the
// same position.
TEST(Statics, EveryFunctionSendsItsEvent) {
    RecordingAnalytics rec;
    AnalyticsService::Install(&rec);
    using namespace Statics;
    GA_LevelStart("Level1");
    GA_LevelComplete("Level1");
    GA_ToolSelectComplete("Level3Tool2");
    GA_StepStartEvent(4);
    GA_StepCompleteEvent(4);
    GA_StepFailedEvent(4);
    // The enum value is turned into text first and then takes the same form as the free text in
    // the next call: "MAX:None" beside "MAX:Spin".
    GA_RewardedPlacment(GA_EventTypeName(GA_EventType::None));
    GA_RewPlacement("Spin");
    GA_RewardedEventMaxSDK();
    GA_RewardedEventAdmobSDK();
    GA_TakeReward_PaintColor();
    GA_TakeReward_GetCoins();
    // Numbers get a word in front of them in the event: 7 becomes "Level7" here, and 3 becomes
    // "Pen3" in the next call.
    GA_TakeReward_LevelUnlock(7);
    GA_TakeReward_PenUnlock(3);
    GA_Skip_Level(12);
    GA_TakeReward("Coins");
    GA_TakeInterstitialTestMode("a");
    GA_TakeRewardTestMode("b");
    GA_Skip_DrawLevel(1);
    GA_Skip_MatchLevel(2);
    GA_Skip_MiniLevel(3);
    GA_GameType("Wash");
    GA_NoOfMerges(10);
    GA_BoostMoneyClick();
    GA_2XMoneyClick();
    GA_DragGalleryToStage();
    GA_AutoClicker();
    // The recorder is a local, so it is uninstalled before the checks; a failing assertion leaves
    // the function early and would otherwise leave the service pointing at a dead object.
    AnalyticsService::Install(nullptr);
    const std::vector<Event> expected{
        {"progression", "start", "Level1"},
        {"progression", "complete", "Level1"},
        {"progression", "start", "Level3Tool2"},  // a start, as named
        {"progression", "start", "Step4"},
        {"progression", "complete", "Step4"},
        {"progression", "fail", "Step4"},
        {"ad", "reward", "MAX:None"},
        {"ad", "reward", "MAX:Spin"},
        {"ad", "show", "MAX:Rewarded"},
        {"ad", "show", "Admob:Rewarded"},
        {"ad", "reward", "MAX:TakeRewardeOnPaintButton"},
        {"ad", "reward", "MAX:GetCoins"},
        {"ad", "reward", "MAX:LevelUnlock:Level7"},
        {"ad", "reward", "MAX:PenUnlock:Pen3"},
        {"ad", "reward", "MAX:Skip:Level12"},
        {"design", "", "TakeReward:Coins"},
        {"design", "", "TestModeInterstitial:a"},
        {"design", "", "TestModeReward:b"},
        {"design", "", "SkipDrawLevel:Level1"},
        {"design", "", "SkipMatchLevel:Level2"},
        {"design", "", "SkipMiniLevel:Level3"},
        {"design", "", "GameType:Wash"},
        {"design", "", "NumberOfTotalMerges:10"},
        {"design", "", "BoostMoney"},
        {"design", "", "2XMoney"},
        {"design", "", "DragGalleryToStage"},
        {"design", "", "AutoClicker"},
    };
    // The sizes are asserted first because the loop indexes the recorded events by the expected
    // count. The index in the message names the entry that differs.
    ASSERT_EQ(rec.events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rec.events[i], expected[i]) << i;
}

}  // namespace
}  // namespace carspa::test
