// The shipped menu's garage on the virtual clock: the upgrade paths (coins, video), the notice
// and its pop, the top level, and the levels in the save record.
#include <gtest/gtest.h>

#include "core/TweenManager.hpp"
#include "menu/MenuManager.hpp"
#include "menu/MetaGarageManager.hpp"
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
// Item types double as indices into the upgrade buttons, the ad icons and the level record, in the
// order the notice texts list them: 0 is the wall, 2 the poster, 4 the floor.
constexpr int kWall = 0, kPoster = 2, kFloor = 4;

class MetaGarageTest : public ::testing::Test {
  protected:
    // The order matters. The unlock flag is stored before the scene loads, and the coins are put
    // in the live record before the panel opens, so the panel first draws its buttons for that
    // balance. The assertion at the end only leaves this helper, not the calling test.
    void Open(int coins, bool ads = false) {
        if (ads) scene.StartAds();
        PrefKeys::Set(scene.world.prefs(), PrefKeys::MetaGarageUnlocked, 1);
        scene.Load(kMenuScene);
        scene.Frames(1);
        if (ads) scene.world.Advance(3.0f);  // a video loads
        SaveSystem::Instance->DataFields.coins = coins;
        MenuManager::Instance->OpenMetaGarage();
        scene.Frames(1);
        garage = MenuManager::Instance->MetaGarage_Panel->GetComponent<MetaGarageManager>();
        ASSERT_NE(garage, nullptr);
    }
    GarageSaveData& Levels() { return SaveSystem::Instance->DataFields.garageSaveData; }
    int Coins() const { return SaveSystem::Instance->DataFields.coins; }
    bool NoticeUp() const { return garage->NotificationPanel->activeSelf(); }
    std::string Notice() const { return garage->NotificationText->text; }
    Button& UpgradeButton(int k) { return *garage->UpgradeButtons[size_t(k)]; }
    bool ButtonShown(int k) { return UpgradeButton(k).gameObject().activeSelf(); }
    // True only when the button has the ad picture and its ad icon is switched on, so a false
    // result means at least one of the two is absent.
    bool VideoLook(int k) {
        return UpgradeButton(k).gameObject().GetComponent<Image>()->sprite ==
                   garage->UpgradeAdImage &&
               garage->AD_Icons[size_t(k)]->activeSelf();
    }
    // Closes the notice by calling the manager directly, then lets 0.5 s pass so that the 0.4 s
    // pulse is over. Checks made after this call therefore see the scene half a second after the
    // dismissal.
    void Dismiss() {
        garage->HideNotificationPopUp();
        scene.world.Advance(0.5f);  // the notice's pulse, 2 x 0.2 s
    }

    testing::ShippedScene scene;
    MetaGarageManager* garage = nullptr;
};

TEST(MetaGarageNotices, OneTextPerItemType) {
    const char* expected[] = {"Garage Wall Upgraded", "ToolsHolder Upgraded", "Poster Upgraded",
                              "Light Upgraded",       "Floor Upgraded",       "Chair Upgraded",
                              "Shelf Upgraded",       "Table Upgraded"};
    for (int type = 0; type < 8; ++type)
        EXPECT_EQ(MetaGarageManager::NoticeText(type), expected[type]);
    // Types run from 0 to 7, so 8 is the first one out of range and gives an empty text.
    EXPECT_EQ(MetaGarageManager::NoticeText(8), "");
}

TEST_F(MetaGarageTest, EveryItemShowsItsLevelAndEveryLevelHasAPicture) {
    Open(0);
    for (int type = 0; type < 8; ++type) {
        const auto& pictures = garage->Inventory.Of(type);
        // A level is used as an index into the pictures, so an item needs at least as many
        // pictures as levels; spare ones are allowed.
        ASSERT_GE(static_cast<int>(pictures.size()), Levels().Levels(type)) << type;
        for (const Sprite* s : pictures) EXPECT_NE(s, nullptr) << type;
    }
    EXPECT_EQ(garage->Poster->sprite, garage->Inventory.PosterSprites[0]);
    EXPECT_EQ(garage->BGs[0]->sprite, garage->Inventory.BGSprites[0]);
}

