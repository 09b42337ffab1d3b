// The reward chain after a level on the virtual clock: the coins, the claim-tool panel, the
// first-time spin wheel and the tip jar, from GameManager::Complete to the way back to the menu.
#include <gtest/gtest.h>

#include <climits>

#include "core/Log.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"
#include "game/GameTypes.hpp"
#include "level/GameManager.hpp"
#include "persistence/PrefKeys.hpp"
#include "persistence/SaveSystem.hpp"
#include "render/Image.hpp"
#include "support/TempDir.hpp"

namespace carspa {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class CompletionRewardsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterGameTypes();
        SaveSystem::SetDataDirectory(dir.path());
        save = &world.CreateObject("SaveSystem").AddComponent<SaveSystem>();

        GameObject& gmObject = world.CreateStaged("GameManager");
        gm = &gmObject.AddComponent<GameManager>();
        auto panel = [&](const char* name) {
            GameObject& go = world.CreateObject(name);
            go.SetActive(false);
            return &go;
        };
        gm->UI_Panel = &world.CreateObject("UI");
        gm->Complete_Panel = panel("Complete");
        gm->LoadingCanvas = panel("Loading");
        gm->ClaimTool_Panel = panel("ClaimTool");
        gm->ClaimPanel_Cloud = &world.CreateObject("Cloud", gm->ClaimTool_Panel);
        gm->ToolPlaceholder =
            &world.CreateObject("Tool", gm->ClaimTool_Panel).AddComponent<Image>();
        gm->SpinWheel_Panel = panel("SpinWheel");
        for (int i = 0; i < 3; ++i) gm->All_ToolsSprites.push_back({4 + i, &pictures[i]});
        gm->TipJarCanvas = panel("TipJar");
        gm->TipJarParticles = panel("TipJarParticles");
        for (int i = 0; i < 3; ++i)
            gm->CashFillers.push_back(
                &world.CreateObject("Filler" + std::to_string(i), gm->TipJarCanvas)
                     .AddComponent<Image>());
        gm->TipRewardCanvas = panel("TipReward");
        gm->TipRewardIcon = &world.CreateObject("TipIcon", gm->TipRewardCanvas);
        gm->ClaimYourTipsTxt = panel("ClaimYourTips");
        gm->ClaimBtnTipJar = panel("Claim");
        gm->NoThanksBtnTipJar = panel("NoThanks");
        gmObject.SetParent(nullptr);
        Step();  // the save file is read on the first frame
        ASSERT_EQ(SaveSystem::Instance, save);
    }
    void TearDown() override { SaveSystem::SetDataDirectory({}); }

    void Step() { world.Step(kDt); }
    /// Runs until `seconds` after `from`.
    void RunTo(double from, double seconds) {
        while (world.time().time - from < seconds - 1e-6) Step();
    }
    SaveDataFields& Data() { return save->DataFields; }
    bool Active(const GameObject* go) const { return go->activeInHierarchy(); }
    int Prefs(const IntPrefKey& key) { return PrefKeys::Get(world.prefs(), key); }
    /// Completes the level and runs to the claim-tool panel; returns the time it opened.
    double CompleteAndOpenClaim() {
        gm->Complete();
        const double at = world.time().time;
        while (!Active(gm->ClaimTool_Panel) && world.time().time - at < 5) Step();
        return world.time().time;
    }
    /// A later level's chain up to the tip jar; returns the time the jar opened.
    double OpenJarAfterClaim() {
        PrefKeys::Set(world.prefs(), PrefKeys::SpinWheelShownInGameplay, 1);
        CompleteAndOpenClaim();
        gm->ClaimRandomTool();
        return world.time().time;
    }
    /// The next level is a new visit of the scene: nothing of this one carries over but the
    /// save record and the preferences.
    void NextVisit() {
        gm->CancelInvoke();
        gm->StopAllCoroutines();
        for (GameObject* go : {gm->TipJarCanvas, gm->TipJarParticles, gm->ClaimYourTipsTxt,
                               gm->ClaimBtnTipJar, gm->NoThanksBtnTipJar, gm->LoadingCanvas})
            go->SetActive(false);
    }
    /// Steps until a scene load is requested (stopping before it replaces the scene); returns
    /// the scene asked for, or -1 if none within `seconds` of `from`.
    int RunUntilSceneLoad(double from, double seconds) {
        while (world.time().time - from < seconds) {
            world.Update(kDt);
            if (world.SceneLoadPending()) return gm->index;
            world.EndFrame();
        }
        return -1;
    }
    float Fill(int i) const { return gm->CashFillers[static_cast<size_t>(i)]->fillAmount; }
    bool FillerShown(int i) const {
        return gm->CashFillers[static_cast<size_t>(i)]->gameObject().activeSelf();
    }

    testing::TempDir dir;
    World world;
    SaveSystem* save = nullptr;
    GameManager* gm = nullptr;
    Sprite pictures[3];
};

