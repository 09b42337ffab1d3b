// The shipped menu's collections: the four pages, the owned and locked looks, the unlock by
// coins and by video, and a page with nothing left to unlock.
#include <gtest/gtest.h>

#include "menu/MenuManager.hpp"
#include "persistence/SaveSystem.hpp"
#include "render/Button.hpp"
#include "render/Image.hpp"
#include "support/ShippedScene.hpp"

namespace carspa {
namespace {

using testing::kMenuScene;

// Opens the collections panel of the loaded menu scene and checks pages, pictures, unlock buttons
// and payments against the saved data. The tests go through Open, then call the menu's methods or
// click its ad button, let virtual time pass and read the result back. The ownership flags and the
// balance live in the save singleton, so a test can write them directly. A direct write after
// opening reaches the pictures at the next status refresh or when the reward panel is dismissed.
class CollectionsTest : public ::testing::Test {
  protected:
    // The order matters: the ad service has to run before the scene loads, and its first video
    // needs some seconds before a click can show one. The menu pointer stays null until this has
    // run, while Data() already works before it, which lets a test prepare flags for the start-up
    // to see.
    void Open(int coins, bool ads = false) {
        if (ads) scene.StartAds();
        scene.Load(kMenuScene);
        scene.Frames(1);
        if (ads) scene.world.Advance(3.0f);
        menu = MenuManager::Instance;
        Data().coins = coins;
        menu->OpenCollections();
        scene.Frames(1);
    }
    SaveDataFields& Data() { return SaveSystem::Instance->DataFields; }
    bool Black(const Image* i) const { return i->color == Color{0, 0, 0, 1}; }
    // Checks that both unlock buttons agree, so one returned value stands for the pair. A mismatch
    // fails the test without ending it.
    bool UnlocksUsable() const {
        EXPECT_EQ(menu->UnlockByAdBtn->interactable, menu->UnlockByCoinBtn->interactable);
        return menu->UnlockByCoinBtn->interactable;
    }
    float StripX() { return menu->CollectionsHolder->transform().LocalPosition().x; }
    int OwnedTools() {
        int n = 0;
        for (bool b : Data().Tools) n += b;
        return n;
    }