TEST_F(MetaGarageTest, CoinsPayTheLevelAtOnceAndTheNoticeShowsItWithAPopAndABurst) {
    // Exactly the price of one upgrade, so the balance ends at 0. The video test opens with 249 to
    // check the other side of this limit.
    Open(250);
    const Sprite* before = garage->Poster->sprite;
    EXPECT_FALSE(VideoLook(kPoster));
    UpgradeButton(kPoster).Click();
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(Levels().currentPoster, 1) << "paid, so raised: a save now keeps both";
    EXPECT_TRUE(NoticeUp());
    EXPECT_EQ(Notice(), "Poster Upgraded");
    EXPECT_EQ(garage->Poster->sprite, before) << "the new picture waits for the notice";

    garage->UpgradeItem(kWall);  // a second press while the notice is up
    EXPECT_EQ(Levels().currentBG, 0);
    EXPECT_EQ(Notice(), "Poster Upgraded");

    // The count is taken just before the dismissal, so only a sound played by the dismissal itself
    // can make the difference of one.
    const int rewardPlays = scene.Plays("reward_garage");
    Dismiss();
    EXPECT_FALSE(NoticeUp());
    EXPECT_EQ(Levels().currentPoster, 1) << "dismissing does not raise it again";
    EXPECT_EQ(garage->Poster->sprite, garage->Inventory.PosterSprites[1]);
    // Dismiss has already run half a second, so this also requires the pop to be still moving at
    // that point.
    EXPECT_TRUE(scene.world.Tweens().IsTweening(garage->Poster->transform())) << "it pops in";
    EXPECT_TRUE(MenuManager::Instance->starBurstParticles->gameObject().activeSelf());
    EXPECT_EQ(scene.Plays("reward_garage"), rewardPlays + 1);
    for (int k = 0; k < 8; ++k)
        EXPECT_TRUE(VideoLook(k)) << "0 coins: every button asks for a video";
}

// The world's burst particles play under this full-screen panel, so the panel has its own burst
// drawn after (over) the items: it shows on dismissal where the item is and goes after it fades.
TEST_F(MetaGarageTest, DismissingShowsTheStarBurstOverTheItemUntilItHasFaded) {
    // The three cases and the closing poster upgrade make four payments, and at 250 each they use
    // up all 1000 coins. With less, the later clicks would not pay at once.
    Open(1000);
    Image* burst = garage->StarBurst;
    ASSERT_NE(burst, nullptr);
    GameObject& panel = garage->gameObject();
    // Gives the child's place among the panel's direct children, which is also its drawing order:
    // a later child covers an earlier one. A burst outside the panel would give -1 and fail the
    // comparison.
    const auto order = [&](const GameObject& child) {
        for (size_t i = 0; i < panel.ChildCount(); ++i)
            if (&panel.Child(i) == &child) return int(i);
        return -1;
    };
    EXPECT_GT(order(burst->gameObject()), order(garage->Table->gameObject()))
        << "drawn after the last item, so over every one";
    EXPECT_FALSE(burst->gameObject().activeSelf()) << "hidden at rest";

    // The place where the burst must appear for each item. The poster and the floor use their own
    // local position, while the wall uses the panel's origin.
    struct Case {
        int type;
        Vec3 at;
    };
    const Case cases[] = {{kPoster, garage->Poster->transform().LocalPosition()},
                          {kFloor, garage->Floor->transform().LocalPosition()},
                          {kWall, {0, 0, 0}}};
    for (const Case& c : cases) {
        UpgradeButton(c.type).Click();
        EXPECT_FALSE(burst->gameObject().activeSelf()) << c.type << ": not before the dismissal";
        Dismiss();
        ASSERT_TRUE(burst->gameObject().activeInHierarchy()) << c.type;
        EXPECT_NEAR(burst->transform().LocalPosition().x, c.at.x, 1e-3f) << c.type;
        EXPECT_NEAR(burst->transform().LocalPosition().y, c.at.y, 1e-3f) << c.type;
        EXPECT_GT(burst->color.a, 0.5f) << c.type;
        // Dismiss has used up 0.5 s, so this looks at the burst 0.9 s after the dismissal and the
        // next step at 1.5 s. The fade must end between the two.
        scene.world.Advance(0.4f);
        EXPECT_TRUE(burst->gameObject().activeSelf()) << c.type << ": still fading";
        EXPECT_LT(burst->color.a, 1.0f) << c.type;
        scene.world.Advance(0.6f);
        EXPECT_FALSE(burst->gameObject().activeSelf()) << c.type << ": gone once faded";
    }

    // Closed mid-burst, the panel opens again without it.
    UpgradeButton(kPoster).Click();
    Dismiss();
    ASSERT_TRUE(burst->gameObject().activeSelf());
    // Switching the parent off leaves the burst's own active flag as it was, so the panel has to
    // clear that flag itself or the half-faded burst would be back on reopening.
    panel.SetActive(false);
    panel.SetActive(true);
    EXPECT_FALSE(burst->gameObject().activeSelf());
}

