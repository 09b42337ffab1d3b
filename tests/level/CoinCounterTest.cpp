// The coin balance over the reward panels: it shows with them, and a reward that arrives while
// it is on screen flies coins to it and counts the number up to the new balance.
#include <gtest/gtest.h>

#include "core/World.hpp"
#include "game/GameTypes.hpp"
#include "level/CoinCounter.hpp"
#include "persistence/SaveSystem.hpp"
#include "render/Canvas.hpp"
#include "render/RectTransform.hpp"
#include "render/Text.hpp"
#include "support/TempDir.hpp"

namespace carspa {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class CoinCounterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterGameTypes();
        SaveSystem::SetDataDirectory(dir.path());
        world.CreateObject("SaveSystem").AddComponent<SaveSystem>();
        GameObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        panel = &world.CreateObject("Panel", &canvas);
        panel->AddComponent<RectTransform>();
        origin = &world.CreateObject("Coin", panel);
        origin->transform().SetLocalPosition({0, -200, 0});
        origin->AddComponent<RectTransform>();
        panel->SetActive(false);

        GameObject& root = world.CreateStaged("Coins");
        root.transform().SetLocalPosition({0, 560, 0});
        root.AddComponent<RectTransform>();
        counter = &root.AddComponent<CoinCounter>();
        counter->body = &world.CreateObject("Body", &root);
        counter->icon = &world.CreateObject("Icon", counter->body);
        counter->icon->AddComponent<RectTransform>();
        counter->amountText = &world.CreateObject("Amount", counter->body).AddComponent<Text>();
        for (int i = 0; i < 4; ++i) {
            GameObject& coin = world.CreateObject("Fly" + std::to_string(i), &root);
            coin.AddComponent<RectTransform>();
            coin.SetActive(false);
            counter->flyingCoins.push_back(&coin);
        }
        counter->showWith = {panel};
        counter->origins = {origin};
        root.SetParent(&canvas);
        world.Step(kDt);  // the save file is read on the first frame
        world.Step(kDt);
    }
    void TearDown() override { SaveSystem::SetDataDirectory({}); }
    int& Coins() { return SaveSystem::Instance->DataFields.coins; }
    const std::string& Shown() const { return counter->amountText->text; }

    testing::TempDir dir;
    World world;
    GameObject* panel = nullptr;
    GameObject* origin = nullptr;
    CoinCounter* counter = nullptr;
};

TEST_F(CoinCounterTest, ARewardOnScreenFliesCoinsAndCountsUpToTheBalance) {
    EXPECT_FALSE(counter->body->activeSelf());  // no reward panel: no counter
    EXPECT_EQ(Shown(), "100");
    panel->SetActive(true);
    Coins() += 250;
    world.Step(kDt);
    EXPECT_TRUE(counter->body->activeSelf());
    EXPECT_TRUE(counter->flyingCoins[0]->activeSelf());
    // The coins leave from the reward, not from the counter.
    EXPECT_LT(counter->flyingCoins[0]->transform().LocalPosition().y, -500);
    EXPECT_EQ(Shown(), "100");  // nothing has landed yet

    int last = 100;
    bool between = false;
    for (int i = 0; i < 90; ++i) {
        world.Step(kDt);
        const int now = std::stoi(Shown());
        EXPECT_GE(now, last);  // it only counts up
        between |= now > 100 && now < 350;
        last = now;
    }
    EXPECT_TRUE(between) << "the number rolls rather than jumping";
    EXPECT_EQ(Shown(), "350");
    for (GameObject* coin : counter->flyingCoins) EXPECT_FALSE(coin->activeSelf());
    // Each coin landed where the counter's icon is.
    EXPECT_NEAR(counter->flyingCoins[3]->transform().LocalPosition().y, 0, 1);
}

TEST_F(CoinCounterTest, SpendingOrEarningOffScreenJustFollowsTheBalance) {
    Coins() += 1000;  // off screen
    world.Step(kDt);
    EXPECT_EQ(Shown(), "1100");
    EXPECT_FALSE(counter->flyingCoins[0]->activeSelf());
    panel->SetActive(true);
    Coins() -= 250;  // spent on screen
    world.Step(kDt);
    EXPECT_EQ(Shown(), "850");
    EXPECT_FALSE(counter->flyingCoins[0]->activeSelf());
}

}  // namespace
}  // namespace carspa