TEST_F(CompletionRewardsTest, CoinsAtOnceThenTheClaimPanelFourSecondsLaterWithItsCloud) {
    const int before = Data().coins;
    gm->Complete();
    const double t0 = world.time().time;
    EXPECT_EQ(Data().coins, before + 250);
    EXPECT_TRUE(Active(gm->Complete_Panel));
    RunTo(t0, 3.95);
    EXPECT_FALSE(Active(gm->ClaimTool_Panel));
    RunTo(t0, 4.0);
    ASSERT_TRUE(Active(gm->ClaimTool_Panel));
    EXPECT_FALSE(Active(gm->Complete_Panel));
    EXPECT_GE(gm->randomTool, 4);
    EXPECT_LE(gm->randomTool, 6);
    EXPECT_EQ(gm->ToolPlaceholder->sprite, &pictures[gm->randomTool - 4]);

    // The cloud pops from nothing to 0.8 in 1 s, then sways between -5 and 5 degrees and
    // breathes between 0.8 and 0.9.
    Transform& cloud = gm->ClaimPanel_Cloud->transform();
    EXPECT_LT(cloud.LocalScale().x, 0.1f);  // from nothing; the tween has run one frame
    const double opened = world.time().time;
    RunTo(opened, 1.0 + kDt);
    EXPECT_NEAR(cloud.LocalScale().x, 0.8f, 0.01f);
    EXPECT_NEAR(cloud.LocalEulerAngles().z, -5, 0.5f);
    RunTo(opened, 1.5 + kDt);
    EXPECT_NEAR(cloud.LocalScale().x, 0.9f, 0.01f);
    EXPECT_NEAR(cloud.LocalEulerAngles().z, 5, 0.5f);
    RunTo(opened, 2.0 + kDt);
    EXPECT_NEAR(cloud.LocalScale().x, 0.8f, 0.01f);
}

TEST_F(CompletionRewardsTest, OnlyToolsNotOwnedAreOfferedAndAllOwnedOffersTheFirstAgain) {
    Data().Tools[5] = true;
    for (int i = 0; i < 30; ++i) {
        gm->OpenClaimTool();
        EXPECT_NE(gm->randomTool, 5);
    }
    Data().Tools[4] = Data().Tools[6] = true;
    const std::vector<bool> owned = Data().Tools;
    gm->OpenClaimTool();
    EXPECT_EQ(gm->randomTool, 4);
    gm->ClaimRandomTool();
    EXPECT_EQ(Data().Tools, owned);
}