TEST_F(MetaGarageTest, BelowThePriceAVideoPaysAndAnUnfinishedOneDoesNot) {
    // One coin below the price of 250, with ads running, so the click takes the video path.
    Open(249, true);
    UpgradeButton(kFloor).Click();
    scene.Frames(2);
    // The first video is left unfinished: no notice, no level and no coins taken. The second one
    // below is watched to its end and earns the level.
    ASSERT_TRUE(scene.WatchVideo(false));
    scene.Frames(2);
    EXPECT_FALSE(NoticeUp());
    EXPECT_EQ(Levels().currentFloor, 0);
    EXPECT_EQ(Coins(), 249);

    scene.world.Advance(2.0f);
    UpgradeButton(kFloor).Click();
    scene.Frames(2);
    ASSERT_TRUE(scene.WatchVideo(true));
    scene.Frames(2);
    EXPECT_EQ(Coins(), 249) << "a video upgrade takes no coins";
    EXPECT_EQ(Notice(), "Floor Upgraded");
    EXPECT_EQ(Levels().currentFloor, 1);
    Dismiss();
    EXPECT_EQ(garage->Floor->sprite, garage->Inventory.FloorSprites[1]);
    // The poster pops in when its new picture appears; the floor just changes its picture.
    EXPECT_FALSE(scene.world.Tweens().IsTweening(garage->Floor->transform())) << "no pop";
}

TEST_F(MetaGarageTest, TheTopLevelHidesTheButtonAndTakesNoMoreCoins) {
    Open(1000);
    // Levels count from 0, so with six of them the top is 5 and one more upgrade reaches it. The
    // record is written directly here, and SetupGarage is what brings the buttons and pictures in
    // line with it.
    Levels().currentBG = 4;  // of 6
    garage->SetupGarage();
    EXPECT_TRUE(ButtonShown(kWall));
    UpgradeButton(kWall).Click();
    Dismiss();
    EXPECT_EQ(Levels().currentBG, 5);
    EXPECT_FALSE(ButtonShown(kWall));
    EXPECT_EQ(garage->BGs[0]->sprite, garage->Inventory.BGSprites[5]);
    EXPECT_NEAR(MenuManager::Instance->starBurstParticles->transform().Position().x, 0, 1e-4)
        << "the wall bursts at the world origin";
    // The button is hidden by now, so the method is called directly to show that it refuses too.
    // Coins stay at 750, which is 1000 less the single payment of 250.
    garage->UpgradeItem(kWall);
    EXPECT_EQ(Coins(), 750);
    EXPECT_EQ(Levels().currentBG, 5);
    EXPECT_FALSE(NoticeUp());
}

TEST_F(MetaGarageTest, UpgradeAllAndResetAllLeaveTheCoins) {
    Open(300);
    // The longest items have six levels and reach the top after five steps, so the last calls also
    // show that an upgrade stops there. The 300 coins would cover one paid upgrade, so any charge
    // would show in the final balance.
    for (int i = 0; i < 7; ++i) garage->UpgradeAll();
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(Levels().Current(k), Levels().Levels(k) - 1) << k;
        EXPECT_FALSE(ButtonShown(k)) << k;
    }
    garage->ResetAll();
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(Levels().Current(k), 0) << k;
        EXPECT_TRUE(ButtonShown(k)) << k;
    }
    EXPECT_EQ(Coins(), 300);
}

}  // namespace
}  // namespace carspa