    testing::ShippedScene scene;
    MenuManager* menu = nullptr;
};

TEST_F(CollectionsTest, EveryItemHasAPictureAndOwnedOnesShowInColour) {
    Data().Tools[9] = true;  // won elsewhere before the panel opens
    Open(0);
    // The sizes are asserted, not just expected, because the lines below index into these lists.
    ASSERT_EQ(menu->CollectionTools.size(), 30u);
    ASSERT_EQ(menu->ToolsSprites.size(), 30u);
    ASSERT_EQ(menu->CollectionStickers.size(), 12u);
    ASSERT_EQ(menu->CollectionColors.size(), 12u);
    for (const auto* pictures : {&menu->ToolsSprites, &menu->StickersSprites, &menu->ColorsSprites})
        for (const Sprite* s : *pictures) EXPECT_NE(s, nullptr);
    EXPECT_FALSE(Black(menu->CollectionTools[9]));
    EXPECT_TRUE(Black(menu->CollectionTools[8]));
    EXPECT_FALSE(Black(menu->CollectionStickers[0])) << "the first sticker comes with the game";
    EXPECT_TRUE(Black(menu->CollectionColors[5]));
}

TEST_F(CollectionsTest, ArrowsWalkThePagesAndStopAtBothEnds) {
    Open(0);
    EXPECT_EQ(menu->currentCollection, 0);
    EXPECT_FALSE(menu->leftCollectionBtn->interactable);
    for (int page = 1; page <= 3; ++page) {
        menu->RightCollections();
        // The slide between pages takes about a second, and one page is 720 units wide, so page 3
        // rests at -2160.
        scene.world.Advance(1.05f);
        EXPECT_EQ(menu->currentCollection, page);
        EXPECT_NEAR(StripX(), -720.0f * page, 1e-3);
    }
    EXPECT_FALSE(menu->rightCollectionBtn->interactable);
    EXPECT_TRUE(menu->leftCollectionBtn->interactable);
    // Two presses with no time between them both count, taking page 3 to page 1 although the first
    // slide has not run.
    menu->LeftCollections();
    menu->LeftCollections();
    scene.world.Advance(1.05f);
    EXPECT_EQ(menu->currentCollection, 1);
    menu->LeftCollections();
    scene.world.Advance(1.05f);
    EXPECT_EQ(menu->currentCollection, 0);
    EXPECT_FALSE(menu->leftCollectionBtn->interactable);
    EXPECT_NEAR(StripX(), 0, 1e-3);

    // Closes and reopens in the middle of a slide, so a movement still running must not carry over
    // into the new opening.
    menu->RightCollections();
    menu->CloseCollections();
    menu->OpenCollections();
    scene.Frames(2);
    EXPECT_EQ(menu->currentCollection, 0) << "every opening starts on the first page";
}

TEST_F(CollectionsTest, CoinsUnlockARandomLockedItemOfThePageShownOnlyWithEnoughCoins) {
    // One coin short of the price of 250.
    Open(249);
    menu->UnlockRandomByCoins();
    EXPECT_EQ(Data().coins, 249);
    EXPECT_TRUE(menu->Coins_Panel->activeSelf()) << "too few coins: the coin offers instead";
    EXPECT_EQ(OwnedTools(), 0);

    Data().coins = 250;
    for (int i = 0; i < 22; ++i) Data().Tools[size_t(i)] = i != 13;  // only tool 13 locked
    // The flags were written behind the panel's back, so its pictures and buttons have to be
    // brought up to date first.
    menu->UpdateCollectionItemsStatus();
    menu->UnlockRandomByCoins();
    EXPECT_EQ(Data().coins, 0);
    EXPECT_TRUE(Data().Tools[13]) << "the one locked item of page 0";
    EXPECT_TRUE(menu->RewardPanel->activeSelf());
    EXPECT_EQ(menu->RewardIcon->sprite, menu->ToolsSprites[13]);
    EXPECT_TRUE(Black(menu->CollectionTools[13])) << "the grid follows when the panel is dismissed";
    Data().Tools[22] = true;  // page 0 is now complete
    menu->OK_Collection();
    EXPECT_FALSE(menu->RewardPanel->activeSelf());
    EXPECT_FALSE(Black(menu->CollectionTools[13]));
    EXPECT_FALSE(UnlocksUsable()) << "nothing left to unlock on this page";

    // Enough for two unlocks, so a refusal here can come from the complete page alone. The same
    // balance then pays for one unlock on the next page: 500 - 250 = 250.
    Data().coins = 500;
    menu->UnlockRandomByCoins();
    EXPECT_EQ(Data().coins, 500) << "a complete page takes no coins";
    menu->RightCollections();
    EXPECT_TRUE(UnlocksUsable()) << "page 1 still has its own locked tools";
    menu->UnlockRandomByCoins();
    EXPECT_EQ(Data().coins, 250);
    int page1 = 0;
    // Tool 22 was set by hand above, so counting from 23 sees just what this unlock granted.
    for (int i = 23; i < 30; ++i) page1 += Data().Tools[size_t(i)];
    EXPECT_EQ(page1, 1);
}

TEST_F(CollectionsTest, TheRandomPickNeverReturnsAnOwnedItem) {
    Open(0);
    menu->RightCollections();
    menu->RightCollections();  // stickers: 11 locked
    // One sticker is owned at the start, so after n unlocks 1 + n must be. A pick that hit an
    // owned sticker would leave the sum behind, whatever the random order, so no fixed seed is
    // needed.
    for (int n = 1; n <= 11; ++n) {
        menu->UnlockItem();
        int owned = 0;
        for (bool b : Data().Stickers) owned += b;
        EXPECT_EQ(owned, 1 + n) << "each unlock adds a new sticker";
        menu->OK_Collection();
    }
    EXPECT_FALSE(UnlocksUsable());
    menu->UnlockItem();  // an unlock that still arrives for a complete page
    EXPECT_EQ(menu->RewardIcon->sprite, menu->StickersSprites[0]);
}

TEST_F(CollectionsTest, AVideoUnlocksOnlyWhenWatchedAndOnThePageShownWhenItPays) {
    Open(0, true);
    menu->UnlockByAdBtn->Click();
    scene.Frames(2);
    ASSERT_TRUE(scene.WatchVideo(false));
    scene.Frames(2);
    EXPECT_EQ(OwnedTools(), 0);
    EXPECT_FALSE(menu->RewardPanel->activeSelf());

    // Gives the service time to load the next video after the one that was closed early.
    scene.world.Advance(2.0f);
    menu->UnlockByAdBtn->Click();
    scene.Frames(2);
    menu->currentCollection = 3;  // the page when the reward arrives decides
    ASSERT_TRUE(scene.WatchVideo(true));
    scene.Frames(2);
    int colours = 0;
    for (bool b : Data().Colors) colours += b;
    // One colour owned from the start plus the one just won. Tools stay at zero although the
    // button was clicked on page 0.
    EXPECT_EQ(colours, 2);
    EXPECT_EQ(OwnedTools(), 0);
    EXPECT_EQ(Data().coins, 0);
}

TEST_F(CollectionsTest, ALongerStoredArrayNeverOverrunsThePictures) {
    // Resized before the panel opens: flags 30 to 39 have no picture to colour.
    Data().Tools.resize(40, false);
    Data().Stickers.resize(3);  // and a shorter one leaves the other pictures alone
    Open(0);
    EXPECT_TRUE(Black(menu->CollectionTools[29]));
    menu->RightCollections();
    menu->RightCollections();
    EXPECT_TRUE(UnlocksUsable());
    // Three stored stickers with the first one owned leave two to win, so the last three calls
    // find a complete page and must not grow the array.
    for (int i = 0; i < 5; ++i) menu->UnlockItem();
    EXPECT_EQ(Data().Stickers.size(), 3u);
}

}  // namespace
}  // namespace carspa