TEST_F(CompletionRewardsTest, BadToolEntriesAreLoggedAndNeverOffered) {
    struct Case {
        const char* name;
        std::vector<int> indexes;
        int offered;  // -1: nothing to offer
    };
    const Case cases[] = {
        {"negative index skipped", {-1, 7}, 7},
        {"index past the last tool skipped", {30, 1000, 8}, 8},
        {"no valid entry at all", {30, -2}, -1},
        {"empty array", {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gm->All_ToolsSprites.clear();
        for (int i : c.indexes) gm->All_ToolsSprites.push_back({i, &pictures[0]});
        PrefKeys::Set(world.prefs(), PrefKeys::SpinWheelShownInGameplay, 0);
        gm->SpinWheel_Panel->SetActive(false);
        LogCapture log;
        gm->OpenClaimTool();
        EXPECT_EQ(gm->randomTool, c.offered);
        if (c.offered < 0) {
            // The chain goes on without an offer: the panel closes and the wheel opens.
            EXPECT_TRUE(log.Contains("no entry with a valid ToolsIndex"));
            EXPECT_FALSE(Active(gm->ClaimTool_Panel));
            EXPECT_TRUE(Active(gm->SpinWheel_Panel));
        } else {
            EXPECT_TRUE(log.Contains("is not a tool"));
        }
    }
}

TEST_F(CompletionRewardsTest, FirstClaimOpensTheWheelOnceAndLaterClaimsTheTipJar) {
    CompleteAndOpenClaim();
    const int offered = gm->randomTool;
    gm->ClaimRandomTool();
    EXPECT_TRUE(Data().Tools[static_cast<size_t>(offered)]);
    EXPECT_FALSE(Active(gm->ClaimTool_Panel));
    EXPECT_TRUE(Active(gm->SpinWheel_Panel));
    EXPECT_FALSE(Active(gm->TipJarCanvas));
    EXPECT_EQ(Prefs(PrefKeys::SpinWheelShownInGameplay), 1);

    gm->SpinWheel_Panel->SetActive(false);
    CompleteAndOpenClaim();
    gm->ClaimRandomTool();
    EXPECT_FALSE(Active(gm->SpinWheel_Panel));
    EXPECT_TRUE(Active(gm->TipJarCanvas));
    EXPECT_FLOAT_EQ(Data().percentage, 0.33f);
}

TEST_F(CompletionRewardsTest, AJarNotFullGoesBackToTheMenuByItself) {
    // The loading canvas 6 s after the jar opens, the menu 4.1 s after that.
    const double t = OpenJarAfterClaim();
    RunTo(t, 5.95);
    EXPECT_FALSE(Active(gm->LoadingCanvas));
    RunTo(t, 6.0 + kDt);
    EXPECT_TRUE(Active(gm->LoadingCanvas));
    EXPECT_EQ(RunUntilSceneLoad(t, 11), 1);
    EXPECT_NEAR(world.time().time - t, 10.1, 2 * kDt);
}

TEST_F(CompletionRewardsTest, JarFillsAThirdPerLevelAndOffersItsButtonsWhenTheLastThirdIsFull) {
    // First third: filler 0 fills from 1.5 s to 4.5 s, with particles.
    double t = OpenJarAfterClaim();
    EXPECT_FLOAT_EQ(Data().percentage, 0.33f);
    EXPECT_TRUE(Active(gm->TipJarParticles));
    EXPECT_TRUE(FillerShown(0));
    EXPECT_FALSE(FillerShown(1));
    EXPECT_FALSE(FillerShown(2));
    RunTo(t, 1.45);
    EXPECT_FLOAT_EQ(Fill(0), 0);
    RunTo(t, 3.0);
    EXPECT_GT(Fill(0), 0.2f);
    EXPECT_LT(Fill(0), 1);
    RunTo(t, 4.5 + kDt);
    EXPECT_FLOAT_EQ(Fill(0), 1);
    EXPECT_FALSE(gm->canClaim);
    EXPECT_TRUE(gm->IsInvoking("GotoMenu"));

    // Second third: filler 0 full at once, filler 1 fills.
    NextVisit();
    t = OpenJarAfterClaim();
    EXPECT_FLOAT_EQ(Data().percentage, 0.66f);
    EXPECT_FLOAT_EQ(Fill(0), 1);
    EXPECT_TRUE(FillerShown(1));
    EXPECT_FALSE(FillerShown(2));
    RunTo(t, 4.5 + kDt);
    EXPECT_FLOAT_EQ(Fill(1), 1);
    EXPECT_TRUE(gm->IsInvoking("GotoMenu"));

    // Full: the caption at once, the buttons only when the last third has filled (4.5 s), and
    // no way back to the menu by itself.
    NextVisit();
    t = OpenJarAfterClaim();
    EXPECT_NEAR(Data().percentage, 0.99f, 1e-5);
    EXPECT_TRUE(Data().tipJarAvailability);
    EXPECT_TRUE(gm->canClaim);
    EXPECT_TRUE(Active(gm->TipJarParticles));
    EXPECT_TRUE(Active(gm->ClaimYourTipsTxt));
    EXPECT_FLOAT_EQ(Fill(0), 1);
    EXPECT_FLOAT_EQ(Fill(1), 1);
    EXPECT_FLOAT_EQ(Fill(2), 0);
    RunTo(t, 4.45);
    EXPECT_FALSE(Active(gm->ClaimBtnTipJar));
    RunTo(t, 4.5 + kDt);
    EXPECT_TRUE(Active(gm->ClaimBtnTipJar));
    EXPECT_TRUE(Active(gm->NoThanksBtnTipJar));
    EXPECT_FALSE(gm->IsInvoking("GotoMenu"));
    RunTo(t, 12);
    EXPECT_FALSE(Active(gm->LoadingCanvas));
    EXPECT_TRUE(Active(gm->TipJarCanvas));
}

TEST_F(CompletionRewardsTest, AJarLeftFullOffersItsButtonsAtOnceNextTime) {
    Data().percentage = 0.99f;
    Data().tipJarAvailability = true;  // left with Home instead of Claim or No Thanks
    OpenJarAfterClaim();
    EXPECT_NEAR(Data().percentage, 1.32f, 1e-5);
    EXPECT_TRUE(gm->canClaim);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Fill(i), 1);
    EXPECT_TRUE(Active(gm->ClaimBtnTipJar));
    EXPECT_TRUE(Active(gm->NoThanksBtnTipJar));
    EXPECT_TRUE(Active(gm->ClaimYourTipsTxt));
    EXPECT_FALSE(Active(gm->TipJarParticles));
}

TEST_F(CompletionRewardsTest, TheFullJarPaysAThousandOnceAndEmpties) {
    Data().percentage = 0.66f;
    const double t = OpenJarAfterClaim();
    RunTo(t, 4.5 + kDt);
    const int before = Data().coins;
    gm->GiveTipReward();
    EXPECT_EQ(Data().coins, before + 1000);
    EXPECT_FALSE(Data().tipJarAvailability);
    EXPECT_FLOAT_EQ(Data().percentage, 0);
    EXPECT_TRUE(Active(gm->TipRewardCanvas));
    EXPECT_TRUE(Active(gm->TipJarCanvas));  // stays open underneath
    EXPECT_FALSE(Active(gm->ClaimBtnTipJar));
    EXPECT_FALSE(Active(gm->NoThanksBtnTipJar));
    EXPECT_FLOAT_EQ(gm->TipRewardIcon->transform().LocalScale().x, 0);
    const double paid = world.time().time;
    RunTo(paid, 1.0 + kDt);
    EXPECT_FLOAT_EQ(gm->TipRewardIcon->transform().LocalScale().x, 1);

    // A second video for the same jar pays nothing.
    LogCapture log;
    gm->GiveTipReward();
    EXPECT_EQ(Data().coins, before + 1000);
    EXPECT_TRUE(log.Contains("reward ignored"));
}

TEST_F(CompletionRewardsTest, NoThanksEmptiesTheJarForNothingAndGoesBackToTheMenu) {
    Data().percentage = 0.66f;
    const double t = OpenJarAfterClaim();
    RunTo(t, 4.5 + kDt);
    const int before = Data().coins;
    gm->DiscardTipJar();
    EXPECT_EQ(Data().coins, before);
    EXPECT_FALSE(Data().tipJarAvailability);
    EXPECT_FLOAT_EQ(Data().percentage, 0);
    EXPECT_FALSE(Active(gm->TipJarCanvas));
    EXPECT_TRUE(Active(gm->LoadingCanvas));
    gm->GiveTipReward();  // a late video after giving up pays nothing either
    EXPECT_EQ(Data().coins, before);
    const double left = world.time().time;
    EXPECT_EQ(RunUntilSceneLoad(left, 5), 1);
    EXPECT_NEAR(world.time().time - left, 4.1, 2 * kDt);
}

TEST_F(CompletionRewardsTest, CompletingWithANearlyFullPurseStopsAtTheLargestBalance) {
    Data().coins = INT_MAX - 10;
    gm->Complete();
    EXPECT_EQ(Data().coins, INT_MAX);
}

}  // namespace
}  // namespace carspa
