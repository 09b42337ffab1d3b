// The seven-day calendar of the shipped menu on the virtual clock and a settable wall clock.
#include <gtest/gtest.h>

#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/TweenManager.hpp"
#include "menu/DailyRewardManager.hpp"
#include "menu/MenuManager.hpp"
#include "persistence/InvariantDateTime.hpp"
#include "persistence/PrefKeys.hpp"
#include "persistence/SaveSystem.hpp"
#include "render/Button.hpp"
#include "render/Image.hpp"
#include "render/Text.hpp"
#include "support/ShippedScene.hpp"

namespace carspa {
namespace {

using namespace std::chrono;
using testing::kMenuScene;

// Walks the daily reward calendar through claims, waits, a clock set back, unreadable stored data
// and a rewarded video. All moments are offsets from this one fixed install time. Start sets the
// wall clock and loads the menu, Open shows the calendar and sets it up afresh, and At moves the
// wall clock and lets the checking loop run once. The result is read from the stored preferences,
// the owned tools and the visible state of buttons, badge, locks and countdown. Preferences meant
// for the start-up must be written before Start.
const Clock::TimePoint kInstall = sys_days{year{2026} / 12 / 24} + hours{10};

class DailyRewardTest : public ::testing::Test {
  protected:
    // The clock is set before the scene loads because the start-up already compares it with the
    // stored claim time. A failed assertion in here leaves this helper but not the calling test.
    void Start() {
        scene.world.clock().Set(kInstall);
        scene.Load(kMenuScene);
        scene.Frames(1);
        dr = MenuManager::Instance->DR_Manager;
        ASSERT_NE(dr, nullptr);
    }
    void Open() {
        MenuManager::Instance->OpenDailyReward();
        scene.Frames(1);
    }
    // Takes the offset from the install, not from the previous call, so a test can also go
    // backwards. The wall clock and the virtual time are separate: setting the first changes
    // nothing on screen until the second has advanced far enough for the loop to tick.
    void At(Clock::Duration sinceInstall) {
        scene.world.clock().Set(kInstall + sinceInstall);
        scene.world.Advance(1.1f);  // the checking loop's next tick
    }
    // The number of rewards given so far. It keeps growing past a week, unlike rewardToGive, which
    // is the slot within the week.
    int Counter() { return PrefKeys::Get(scene.world.prefs(), PrefKeys::DailyRewardToGive); }
    bool Owns(int tool) const { return SaveSystem::Instance->DataFields.Tools[size_t(tool)]; }
    bool Badge() const { return dr->AlertIcon->activeSelf(); }
    bool Pulsing() { return scene.world.Tweens().IsTweening(dr->DR_Button->transform()); }
    bool Shown(Button* b) const { return b->gameObject().activeSelf(); }
    std::string Countdown() const { return dr->timeRemainingText->text; }
    bool Locked(int slot) const { return dr->All_DRs[size_t(slot)].LOCK->activeSelf(); }
    bool Done(int slot) const { return dr->All_DRs[size_t(slot)].DONE->activeSelf(); }

