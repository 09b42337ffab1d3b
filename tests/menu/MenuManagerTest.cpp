// The menu scene as shipped, on the virtual clock: the showcase, the coin labels, the pulses
// that draw attention, the panels, the coin offers' payouts and Play.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "core/Camera.hpp"
#include "core/TweenManager.hpp"
#include "menu/MenuManager.hpp"
#include "persistence/PrefKeys.hpp"
#include "persistence/SaveSystem.hpp"
#include "render/Button.hpp"
#include "render/Image.hpp"
#include "render/ParticleSystem.hpp"
#include "render/Text.hpp"
#include "support/ShippedScene.hpp"

namespace carspa {
namespace {

using testing::kMenuScene;

// Runs the shipped menu scene on virtual time and checks what the player sees, hears and is paid.
// Start stores the number of unlocked cars and loads the scene but runs no frame, so a test can
// still act before the menu's own start. From there a test calls the menu's methods or clicks
// scene buttons, advances time to just before and just after an expected change, and reads the
// outcome from the scene, the save data, the preferences and the recorded sounds and events. Some
// tests build a scene of their own, either to repeat the start-up with different stored values or
// to have the ads running.
class MenuManagerTest : public ::testing::Test {
  protected:
    // The preference must be in place before the load, since the menu picks the car to show from
    // it when it starts.
    void Start(int carsUnlocked = 1) {
        PrefKeys::Set(prefs(), PrefKeys::CarsUnlocked, carsUnlocked);
        scene.Load(kMenuScene);
        menu = MenuManager::Instance;
        ASSERT_NE(menu, nullptr);
    }
    IPrefs& prefs() { return scene.world.prefs(); }
    int Coins() const { return SaveSystem::Instance->DataFields.coins; }
    Vec3 CarAt(int index) const {
        return menu->AllCars[static_cast<size_t>(index)].Car->transform().LocalPosition();
    }

    testing::ShippedScene scene;
    MenuManager* menu = nullptr;
};

TEST_F(MenuManagerTest, ShowcaseRollsInTheNewestCarWithItsDriverBubbleAndStageBar) {
    Start(2);
    // Named before the start (so their art is made while the menu loads): what it switches on.
    std::vector<GameObject*> soon;
    // Called between the load and the first frame, when nothing has been switched on yet. The list
    // is compared below with what the start then really shows.
    menu->ShowsSoon(soon);
    scene.Frames(1);
    // Two cars unlocked means the newest has index 1, the count minus one.
    const CarDataMenu& car = menu->AllCars[1];
    EXPECT_EQ(soon, (std::vector<GameObject*>{car.Car, car.Character, menu->StageBar[1]}));
    EXPECT_EQ(menu->currentCar, 1);
    EXPECT_TRUE(car.Car->activeSelf());
    EXPECT_TRUE(car.Character->activeSelf());
    EXPECT_FALSE(menu->AllCars[0].Car->activeSelf());
    for (size_t i = 0; i < menu->StageBar.size(); ++i)
        EXPECT_EQ(menu->StageBar[i]->activeSelf(), i == 1) << i;
    EXPECT_EQ(scene.Plays("car_move"), 1);

    scene.world.Advance(0.95f);  // the car and tyres wait 1 s
    EXPECT_NEAR(CarAt(1).x, car.startPos.x, 1e-4);
    EXPECT_NEAR(car.TireB->transform().LocalEulerAngles().z, 0, 1e-4);
    // Two seconds in total: one of waiting and one of a two-second roll, hence the midpoint. The
    // tolerance is wide because time moves in whole frames.
    scene.world.Advance(1.05f);  // half-way, linear, tyres turning backwards (rolling right)
    EXPECT_NEAR(CarAt(1).x, (car.startPos.x + car.TargePos.x) / 2, 0.1);
    // The angle is kept as a running negative value here and not folded into 0 to 360, so the
    // direction of the turn can be read from its sign.
    EXPECT_LT(car.TireF->transform().LocalEulerAngles().z, -100);
    EXPECT_FALSE(menu->carReached);
    scene.world.Advance(1.05f);
    EXPECT_NEAR(CarAt(1).x, car.TargePos.x, 1e-4);
    EXPECT_TRUE(menu->carReached);
    // Remembered right after the arrival. A tyre animation that outlived the roll would change the
    // angle during the next second.
    const float stopped = car.TireB->transform().LocalEulerAngles().z;
    scene.world.Advance(1.0f);
    EXPECT_FLOAT_EQ(car.TireB->transform().LocalEulerAngles().z, stopped)
        << "tyres stop with the car";

    const Transform& bubble = car.Bubble->transform();
    const Transform& target = car.BubbleTarget->transform();
    // The bubble has to end on the position and size of its target object, and the swaying is a
    // separate tween that starts afterwards.
    EXPECT_NEAR(bubble.LocalPosition().x, target.LocalPosition().x, 1e-3);
    EXPECT_NEAR(bubble.LocalScale().x, target.LocalScale().x, 1e-3);
    EXPECT_TRUE(scene.world.Tweens().IsTweening(bubble)) << "the bubble sways once it is out";
}

TEST_F(MenuManagerTest, DriverBlinksForBlinkTimeEveryBlinkDelay) {
    Start(1);
    GameObject* eyes = menu->AllCars[0].EyeClosed;
    scene.Frames(1);
    EXPECT_FALSE(eyes->activeSelf());
    scene.world.Advance(menu->blinkDelay);
    EXPECT_TRUE(eyes->activeSelf());
    // The margin of 0.05 s covers the rounding of the blink to whole frames.
    scene.world.Advance(menu->blinkTime + 0.05f);
    EXPECT_FALSE(eyes->activeSelf());
}

TEST(MenuScene, StoredCarsUnlockedIsBroughtIntoRange) {
    // Values from 1 to 8 are kept and show index value - 1. Anything else falls back to 1 instead
    // of to the nearest bound, so 9 gives the first car and not the eighth. The corrected number
    // is also written back.
    struct Case {
        int stored, shownIndex, storedAfter;
    } cases[] = {{1, 0, 1}, {5, 4, 5},  {8, 7, 8},      {9, 0, 1},
                 {0, 0, 1}, {-7, 0, 1}, {INT_MAX, 0, 1}};
    for (const Case& c : cases) {
        // Each case needs its own scene because the stored value is examined at start-up.
        testing::ShippedScene fresh;
        PrefKeys::Set(fresh.world.prefs(), PrefKeys::CarsUnlocked, c.stored);
        fresh.Load(kMenuScene);
        fresh.Frames(1);
        EXPECT_EQ(MenuManager::Instance->currentCar, c.shownIndex) << c.stored;
        EXPECT_EQ(PrefKeys::Get(fresh.world.prefs(), PrefKeys::CarsUnlocked), c.storedAfter)
            << c.stored;
        EXPECT_TRUE(
            MenuManager::Instance->AllCars[static_cast<size_t>(c.shownIndex)].Car->activeSelf());
    }
}

TEST_F(MenuManagerTest, CarTapSoundOnlyAfterArrivalAndNotTwiceWithinLatch) {
    Start(1);
    scene.Frames(1);
    menu->CarSFXPlay();
    EXPECT_EQ(scene.Plays("car_tap"), 0) << "the car is still rolling";
    scene.world.Advance(3.05f);
    // The first of these two taps sounds and starts the latch; the second falls into it. The tap
    // 1.4 s later is still swallowed, and the one at 1.6 s plays again, so the latch ends between
    // those two.
    menu->CarSFXPlay();
    menu->CarSFXPlay();
    scene.world.Advance(1.4f);
    menu->CarSFXPlay();
    EXPECT_EQ(scene.Plays("car_tap"), 1);
    scene.world.Advance(0.2f);
    menu->CarSFXPlay();
    EXPECT_EQ(scene.Plays("car_tap"), 2);
}

TEST_F(MenuManagerTest, CoinLabelsFollowTheBalanceWithinASecond) {
    Start();
    scene.Frames(1);
    Text* label = menu->CoinTexts.at(0);
    EXPECT_EQ(label->text, std::to_string(Coins()));
    // Written straight into the save with no call to the menu, so the label has to pick the change
    // up by itself.
    SaveSystem::Instance->DataFields.coins = 4321;
    scene.world.Advance(1.0f);
    EXPECT_EQ(label->text, "4321");
}

TEST(MenuScene, SpinWheelPulsesUntilTheFirstSpin) {
    for (int given : {0, 1}) {
        testing::ShippedScene fresh;
        PrefKeys::Set(fresh.world.prefs(), PrefKeys::FirstSpinGiven, given);
        fresh.Load(kMenuScene);
        fresh.Frames(1);
        MenuManager* m = MenuManager::Instance;
        // Far enough into the pulse for the button to be visibly larger than its normal size of 1.
        fresh.world.Advance(0.5f);
        const float scale = m->spinWheelBtn->transform().LocalScale().x;
        EXPECT_EQ(m->spinWheelAlertIcon->activeSelf(), given == 0);
        if (given == 0) {
            EXPECT_GT(scale, 1.02f);
        } else {
            EXPECT_FLOAT_EQ(scale, 1.0f);
        }
    }
}

TEST(MenuScene, GarageButtonLockedUntilUnlockedAndItsNoticeShownOnceLeadingIn) {
    // The notice depends on its own preference and not on the unlock, so it appears in both cases,
    // while the button's state and picture follow the unlock.
    for (int unlocked : {0, 1}) {
        testing::ShippedScene fresh;
        IPrefs& p = fresh.world.prefs();
        PrefKeys::Set(p, PrefKeys::MetaGarageUnlocked, unlocked);
        PrefKeys::Set(p, PrefKeys::ShowFirstMetaGaragePopUp, 1);
        fresh.Load(kMenuScene);
        fresh.Frames(1);
        MenuManager* m = MenuManager::Instance;
        EXPECT_EQ(m->metaGarageBtn->interactable, unlocked == 1);
        EXPECT_EQ(m->metaGarageBtn->gameObject().GetComponent<Image>()->sprite,
                  unlocked ? m->metaGarageUnlocked : m->metaGarageLocked);
        // From 1, still to be shown, to 2, already shown, so that the next start does not bring
        // the notice up again.
        EXPECT_EQ(PrefKeys::Get(p, PrefKeys::ShowFirstMetaGaragePopUp), 2);
        EXPECT_TRUE(m->MetaGarageUnlocked_Notification->activeSelf());
        m->CloseMetaGarageNotificationPanel();
        fresh.world.Advance(0.5f);
        EXPECT_FALSE(m->MetaGarageUnlocked_Notification->activeSelf());
        EXPECT_TRUE(m->MetaGarage_Panel->activeSelf()) << "the notice leads into the garage";
    }
}

TEST_F(MenuManagerTest, PanelPulseClosesOnceAndHidesWhenThePulseEnds) {
    Start();
    scene.Frames(1);
    menu->OpenQuit();
    EXPECT_TRUE(menu->Quit_Panel->activeSelf());
    scene.world.Advance(0.5f);
    // Sounds are compared with the count taken here, because earlier steps may already have played
    // some.
    const int closes = scene.Plays("close_button");
    menu->CloseQuit();
    scene.world.Advance(0.1f);
    // Must neither restart the running pulse nor play the sound again. The panel is checked 0.3 s
    // and 0.45 s after the first press, which brackets the end of the pulse.
    menu->CloseQuit();  // a second press while closing
    scene.world.Advance(0.2f);
    EXPECT_TRUE(menu->Quit_Panel->activeSelf()) << "still pulsing at 0.3 s";
    EXPECT_GT(menu->QuitPopUp->transform().LocalScale().x, 1.0f);
    scene.world.Advance(0.15f);
    EXPECT_FALSE(menu->Quit_Panel->activeSelf());
    // The popup has to return to its normal size, or it would be enlarged at the next opening.
    EXPECT_FLOAT_EQ(menu->QuitPopUp->transform().LocalScale().x, 1.0f);
    EXPECT_EQ(scene.Plays("close_button"), closes + 1);

    // Opening while a close pulses keeps the panel open.
    menu->OpenQuit();
    scene.world.Advance(0.5f);
    menu->CloseQuit();
    scene.world.Advance(0.2f);
    // Comes 0.2 s into the close. The hiding that was due at the end of that pulse has to be
    // dropped, and a full second later it would long have happened.
    menu->OpenQuit();
    scene.world.Advance(1.0f);
    EXPECT_TRUE(menu->Quit_Panel->activeSelf());
}

// The Back key closes the topmost open panel through its own close button, one panel a press;
// with none open it asks whether to quit, and Back on that question answers No.
TEST_F(MenuManagerTest, BackClosesTheTopmostPanelElseOpensTheQuitPanel) {
    Start();
    scene.Frames(1);
    // One press handled like a player's: the frame lets the menu see it, and the time after it
    // lets the panel disappear, so the next press meets a settled state.
    auto back = [&] {
        scene.world.PressBack();
        scene.Frames(1);
        scene.world.Advance(0.6f);  // past the close pulse
    };
    // Opened in this order, the settings lie on top of the coin panel.
    menu->OpenCoinsPanel();
    menu->OpenSettings();
    scene.world.Advance(0.5f);
    back();
    EXPECT_FALSE(menu->Settings_Panel->activeSelf()) << "the topmost panel first";
    EXPECT_TRUE(menu->Coins_Panel->activeSelf());
    EXPECT_FALSE(menu->Quit_Panel->activeSelf());
    back();
    EXPECT_FALSE(menu->Coins_Panel->activeSelf());
    EXPECT_FALSE(menu->Quit_Panel->activeSelf()) << "one panel a press";

    // Opened through its scene button, as a player would do it, to show that Back also reaches a
    // panel with its own close button.
    scene.Get<Button>("/Canvas/PanelButtons/SpinWheelBtn").Click();
    scene.world.Advance(0.5f);
    back();
    EXPECT_FALSE(menu->SpinWheel_Panel->activeSelf()) << "the wheel's own close button";

    back();
    EXPECT_TRUE(menu->Quit_Panel->activeSelf()) << "no panel open: ask whether to quit";
    back();
    EXPECT_FALSE(menu->Quit_Panel->activeSelf()) << "Back on the question answers No";
    scene.Frames(1);
    EXPECT_FALSE(scene.world.BackPressed()) << "a press is seen for one frame";
}

TEST_F(MenuManagerTest, CoinOffersPayAfterTheirNumberOfVideos) {
    Start();
    scene.Frames(1);
    const int before = Coins();
    // The payout uses whatever amount is stored here, so it is set before the calls. The calls
    // themselves stand for completed videos.
    menu->coinsToAdd = 300;
    menu->AddCoins2();
    EXPECT_EQ(menu->AdsWatchedText->text, "1");
    EXPECT_EQ(Coins(), before);
    EXPECT_FALSE(menu->CoinsRewardPanel->activeSelf());
    // The second video completes the offer: the amount is paid and the counter starts again at 0.
    menu->AddCoins2();
    EXPECT_EQ(Coins(), before + 300);
    EXPECT_EQ(menu->AdsWatchedText->text, "0");
    EXPECT_TRUE(menu->CoinsRewardPanel->activeSelf());
    EXPECT_EQ(menu->CoinsEarnedText->text, "300 CASH \nEARNED");

    menu->coinsToAdd = 600;
    for (int i = 1; i <= 3; ++i) {
        menu->AddCoins3();
        // The counter reads 1, 2 and then 0, because the third video pays and resets it. With the
        // 300 from before, the total gain is 900, so the 600 was paid once and not per video.
        EXPECT_EQ(menu->AdsWatchedText2->text, std::to_string(i % 3)) << i;
    }
    EXPECT_EQ(Coins(), before + 900);

    menu->coinsToAdd = 100;
    // This offer needs a single video and pays at once, bringing the gain to 900 + 100 = 1000.
    menu->AddCoins();
    EXPECT_EQ(Coins(), before + 1000);
    scene.world.Advance(0.1f);
    menu->CloseCoinsEarnedPanel();
    scene.world.Advance(0.45f);
    EXPECT_FALSE(menu->CoinsRewardPanel->activeSelf());
}

// The offers through the scene's own buttons and the game's rewarded-video service: each
// completed video counts once, a video closed early counts for nothing.
TEST(MenuCoinOffers, PayOncePerCompletedVideo) {
    testing::ShippedScene scene;
    // The service has to be started before the scene is loaded, so the offers find it at start-up.
    scene.StartAds();
    scene.Load(kMenuScene);
    scene.Frames(1);
    scene.world.Advance(3.0f);  // the networks start and load a video
    MenuManager* menu = MenuManager::Instance;
    auto coins = [] { return SaveSystem::Instance->DataFields.coins; };
    // Plays one offer from click to result. The frames after the click let the video come up, and
    // those after the video let its reward reach the menu. Passing false closes the video early.
    auto watch = [&](const char* offer, bool toTheEnd) {
        scene.world.Advance(2.0f);  // the next video loads
        scene.Get<Button>("/Overlay/CoinsPanel/PopUp/" + std::string(offer) + "/Watch").Click();
        scene.Frames(2);
        EXPECT_TRUE(scene.WatchVideo(toTheEnd)) << offer << ": no video came up";
        scene.Frames(2);
    };
    menu->OpenCoinsPanel();
    // The balance is taken as a base, so the test does not depend on what a new save starts with.
    const int start = coins();

    watch("Offer1", true);
    EXPECT_EQ(coins(), start + 100);
    EXPECT_TRUE(menu->CoinsRewardPanel->activeSelf());
    scene.world.Advance(3.0f);
    EXPECT_EQ(coins(), start + 100) << "one video pays once";

    watch("Offer2", true);
    EXPECT_EQ(menu->AdsWatchedText->text, "1");
    // Placed between two completed videos to show that an early close neither adds to the count
    // nor resets it: the next full video is still the second one and pays 300.
    watch("Offer2", false);
    EXPECT_EQ(menu->AdsWatchedText->text, "1") << "a video closed early does not count";
    EXPECT_EQ(coins(), start + 100);
    watch("Offer2", true);
    EXPECT_EQ(menu->AdsWatchedText->text, "0");
    EXPECT_EQ(coins(), start + 400);
}

TEST_F(MenuManagerTest, SpinWheelFromTheMenuStopsTheButtonsPulseGrantsItsToolAndOkCloses) {
    Start();
    scene.Frames(1);
    scene.Get<Button>("/Canvas/PanelButtons/SpinWheelBtn").Click();
    ASSERT_TRUE(menu->SpinWheel_Panel->activeSelf());
    scene.world.Advance(0.5f);
    const int spins = scene.Plays("spin_wheel");
    scene.Get<Button>("/Overlay/SpinWheel/SpinButton").Click();
    EXPECT_EQ(scene.Plays("spin_wheel"), spins + 1);
    // The first spin is recorded when the button is pressed, not when the wheel stops, and the
    // alert icon goes away in the same moment.
    EXPECT_EQ(PrefKeys::Get(prefs(), PrefKeys::FirstSpinGiven), 1);
    EXPECT_FALSE(menu->spinWheelAlertIcon->activeSelf());
    // Stopping the pulse has to restore the size as well, or the button would stay at whatever
    // scale the tween had reached.
    EXPECT_FLOAT_EQ(menu->spinWheelBtn->transform().LocalScale().x, 1.0f);
    EXPECT_FALSE(scene.world.Tweens().IsTweening(menu->spinWheelBtn->transform()));

    GameObject& prize = scene.Object("/Overlay/SpinWheel/RewardPanel");
    // Gives the wheel at most 1800 frames and stops as soon as the prize shows. If it never does,
    // the loop still ends and the assertion below reports it.
    for (int i = 0; i < 60 * 30 && !prize.activeSelf(); ++i) scene.Frames(1);
    ASSERT_TRUE(prize.activeSelf()) << "the wheel stopped and showed its prize";
    const auto& tools = SaveSystem::Instance->DataFields.Tools;
    EXPECT_NE(std::find(tools.begin(), tools.end(), true), tools.end());
    // Either of the two sounds may accompany the prize, but just one of them and just once, hence
    // the sum.
    const int rewards = scene.Plays("reward") + scene.Plays("reward_sparkle");
    EXPECT_EQ(rewards, 1);

    scene.Get<Button>("/Overlay/SpinWheel/RewardPanel/OK").Click();
    scene.world.Advance(0.45f);
    EXPECT_FALSE(menu->SpinWheel_Panel->activeSelf()) << "OK closes the wheel in the menu";
}

TEST_F(MenuManagerTest, TouchSparklesFollowTheHeldPointerAndStopOnRelease) {
    Start();
    scene.Frames(1);
    ParticleSystem* sparkles = menu->touchParticles;
    const Vec2 at{300, 500};
    // The three steps play one touch: pressed in this frame, then held, then released, all at the
    // same point.
    scene.world.Step(1.0f / 60, {true, true, false, at});
    scene.world.Step(1.0f / 60, {false, true, false, at});
    EXPECT_TRUE(sparkles->isEmitting());
    // The pointer is in screen units while the sparkles live in the world, so the expected place
    // is worked out through the main camera.
    const Vec3 w = scene.world.mainCamera->ScreenToWorldPoint({at.x, at.y, 0});
    EXPECT_NEAR(sparkles->transform().LocalPosition().x, w.x, 1e-3);
    EXPECT_NEAR(sparkles->transform().LocalPosition().y, w.y, 1e-3);
    scene.world.Step(1.0f / 60, {false, false, true, at});
    EXPECT_FALSE(sparkles->isEmitting());
    EXPECT_FALSE(menu->isPlaying);
}

TEST_F(MenuManagerTest, ShowcaseHeldBackForTheDailyRewardStartsWhenItCloses) {
    Start(1);
    scene.Frames(1);
    const int moves = scene.Plays("car_move");
    menu->drGotOpened = true;  // as the start-up does when a reward waits
    menu->OpenDailyReward();
    menu->CloseDailyReward();
    // If this close counted too, it would schedule a second start and the sound would be heard
    // twice.
    menu->CloseDailyReward();  // a second close does nothing
    scene.world.Advance(0.15f);
    EXPECT_EQ(scene.Plays("car_move"), moves);
    scene.world.Advance(0.1f);
    EXPECT_EQ(scene.Plays("car_move"), moves + 1) << "the showcase starts 0.2 s after the close";
    EXPECT_FALSE(menu->drGotOpened);
}

TEST(SaveDataFieldsCoins, SumsSaturateInsteadOfWrapping) {
    // The balance stays between 0 and INT_MAX. For example, INT_MAX - 10 + 250 does not fit an int
    // and stops at INT_MAX, while 100 - 250 stops at 0. The extreme amounts check that the sum
    // itself is not formed in a way that overflows.
    struct Case {
        int balance, amount, expected;
    } cases[] = {{100, 250, 350},
                 {INT_MAX - 10, 250, INT_MAX},
                 {INT_MAX, INT_MAX, INT_MAX},
                 {100, -250, 0},
                 {0, INT_MIN, 0}};
    for (const Case& c : cases) {
        SaveDataFields f;
        f.coins = c.balance;
        f.AddCoins(c.amount);
        EXPECT_EQ(f.coins, c.expected) << c.balance << " + " << c.amount;
    }
}

TEST_F(MenuManagerTest, PlayStoresTheCarSendsItsStartEventOnceAndLoadsGameplay) {
    Start(1);
    scene.Frames(1);
    menu->LoadGameplay();
    // The car is stored by index, starting at 0, while its level flag and event name count from 1.
    EXPECT_EQ(PrefKeys::Get(prefs(), PrefKeys::SelectedCar), 0);
    EXPECT_EQ(PrefKeys::Get(prefs(), PrefKeys::SLevel(1)), 1);
    // The change of scene has been requested but not yet carried out at this point.
    EXPECT_TRUE(scene.world.SceneLoadPending());
    EXPECT_EQ(scene.Plays("play_button"), 1);
    const RecordingAnalytics::Event start{"progression", "start", "Level1"};
    // Exactly one event is required before the first is read, which also rules out a duplicate.
    ASSERT_EQ(scene.analytics.events.size(), 1u);
    EXPECT_EQ(scene.analytics.events[0], start);
}

TEST_F(MenuManagerTest, PlaySendsNoSecondStartEventForACarAlreadyStarted) {
    // Marks level 1 as started before the menu loads. Play must still store the car and load the
    // game, and leave out just the event.
    PrefKeys::Set(prefs(), PrefKeys::SLevel(1), 1);
    Start(1);
    scene.Frames(1);
    menu->LoadGameplay();
    EXPECT_TRUE(scene.analytics.events.empty());
    EXPECT_EQ(PrefKeys::Get(prefs(), PrefKeys::SelectedCar), 0);
    EXPECT_TRUE(scene.world.SceneLoadPending());
}

}  // namespace
}  // namespace carspa