    testing::ShippedScene scene;
    DailyRewardManager* dr = nullptr;
};

TEST(DailyRewardCountdown, HoursOfTheDayMinutesAndSeconds) {
    const std::pair<seconds, const char*> cases[] = {
        {hours{5} + minutes{3} + seconds{9}, "05:03:09"},
        {hours{23} + minutes{59} + seconds{59}, "23:59:59"},
        {seconds{1}, "00:00:01"},
        {hours{25}, "01:00:00"},  // a clock set back: only the hours of the day show
    };
    for (const auto& [remaining, text] : cases)
        EXPECT_EQ(DailyRewardManager::FormatCountdown(remaining), text);
}

TEST_F(DailyRewardTest, FreshInstallThroughASevenDayWeekAndIntoTheNext) {
    Start();
    EXPECT_EQ(Counter(), 0);
    EXPECT_TRUE(Badge()) << "day 1 waits from the first start";
    EXPECT_TRUE(Pulsing());
    Open();
    EXPECT_FALSE(Locked(0));
    for (int slot = 1; slot < 7; ++slot) EXPECT_TRUE(Locked(slot)) << slot;
    EXPECT_TRUE(Shown(dr->claimButton));
    EXPECT_FALSE(Shown(dr->claimNextButton));

    // Claims at exact multiples of 24 hours after the install, the first moment at which each
    // following day is allowed.
    for (int day = 0; day < 7; ++day) {
        SCOPED_TRACE(day);
        At(hours{24 * day});
        ASSERT_TRUE(dr->CanClaimReward());
        dr->ClaimReward();
        EXPECT_TRUE(Owns(day));
        EXPECT_EQ(Counter(), day + 1);
        EXPECT_TRUE(dr->RewardPanel->activeSelf());
        // The countdown shows hours of the day, so a full 24 hours would read 00:00:00. Right
        // after a claim it has to start at 23:59:59 instead.
        EXPECT_EQ(Countdown(), "23:59:59");
        EXPECT_FALSE(Badge());
        EXPECT_FALSE(Pulsing());
        EXPECT_FALSE(Shown(dr->claimButton));
        EXPECT_TRUE(Shown(dr->claimNextButton));
        // After the claim of day index 2, slots 0 to 2 are marked done. After index 6 the week is
        // complete and all marks are cleared again for the next one.
        for (int slot = 0; slot < 7; ++slot)
            EXPECT_EQ(Done(slot), slot <= day && day < 6) << "slot " << slot;
        EXPECT_EQ(PrefKeys::Get(scene.world.prefs(), PrefKeys::LastPlayedTimeFORDR, {}),
                  InvariantDateTime::Format(kInstall + hours{24 * day}));
        dr->OK();
        // Time for the reward panel to finish closing before the calendar is set up again.
        scene.world.Advance(0.5f);
        EXPECT_FALSE(dr->RewardPanel->activeSelf());
        Open();
    }
    // A new week: day 1 again, after its 24 hours like any other day.
    EXPECT_EQ(dr->rewardToGive, 0);
    // Hour 167. The seventh claim was made at hour 144, so 23 of the 24 hours have passed.
    At(hours{24 * 7 - 1});
    EXPECT_FALSE(dr->CanClaimReward()) << "the new week's first day waits too";
    dr->ClaimReward();
    EXPECT_EQ(Counter(), 7) << "a press while waiting grants nothing";
    At(hours{24 * 7});
    EXPECT_TRUE(dr->CanClaimReward());
    dr->ClaimReward();
    EXPECT_EQ(Counter(), 8);
    EXPECT_TRUE(Done(0));
}

// A locked day shows what is coming: the tool that day grants, drawn under its lock.
TEST_F(DailyRewardTest, ALockedSlotPreviewsItsDaysToolUnderTheLock) {
    Start();
    Open();
    // Starts at 1 because the first slot is open on a fresh install and has no lock showing.
    for (int slot = 1; slot < 7; ++slot) {
        SCOPED_TRACE(slot);
        ASSERT_TRUE(Locked(slot));
        GameObject& lock = *dr->All_DRs[size_t(slot)].LOCK;
        GameObject* day = lock.Parent();
        ASSERT_NE(day, nullptr);
        GameObject* icon = day->Find("Icon");
        ASSERT_NE(icon, nullptr);
        // Asks for the whole chain of parents, since an icon that is active itself would still be
        // invisible under an inactive parent.
        EXPECT_TRUE(icon->activeInHierarchy());
        EXPECT_EQ(icon->GetComponent<Image>()->sprite, dr->RewardSprites[size_t(slot)]);
        // Children are drawn in their order, later ones on top, so the icon needs the lower index.
        size_t iconAt = 0, lockAt = 0;
        for (size_t i = 0; i < day->ChildCount(); ++i) {
            if (&day->Child(i) == icon) iconAt = i;
            if (&day->Child(i) == &lock) lockAt = i;
        }
        EXPECT_LT(iconAt, lockAt) << "the lock is drawn over the tool";
    }
}

TEST_F(DailyRewardTest, CountdownJustBeforeAndAtTwentyFourHoursAndTheLoopShowsTheBadge) {
    Start();
    Open();
    dr->ClaimReward();
    dr->OK();
    Open();
    At(hours{23} + minutes{59});
    EXPECT_FALSE(dr->CanClaimReward());
    EXPECT_EQ(Countdown(), "00:01:00");
    At(hours{23} + minutes{59} + seconds{59});
    EXPECT_EQ(Countdown(), "00:00:01");
    EXPECT_FALSE(Badge());
    At(hours{24});  // the running loop's tick, no new set-up
    EXPECT_TRUE(Badge());
    EXPECT_TRUE(Pulsing());
    // Once the reward is ready the countdown is emptied rather than left at zero.
    EXPECT_EQ(Countdown(), "");
    EXPECT_FALSE(Locked(1));
    EXPECT_FALSE(Shown(dr->claimButton)) << "the buttons wait for the next set-up";
    Open();
    EXPECT_TRUE(Shown(dr->claimButton));
    EXPECT_FALSE(Shown(dr->claimNextButton));
}

TEST_F(DailyRewardTest, ClockSetBackKeepsTheRewardLocked) {
    Start();
    Open();
    dr->ClaimReward();
    // The wait runs to a fixed moment, 24 hours after the claim. Seen from one hour before the
    // claim that is 24 + 1 = 25 hours, and the wrapped text must not be taken for the real
    // remainder.
    At(-hours{1});
    EXPECT_FALSE(dr->CanClaimReward());
    EXPECT_EQ(Countdown(), "01:00:00");  // 25 hours to wait
    EXPECT_FALSE(Badge());
}

TEST_F(DailyRewardTest, AnUnreadableStoredTimeCountsAsAClaimMadeNow) {
    PrefKeys::Set(scene.world.prefs(), PrefKeys::FIRST_PLAY, 1);
    PrefKeys::Set(scene.world.prefs(), PrefKeys::DailyRewardToGive, 2);
    // Day before month with dots is not the stored format, so parsing fails. The preference is set
    // before Start because the start-up is what reads and replaces it.
    PrefKeys::Set(scene.world.prefs(), PrefKeys::LastPlayedTimeFORDR, "24.12.2026 10:00");
    // Has to exist before Start, or the message logged during start-up would be missed.
    LogCapture log;
    Start();
    EXPECT_TRUE(log.Contains("is not a date")) << log.Text();
    EXPECT_EQ(PrefKeys::Get(scene.world.prefs(), PrefKeys::LastPlayedTimeFORDR, {}),
              InvariantDateTime::Format(kInstall));
    EXPECT_FALSE(Badge());
    // The replaced time is the install moment, so the new wait ends exactly 24 hours after it.
    At(hours{24});
    EXPECT_TRUE(Badge()) << "the wait it starts ends";
}

TEST_F(DailyRewardTest, TheSecondControlClaimsTheWaitingDayOnlyForACompletedVideo) {
    scene.StartAds();
    Start();
    scene.world.Advance(3.0f);  // the networks load a video
    Open();
    dr->ClaimReward();  // day 1
    dr->OK();
    // Claiming six hours late moves the next due moment to hour 54. At hour 31 the third day is
    // therefore still waiting, which is when the video control is shown.
    At(hours{30});
    dr->ClaimReward();  // day 2
    dr->OK();
    Open();
    At(hours{31});
    ASSERT_TRUE(Shown(dr->claimNextButton));

    dr->claimNextButton->Click();
    scene.Frames(2);
    ASSERT_TRUE(scene.WatchVideo(false));
    scene.Frames(2);
    EXPECT_EQ(Counter(), 2) << "a video closed early grants nothing";
    EXPECT_FALSE(Owns(2));

    scene.world.Advance(2.0f);
    // Other events may have been sent before this, so the check compares with the count just
    // before the click.
    const size_t eventsBefore = scene.analytics.events.size();
    dr->claimNextButton->Click();
    scene.Frames(2);
    ASSERT_TRUE(scene.WatchVideo(true));
    scene.Frames(2);
    EXPECT_TRUE(Owns(2)) << "day 3's tool at once";
    EXPECT_EQ(Counter(), 3);
    // The stored time becomes hour 31, the moment of the video, not the due time it skipped. The
    // next day is then due at hour 55.
    EXPECT_EQ(PrefKeys::Get(scene.world.prefs(), PrefKeys::LastPlayedTimeFORDR, {}),
              InvariantDateTime::Format(scene.world.clock().Now()));
    EXPECT_FALSE(dr->CanClaimReward()) << "the wait starts again from the video";
    EXPECT_GT(scene.analytics.events.size(), eventsBefore) << "the placement is reported";
}

TEST_F(DailyRewardTest, ComingBackFromTheFirstCarOpensTheCalendarAndHoldsTheCar) {
    scene.Frames(1);  // the save file loads (and clears the flag) before the level sets it
    PrefKeys::Set(scene.world.prefs(), PrefKeys::ComingFromGameplay, 1);
    Start();
    MenuManager* menu = MenuManager::Instance;
    EXPECT_TRUE(menu->DailyReward_Panel->activeSelf());
    EXPECT_TRUE(menu->drGotOpened);
    // Longer than the whole roll-in, so a car that had started would have arrived by now.
    scene.world.Advance(4.0f);
    EXPECT_FALSE(menu->carReached) << "the car waits for the calendar";
    EXPECT_EQ(scene.Plays("car_move"), 0);
    dr->ClaimReward();
    dr->OK();
    // Together with the next step this brackets the delay: nothing after 0.15 s, started by 0.25
    // s.
    scene.world.Advance(0.15f);
    EXPECT_EQ(scene.Plays("car_move"), 0);
    scene.world.Advance(0.1f);
    EXPECT_EQ(scene.Plays("car_move"), 1) << "rolls in 0.2 s after the close";
}

TEST_F(DailyRewardTest, ComingBackWithNothingToClaimRollsTheCarAtOnce) {
    PrefKeys::Set(scene.world.prefs(), PrefKeys::FIRST_PLAY, 1);
    PrefKeys::Set(scene.world.prefs(), PrefKeys::DailyRewardToGive, 1);
    // Claimed two hours before the start, which leaves 24 - 2 = 22 hours on the countdown below.
    PrefKeys::Set(scene.world.prefs(), PrefKeys::LastPlayedTimeFORDR,
                  InvariantDateTime::Format(kInstall - hours{2}));
    scene.Frames(1);
    PrefKeys::Set(scene.world.prefs(), PrefKeys::ComingFromGameplay, 1);
    Start();
    EXPECT_FALSE(MenuManager::Instance->DailyReward_Panel->activeSelf());
    EXPECT_EQ(scene.Plays("car_move"), 1);
    // The countdown is filled in at start-up, even though the calendar was not opened.
    EXPECT_EQ(Countdown(), "22:00:00");
}

}  // namespace
}  // namespace carspa
