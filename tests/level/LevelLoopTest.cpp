// The level loop on the virtual clock: a small gameplay scene built in code (a controller,
// an audio service, one level with a car, ramp and three steps), played frame by frame.
#include <gtest/gtest.h>

#include "ads/AnalyticsSdk.hpp"
#include "audio/AudioManager.hpp"
#include "audio/Haptics.hpp"
#include "audio/VibrationManager.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"
#include "game/GameTypes.hpp"
#include "level/GameManager.hpp"
#include "level/IdleHint.hpp"
#include "level/LevelManager.hpp"
#include "persistence/PrefKeys.hpp"
#include "render/AudioOutput.hpp"
#include "render/AudioSource.hpp"
#include "render/Button.hpp"
#include "render/Image.hpp"
#include "render/ParticleSystem.hpp"
#include "render/RecordingAudioBackend.hpp"
#include "render/SpriteRenderer.hpp"
#include "support/GameplayFixture.hpp"

namespace carspa {
namespace {

// Runs the level against recording audio, haptics and analytics, and checks what is on show at
// moments just before and just after each timed change. The controller wakes the level, the level
// runs the car's arrival and then offers its steps one by one, and a finished or skipped step
// leads to the next until the controller completes the level. Nearly all timing comes from fixed
// 1/60 s frames, so waits are counted in frames and never depend on the real clock. Most tests
// start the level first and then run past 4.5 s, when the first tray is offered.
constexpr float kDt = 1.0f / 60.0f;

using test::MakeClip;

class LevelLoopTest : public ::testing::Test {
  protected:
    // Installs the recording services before any object exists, then builds the controller and one
    // level of three steps. The level stays inactive until the controller starts it.
    void SetUp() override {
        RegisterGameTypes();
        AudioOutput::SetBackend(&audio);
        Haptics::Install(&haptics);
        AnalyticsService::Install(&analytics);

        am = &test::GameplayFixture::AudioService(world, 4);
        am->Music_Source =
            &world.CreateObject("Music", &am->gameObject()).AddComponent<AudioSource>();
        am->Music_Source->outputAudioMixerGroup = MixerGroup::Music;
        am->BG_Clips = {&music};
        vm = &world.CreateObject("Vibration").AddComponent<VibrationManager>();

        // The controller is built inactive so its creation sees the finished references, as
        // a scene file would give them.
        GameObject& gmObject = world.CreateStaged("GameManager");
        gm = &gmObject.AddComponent<GameManager>();
        gm->commonBtnClip = &click;
        gm->completeClips = {&fanfare};
        gm->UI_Panel = &world.CreateObject("UI");
        gm->Complete_Panel = &world.CreateObject("Complete");
        gm->Complete_Panel->SetActive(false);
        gm->ProgressBar = &world.CreateObject("Progress");
        gm->ProgressFiller = &gm->ProgressBar->AddComponent<Image>();
        gm->ViewBar = &world.CreateObject("ViewBar");
        gm->ViewFiller = &gm->ViewBar->AddComponent<Image>();
        gm->ProgressBar->SetActive(false);
        gm->ViewBar->SetActive(false);
        GameObject& burst = world.CreateObject("Burst");
        gm->burstParticles = &burst.AddComponent<ParticleSystem>();
        burst.SetActive(false);

        GameObject& levelObject = world.CreateObject("Level1");
        levelObject.SetActive(false);
        level = &test::GameplayFixture::LevelWithCar(levelObject);
        level->CarLeftPOS = {-12, 0, 0};
        level->CarRampPOS = {0, 0, 0};
        level->CarUpPOS = {0, 1, 0};
        level->RAMPUpPOS = {0, 0.5f, 0};
        level->TargetButtonHolderPOS = &levelObject.CreateChild("HolderTarget");
        // Trays start at y -1500 and come to rest at -500, so each rises 1000 units; the tests
        // read a tray's progress from this height.
        level->TargetButtonHolderPOS->transform().SetLocalPosition({0, -500, 0});
        level->TargetToolPOS = &levelObject.CreateChild("ToolTarget");
        level->TargetToolPOS->transform().SetLocalPosition({1, 2, 0});
        level->audioClips = {&drive};
        for (int i = 0; i < 3; ++i) {
            ToolData step;
            step.Tool = &levelObject.CreateChild("Tool" + std::to_string(i));
            step.Indicator = &levelObject.CreateChild("Hint" + std::to_string(i));
            step.ToolButtonHolder = &levelObject.CreateChild("Holder" + std::to_string(i));
            step.ToolButtonHolder->transform().SetLocalPosition({0, -1500, 0});
            step.ToolButtonHolder->SetActive(false);
            step.Caption = &levelObject.CreateChild("Caption" + std::to_string(i));
            step.Caption->SetActive(false);
            level->AllTools.push_back(step);
        }
        // The last step is the engine step, so the normal advance from step 1 onto it also fades
        // the screen and swaps EngineObjs for OtherObjs, here the car.
        level->AllTools[2].isEngineStep = true;
        GameObject& engine = levelObject.CreateChild("Engine");
        engine.SetActive(false);
        level->EngineObjs = {&engine};
        level->OtherObjs = {level->CAR};
        GameObject& fade = world.CreateObject("Fade");
        level->FadeImg = &fade.AddComponent<Image>();
        fade.SetActive(false);
        GameObject& next = world.CreateObject("Next");
        level->NextBTN = &next.AddComponent<Button>();
        next.SetActive(false);
        // The controller picks the level to activate from this list, so it must be filled before
        // the controller is released below.
        gm->AllLevels = {level};

        gmObject.SetParent(nullptr);
    }
    // The services are global and point at members of this fixture, so they are cleared before
    // those members are destroyed.
    void TearDown() override {
        AudioOutput::SetBackend(nullptr);
        Haptics::Install(nullptr);
        AnalyticsService::Install(nullptr);
    }

    /// Runs until the level object wakes (0.05 s after the first frame).
    void StartLevel() {
        // Waking takes about four frames; the limit of ten makes a level that never wakes fail the
        // assertion instead of looping for ever.
        for (int i = 0; i < 10 && !level->gameObject().activeInHierarchy(); ++i) Step();
        ASSERT_TRUE(level->gameObject().activeInHierarchy());
        levelStart = world.time().time;
    }
    // Moves the world and the recorded audio on by the same frame, so clips run in time with the
    // game.
    void Step() {
        world.Step(kDt);
        audio.Advance(kDt);
    }
    void Run(float seconds) {
        // Rounds to the nearest whole frame: 0.12 s is 7.2 frames and runs 7, or about 0.117 s.
        // Checks therefore keep a margin of a frame or more around the moment they test.
        for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i) Step();
    }
    /// Runs until `t` seconds after the level woke.
    void RunTo(double t) {
        while (world.time().time - levelStart < t - 1e-6) Step();
    }
    float HolderY(int i) const {
        return level->AllTools[i].ToolButtonHolder->transform().LocalPosition().y;
    }
    /// The indexes of the step captions on show.
    std::vector<int> CaptionsShown() const {
        std::vector<int> shown;
        for (int i = 0; i < level->StepCount(); ++i)
            if (level->AllTools[i].Caption->activeSelf()) shown.push_back(i);
        return shown;
    }
    Vec3 CarAt() const { return level->CAR->transform().LocalPosition(); }
    const AudioClip* ClipOn(int source) const { return am->SFX_Sources[source]->clip(); }
    /// The scene's idle help, with its hand stored hidden.
    IdleHint& AddIdleHint() {
        GameObject& hintObject = world.CreateObject("IdleHint");
        IdleHint& hint = hintObject.AddComponent<IdleHint>();
        hint.Hand = &hintObject.CreateChild("Hand");
        hint.Hand->SetActive(false);
        return hint;
    }
    // Picks a step's tool and waits out its 1.6 s flight, so the step can be worked or ended on
    // return.
    void SelectAndLand(int index) {
        level->SelectTool(index);
        Run(1.7f);
    }

    // The drive clip lasts 3 s, longer than the 2.3 s after which it is cut, so an empty source at
    // that point proves the cut and not a natural end. The clips and recorders are declared before
    // `world` and so outlive it.
    AudioClip click = MakeClip("click", 0.1f), drive = MakeClip("drive", 3.0f),
              music = MakeClip("music", 8.0f), fanfare = MakeClip("fanfare", 1.0f);
    RecordingAudioBackend audio;
    RecordingHaptics haptics;
    RecordingAnalytics analytics;
    World world;
    AudioManager* am = nullptr;
    VibrationManager* vm = nullptr;
    GameManager* gm = nullptr;
    LevelManager* level = nullptr;
    double levelStart = 0;
};

TEST_F(LevelLoopTest, CreationHidesEveryLevelAndTheStartActivatesTheChosenOneWithMusic) {
    EXPECT_EQ(GameManager::Instance, gm);
    EXPECT_FALSE(level->gameObject().activeSelf());
    EXPECT_EQ(LevelManager::instance, nullptr) << "no sequencer wakes before its level is chosen";
    StartLevel();
    EXPECT_EQ(LevelManager::instance, level);
    EXPECT_EQ(am->Music_Source->clip(), &music);
    EXPECT_TRUE(am->Music_Source->loop);
    // The start waits 0.05 s from the first frame, and a wait can only end on a frame, hence the
    // tolerance of one frame.
    EXPECT_NEAR(levelStart, 0.05 + kDt, kDt + 1e-6);
}

TEST_F(LevelLoopTest, StartSequenceDrivesRaisesAndOffersTheFirstStepOnTime) {
    StartLevel();
    EXPECT_EQ(CarAt(), level->CarLeftPOS);
    EXPECT_EQ(ClipOn(0), &drive) << "the drive sound starts at once";
    RunTo(0.98);
    EXPECT_EQ(CarAt(), level->CarLeftPOS) << "the car waits a second";
    RunTo(1.75);
    // The drive runs from 1 s to 2.5 s, so 1.75 s is half-way in time and a steady car would be at
    // -6. The wide range leaves room for easing.
    EXPECT_GT(CarAt().x, -9.0f);
    EXPECT_LT(CarAt().x, -3.0f);
    RunTo(2.34);
    EXPECT_EQ(ClipOn(0), nullptr) << "the drive sound is cut after 2.3 s";
    RunTo(2.52);
    EXPECT_NEAR(CarAt().x, 0.0f, 1e-4);
    EXPECT_NEAR(level->Tire1->transform().LocalEulerAngles().z, -300.0f, 1e-3);
    RunTo(4.02);
    EXPECT_NEAR(CarAt().y, 1.0f, 1e-4) << "car and ramp rise for 1 s from 3 s";
    EXPECT_NEAR(level->RAMP->transform().LocalPosition().y, 0.5f, 1e-4);
    GameObject* holder = level->AllTools[0].ToolButtonHolder;
    EXPECT_FALSE(holder->activeSelf());
    EXPECT_FALSE(gm->ViewBar->activeSelf());
    RunTo(4.52);
    EXPECT_TRUE(holder->activeSelf()) << "the first holder slides in at 4.5 s";
    EXPECT_TRUE(gm->ViewBar->activeSelf());
    // No step of the three is done yet, so the view bar appears empty.
    EXPECT_FLOAT_EQ(gm->ViewFiller->fillAmount, 0.0f);
    RunTo(5.6);
    EXPECT_NEAR(holder->transform().LocalPosition().y, -500.0f, 1e-3);
}

TEST_F(LevelLoopTest, SelectedToolLandsAfterOnePointSixSecondsAndSendsItsStartEventOnce) {
    StartLevel();
    RunTo(4.6);
    ToolData& step = level->AllTools[0];
    level->SelectTool(0);
    EXPECT_FALSE(step.Tool->activeSelf());
    // The tool is still hidden right after the press and appears about a tenth of a second later,
    // together with its hint.
    Run(0.12f);
    EXPECT_TRUE(step.Tool->activeSelf());
    EXPECT_TRUE(step.Indicator->activeSelf());
    Run(1.5f);
    Vec3 at = step.Tool->transform().LocalPosition();
    EXPECT_NEAR(at.x, 1.0f, 1e-4);
    EXPECT_NEAR(at.y, 2.0f, 1e-4);
    // Picking the same step again must not report a second start. The event is named with the tool
    // counted from 1, and the pref of the same name keeps the record that it was sent.
    level->SelectTool(0);
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0],
              (RecordingAnalytics::Event{"progression", "start", "Level1Tool1"}));
    EXPECT_EQ(world.prefs().GetInt("Level1Tool1"), 1);
}

TEST_F(LevelLoopTest, ToolDoneAdvancesTheStepAfterOneAndAHalfSeconds) {
    StartLevel();
    RunTo(4.6);
    SelectAndLand(0);
    // The counters and the burst change within this call, while the tool and the next tray wait
    // for the 1.5 s advance. Code that reads currentToolIndex in between already sees the next
    // step.
    level->ToolDone();
    EXPECT_EQ(level->toolsDone, 1);
    EXPECT_EQ(level->currentToolIndex, 1);
    EXPECT_FALSE(level->AllTools[0].Indicator->activeSelf());
    EXPECT_TRUE(gm->burstParticles->gameObject().activeSelf());
    // The pulse has two taps; just the first has been sent by now.
    EXPECT_EQ(haptics.Count(HapticType::HeavyImpact), 1u) << "the burst's haptic pulse";
    Run(1.45f);
    EXPECT_TRUE(level->AllTools[0].Tool->activeSelf());
    EXPECT_FALSE(level->AllTools[1].ToolButtonHolder->activeSelf());
    Run(0.1f);
    EXPECT_FALSE(level->AllTools[0].Tool->activeSelf()) << "the retired tool goes at 1.5 s";
    EXPECT_TRUE(level->AllTools[1].ToolButtonHolder->activeSelf());
    // One finished step of three fills a third of the view bar.
    EXPECT_NEAR(gm->ViewFiller->fillAmount, 1.0f / 3.0f, 1e-4);
}

TEST_F(LevelLoopTest, ALevelDestroyedWhileItsToolHopsOffOrItsFadeRunsLeavesNothingToCallIt) {
    StartLevel();
    RunTo(4.6);
    SelectAndLand(0);
    level->ToolDone();    // the retired tool hops off from 1 s, then the level would move on
    level->EngineDone();  // the screen fades from 1 s, then the level would swap the views
    // At 1.3 s both sequences are under way and neither has finished, so each still has a later
    // call into the level outstanding when it is destroyed.
    Run(1.3f);
    // These references are taken now because the level's own fields cannot be read once it is
    // destroyed.
    GameObject& tool = *level->AllTools[0].Tool;
    GameObject& levelObject = level->gameObject();
    GameObject& fade = level->FadeImg->gameObject();
    // The controller must not keep a pointer to a level that is about to go.
    gm->AllLevels.clear();
    // Destroys the component alone; its object stays, which is why it can still be asked for a
    // LevelManager afterwards.
    world.Destroy(*level);
    Run(2.5f);
    EXPECT_EQ(levelObject.GetComponent<LevelManager>(), nullptr);
    EXPECT_TRUE(tool.activeSelf()) << "nobody is left to retire the tool";
    EXPECT_TRUE(fade.activeSelf()) << "nor to swap the views and fade back";
}

TEST_F(LevelLoopTest, EngineStepFadesInAfterTheAdvanceAndEngineDoneFadesBackAndFinishes) {
    StartLevel();
    RunTo(4.6);
    level->GoForward();  // step 0
    SelectAndLand(1);
    level->ToolDone();
    Run(1.55f);
    GameObject& fade = level->FadeImg->gameObject();
    EXPECT_TRUE(fade.activeSelf()) << "the fade starts with the advance onto an engine step";
    EXPECT_TRUE(level->CAR->activeSelf());
    // The views swap about one second into the fade, when the screen is dark, and the fade object
    // goes after about two.
    Run(1.0f);
    EXPECT_TRUE(level->EngineObjs[0]->activeSelf());
    EXPECT_FALSE(level->CAR->activeSelf());
    Run(1.05f);
    EXPECT_FALSE(fade.activeSelf());

    SelectAndLand(2);
    // EngineDone waits a second before it fades, and the step is counted at the swap about a
    // second later, not in this call. Hence toolsDone is still 2 at 0.95 s and 3 by 2.05 s.
    level->EngineDone();
    Run(0.95f);
    EXPECT_FALSE(fade.activeSelf());
    EXPECT_EQ(level->toolsDone, 2);
    Run(1.1f);
    EXPECT_TRUE(level->CAR->activeSelf()) << "the normal view is back when the screen is dark";
    EXPECT_FALSE(level->EngineObjs[0]->activeSelf());
    EXPECT_EQ(level->toolsDone, 3) << "the return finishes the engine step";
}

TEST_F(LevelLoopTest, GoForwardOntoAnEngineStepNeverShowsTheEngineView) {
    StartLevel();
    RunTo(4.6);
    level->GoForward();
    level->GoForward();
    // Three seconds would cover a whole fade out and back, so the checks below cannot pass just by
    // looking too early.
    Run(3.0f);
    EXPECT_EQ(level->toolsDone, 2);
    EXPECT_TRUE(level->AllTools[2].ToolButtonHolder->activeSelf());
    EXPECT_FALSE(level->EngineObjs[0]->activeSelf());
    EXPECT_FALSE(level->FadeImg->gameObject().activeSelf());
}

// A level may keep its next step back (a step worked in a view the car is still driving to):
// the finished step's tray and tool leave on time, the next offer waits for OfferHeldStep,
// and an engine step's view fades in only with that offer.
TEST_F(LevelLoopTest, AHeldStepIsOfferedOnlyWhenTheLevelCallsForIt) {
    std::vector<int> offered;
    // Each step records its own index when it is offered, so `offered` shows both the order and
    // any repeated offer.
    for (int i = 0; i < 3; ++i)
        level->AllTools[i].OnOffered.AddListener(*level, [&offered, i] { offered.push_back(i); });
    StartLevel();
    RunTo(5.6);
    SelectAndLand(0);
    // The hold is set before ToolDone, so the advance 1.5 s later retires the old tool but stops
    // short of offering the next step.
    level->HoldNextStep();
    level->ToolDone();
    Run(4.0f);
    EXPECT_FALSE(level->AllTools[0].Tool->activeSelf()) << "the retired tool still goes";
    EXPECT_TRUE(level->StepHeld());
    EXPECT_EQ(offered, std::vector<int>{0});
    EXPECT_TRUE(CaptionsShown().empty());
    EXPECT_FALSE(level->AllTools[1].ToolButtonHolder->activeSelf());
    // The announcement and the caption come within this call; the tray then needs its usual second
    // to rise.
    level->OfferHeldStep();
    EXPECT_FALSE(level->StepHeld());
    EXPECT_EQ(offered, (std::vector<int>{0, 1}));
    EXPECT_EQ(CaptionsShown(), std::vector<int>{1});
    Run(1.05f);
    EXPECT_NEAR(HolderY(1), -500.0f, 1e-3) << "risen over the usual second";

    SelectAndLand(1);
    level->HoldNextStep();
    level->ToolDone();
    Run(3.0f);
    GameObject& fade = level->FadeImg->gameObject();
    EXPECT_FALSE(fade.activeSelf()) << "no engine view before its step is offered";
    // For an engine step the held offer also starts the fade at once, and the views swap a second
    // later.
    level->OfferHeldStep();
    EXPECT_TRUE(fade.activeSelf());
    Run(1.05f);
    EXPECT_TRUE(level->EngineObjs[0]->activeSelf());
    level->OfferHeldStep();
    EXPECT_EQ(offered, (std::vector<int>{0, 1, 2})) << "a second call offers nothing again";
}

TEST_F(LevelLoopTest, ACallForTheHeldStepBeforeItIsReachedLetsItComeOnTime) {
    StartLevel();
    RunTo(5.6);
    SelectAndLand(0);
    level->HoldNextStep();
    // Releasing a hold before the step is reached cancels it, so ToolDone goes on at its normal
    // 1.5 s and no second call is needed.
    level->OfferHeldStep();
    level->ToolDone();
    Run(1.55f);
    EXPECT_FALSE(level->StepHeld());
    EXPECT_EQ(CaptionsShown(), std::vector<int>{1});
    EXPECT_TRUE(level->AllTools[1].ToolButtonHolder->activeSelf());
}

TEST_F(LevelLoopTest, CompletionOpensThePanelTwoSecondsAfterTheLastStepAndRecordsItOnce) {
    StartLevel();
    RunTo(4.6);
    // Two skips reach the last step without working the first two; skipped steps still count
    // towards the end of the level.
    level->GoForward();
    level->GoForward();
    SelectAndLand(2);
    level->ToolDone();
    // The two checks fall at 1.9 s and 2.05 s, either side of the two-second wait.
    Run(1.9f);
    EXPECT_FALSE(gm->Complete_Panel->activeSelf());
    Run(0.15f);
    EXPECT_TRUE(gm->Complete_Panel->activeSelf());
    EXPECT_FALSE(gm->UI_Panel->activeSelf());
    IPrefs& prefs = world.prefs();
    EXPECT_EQ(prefs.GetInt("CLevel1"), 1);
    // Completing the first car raises the unlocked count to 2, which opens the second.
    EXPECT_EQ(PrefKeys::Get(prefs, PrefKeys::CarsUnlocked), 2);
    EXPECT_EQ(PrefKeys::Get(prefs, PrefKeys::ComingFromGameplay), 1);
    EXPECT_EQ(ClipOn(2), &fanfare);
    gm->Complete();
    EXPECT_EQ(PrefKeys::Get(prefs, PrefKeys::CarsUnlocked), 2)
        << "replaying a completed car changes nothing";
    // Counts the matching events instead of checking the total number, because step starts are
    // recorded in the same list.
    int completes = 0;
    for (const auto& e : analytics.events)
        completes += e.status == "complete" && e.name == "Level1";
    EXPECT_EQ(completes, 1);
}

// The notice value goes from 0 to 1 on the first completion. A value that has already moved on,
// here 2, is left alone, so a replay does not bring the notice back.
TEST_F(LevelLoopTest, CompletingTheSecondCarUnlocksTheGarageAndRaisesItsNoticeOnlyOnce) {
    struct Case {
        int noticeBefore, noticeAfter;
    };
    for (Case c : {Case{0, 1}, Case{2, 2}}) {
        PrefKeys::Set(world.prefs(), PrefKeys::ShowFirstMetaGaragePopUp, c.noticeBefore);
        // Levels count from zero, so 1 is the second car.
        gm->currentLevel = 1;
        gm->Complete();
        EXPECT_EQ(PrefKeys::Get(world.prefs(), PrefKeys::MetaGarageUnlocked), 1);
        EXPECT_EQ(PrefKeys::Get(world.prefs(), PrefKeys::ShowFirstMetaGaragePopUp), c.noticeAfter);
    }
}

TEST_F(LevelLoopTest, BarsFillAndTheFullViewBarHidesItselfAfterOneAndAHalfSeconds) {
    StartLevel();
    // The progress bar is given the share that is left, so 0.25 fills it to 0.75; the view bar
    // below takes its fill directly. Mixing up the two would show progress backwards.
    gm->UpdateProgressBar(0.25f, false);
    Run(0.55f);
    EXPECT_NEAR(gm->ProgressFiller->fillAmount, 0.75f, 1e-4);
    gm->UpdateViewBar(1.0f, true);
    // The checks at 1.4 s and 1.55 s bracket the moment the full bar hides. It is also emptied
    // then, so it does not come back full.
    Run(1.4f);
    EXPECT_TRUE(gm->ViewBar->activeSelf());
    EXPECT_NEAR(gm->ViewFiller->fillAmount, 1.0f, 1e-4);
    Run(0.15f);
    EXPECT_FALSE(gm->ViewBar->activeSelf());
    EXPECT_FLOAT_EQ(gm->ViewFiller->fillAmount, 0.0f);
}

TEST_F(LevelLoopTest, ALaterClipOnTheSameSourceIsCutWhenTheEarlierWaitEnds) {
    AudioClip a = MakeClip("a", 3.0f), b = MakeClip("b", 3.0f);
    // The 2.3 s wait belongs to the source, not to this clip. With b started at 1 s, the source
    // still plays b at 2.25 s and is cleared by 2.35 s, though b is 3 s long and was given no wait
    // of its own.
    gm->PlayClip(&a, false, 2.3f);
    Run(1.0f);
    gm->PlayClip(&b, false, -1);
    EXPECT_EQ(ClipOn(0), &b);
    Run(1.25f);
    EXPECT_EQ(ClipOn(0), &b);
    Run(0.1f);
    EXPECT_EQ(ClipOn(0), nullptr) << "a's wait ends 1.3 s into b and clears whatever plays";
}

// The calls come at 0, 1 and 2.5 s. The refused one at 1 s does not restart the two seconds, or
// the one at 2.5 s would be refused as well. The last comes 2.1 s later, so only the switched-off
// setting can stop it.
TEST_F(LevelLoopTest, VibrationAtMostOncePerTwoSecondsAndNotWhenSwitchedOff) {
    gm->VibrateIt();
    Run(1.0f);
    gm->VibrateIt();
    EXPECT_EQ(haptics.vibrations, 1u);
    Run(1.5f);
    gm->VibrateIt();
    EXPECT_EQ(haptics.vibrations, 2u);
    Run(2.1f);
    PrefKeys::Set(world.prefs(), PrefKeys::Haptic, 0);
    gm->VibrateIt();
    EXPECT_EQ(haptics.vibrations, 2u);
}

// The second call at 1 s is ignored and does not lengthen the first: by 1.55 s the burst is hidden
// and a new one is allowed.
TEST_F(LevelLoopTest, OneBurstPerOneAndAHalfSeconds) {
    gm->ShowBurstParticles();
    Run(1.0f);
    gm->ShowBurstParticles();
    EXPECT_FALSE(gm->canShowBurstParticles);
    Run(0.55f);
    EXPECT_TRUE(gm->canShowBurstParticles);
    EXPECT_FALSE(gm->burstParticles->gameObject().activeSelf());
    EXPECT_EQ(haptics.Count(HapticType::HeavyImpact), 2u)
        << "one pulse of two taps, not two pulses";
}

// The renaming happens as the controller is created, so the list is set while it is staged. Three
// objects end as Rew0, Rew1 and Ad2; a single one is also the last and keeps its name, and an
// empty list changes nothing.
TEST(GameManagerNamingTest, AllButTheLastAdObjectGetNumberedNames) {
    RegisterGameTypes();
    for (int count : {0, 1, 3}) {
        World world;
        GameObject& gmObject = world.CreateStaged("GM");
        GameManager& gm = gmObject.AddComponent<GameManager>();
        std::vector<GameObject*> objects;
        for (int i = 0; i < count; ++i)
            objects.push_back(&world.CreateObject("Ad" + std::to_string(i)));
        gm.adsObjectsForNameChange = objects;
        gmObject.SetParent(nullptr);
        for (int i = 0; i < count; ++i) {
            std::string expected =
                i + 1 < count ? "Rew" + std::to_string(i) : "Ad" + std::to_string(i);
            EXPECT_EQ(objects[i]->name(), expected) << count << " objects, entry " << i;
        }
    }
}

// A tray left with Next is still up when the next one is offered: it is gone before the new
// one shows, and the new one still rests a second after it was offered.
TEST_F(LevelLoopTest, TheOldTrayLeavesBeforeTheNewOneArrivesAndOneCaptionShowsAtATime) {
    StartLevel();
    RunTo(5.6);
    ASSERT_NEAR(HolderY(0), -500.0f, 1e-3);
    EXPECT_EQ(CaptionsShown(), std::vector<int>{0}) << "the offered step's caption";
    level->GoForward();
    EXPECT_EQ(CaptionsShown(), std::vector<int>{1}) << "the caption changes in place, at once";
    const float onScreen = -900.0f;  // below this a tray is out of view
    float oldGoneAt = -1, newShownAt = -1;
    // Looks at both trays after each frame, so even a single frame with the two up together fails.
    // The recorded times are those before the step, one frame less than the time really passed.
    for (float t = 0; t < 1.2f; t += kDt) {
        Step();
        if (oldGoneAt < 0 && HolderY(0) <= -1500.0f + 1e-3f) oldGoneAt = t;
        if (newShownAt < 0 && HolderY(1) > onScreen) newShownAt = t;
        EXPECT_FALSE(HolderY(0) > onScreen && HolderY(1) > onScreen) << "both trays up at " << t;
    }
    EXPECT_GE(oldGoneAt, 0.0f);
    // The old tray has about a third of a second to leave, and the new one must still rest on
    // time, so the wait is taken out of its rise and not added to it.
    EXPECT_LE(oldGoneAt, 0.32f);
    EXPECT_GT(newShownAt, oldGoneAt);
    EXPECT_NEAR(HolderY(1), -500.0f, 1e-3) << "resting a second after the offer";

    // A picked tray has already left when its step ends: the next one slides in as before.
    SelectAndLand(1);
    EXPECT_EQ(CaptionsShown(), std::vector<int>{1}) << "the caption stays while the step is worked";
    level->ToolDone();
    EXPECT_TRUE(CaptionsShown().empty()) << "gone when the step ends";
    Run(1.55f);
    EXPECT_EQ(CaptionsShown(), std::vector<int>{2});
    // The step was offered at 1.5 s, so the tray has had about 0.55 s. That is enough to be in
    // view when it starts at once.
    Run(0.5f);
    EXPECT_GT(HolderY(2), onScreen) << "no hand-over wait for a tray already gone";
}

// Each step announces its offer once, whichever way the step before it ended; a step that
// shows Skip from that moment keeps it up until the player passes it or picks its tool.
TEST_F(LevelLoopTest, EveryOfferIsAnnouncedAndASkipShownThenStaysUntilTheStepIsLeft) {
    std::vector<int> offered;
    for (int i = 0; i < 3; ++i)
        level->AllTools[i].OnOffered.AddListener(*level, [&offered, i] { offered.push_back(i); });
    // Step 1 gets a second listener, called by method name as scene content would bind it, so Skip
    // appears from the offer itself.
    level->AllTools[1].OnOffered.listeners.push_back(
        SceneEventListener::Calling(level->gameObject(), "ShowSkipBtn"));
    GameObject& skip = world.CreateObject("Skip");
    level->SkipBTN = &skip.AddComponent<Button>();
    skip.SetActive(false);
    GameObject& next = level->NextBTN->gameObject();

    StartLevel();
    // Just short of 4.5 s, when the first tray is offered.
    RunTo(4.45);
    EXPECT_TRUE(offered.empty()) << "nothing is on offer while the car comes in";
    RunTo(5.6);
    EXPECT_EQ(offered, std::vector<int>{0});
    EXPECT_FALSE(skip.activeSelf());

    level->ShowNextBtn();  // step 0 was a choice: Next is up, and the player presses it
    Run(0.6f);
    level->GoForward();
    EXPECT_EQ(offered, (std::vector<int>{0, 1}));
    // Long enough for Next to finish leaving. Its exit must hide its own button alone, since Skip
    // came up during the same call.
    Run(0.6f);
    EXPECT_TRUE(skip.activeSelf()) << "the Skip the offer showed survives Next's own exit";
    EXPECT_NEAR(skip.transform().LocalScale().x, 1.0f, 0.02f);
    EXPECT_TRUE(level->SkipBTN->IsInteractable());
    EXPECT_FALSE(next.activeSelf()) << "Skip takes Next's place";

    SelectAndLand(1);  // picking the step's tool leaves Skip behind
    EXPECT_FALSE(skip.activeSelf());
    level->ToolDone();
    Run(1.55f);
    EXPECT_EQ(offered, (std::vector<int>{0, 1, 2})) << "the advance after ToolDone offers too";
    EXPECT_FALSE(skip.activeSelf()) << "a step without the listener shows no Skip";
}

TEST_F(LevelLoopTest, ThePickedChoiceIsMarkedOnItsButtonAlone) {
    GameObject& holder = *level->AllTools[0].ToolButtonHolder;
    // Makes a tray button that calls `method` with `arg` on the level, plus a hidden child named
    // Picked that serves as its mark, and returns the mark.
    auto addButton = [&](const std::string& name, const char* method, int arg) {
        GameObject& go = holder.CreateChild(name);
        Button& b = go.AddComponent<Button>();
        b.onClick.listeners.push_back(
            SceneEventListener::Calling(level->gameObject(), method, MethodArg::Int(arg)));
        go.CreateChild("Picked").SetActive(false);
        return go.Find("Picked");
    };
    std::vector<GameObject*> marks;
    for (int i = 0; i < 3; ++i)
        marks.push_back(addButton("Sticker" + std::to_string(i), "SelectSticker", i));
    // Carries the same argument as sticker 1 but another method, so a match on the number alone
    // would wrongly mark it.
    GameObject* toolMark = addButton("Tool", "SelectTool", 1);
    // The sprites stay empty; the level only needs three distinct entries to choose from.
    static const Sprite stickers[3]{};
    level->StickerPlaceholder = &level->CAR->CreateChild("Sticker").AddComponent<SpriteRenderer>();
    level->Stickers = {&stickers[0], &stickers[1], &stickers[2]};
    StartLevel();
    RunTo(5.6);
    auto marked = [&] {
        std::vector<int> on;
        for (int i = 0; i < 3; ++i)
            if (marks[i]->activeSelf()) on.push_back(i);
        return on;
    };
    EXPECT_TRUE(marked().empty());
    level->SelectSticker(1);
    EXPECT_EQ(marked(), std::vector<int>{1});
    level->SelectSticker(2);
    EXPECT_EQ(marked(), std::vector<int>{2}) << "a new pick moves the mark";
    // There are three stickers, so index 7 is out of range and must leave the earlier pick and its
    // mark as they are.
    level->SelectSticker(7);
    EXPECT_EQ(marked(), std::vector<int>{2}) << "a choice not on offer changes nothing";
    EXPECT_FALSE(toolMark->activeSelf()) << "only the buttons of the same choice";
}

// Left alone, the player is shown what to do: the tray's button pulses, then, with the tool
// out, a hand drags from the tool to the car. A touch stops it and starts the wait over.
TEST_F(LevelLoopTest, IdleHelpPulsesTheTrayThenDragsAHandAndAnyTouchRestartsTheWait) {
    IdleHint& hint = AddIdleHint();
    GameObject& buttonObject = level->AllTools[0].ToolButtonHolder->CreateChild("Tool");
    Button& button = buttonObject.AddComponent<Button>();
    button.onClick.listeners.push_back(
        SceneEventListener::Calling(level->gameObject(), "SelectTool", MethodArg::Int(0)));
    auto scale = [&] { return buttonObject.transform().LocalScale().x; };

    StartLevel();
    RunTo(5.5);  // the tray has come to rest at 5.5 s
    // The wait is three seconds from the tray coming to rest, so the pulse is still absent at 2.9
    // s and present at 3.1 s.
    Run(2.9f);
    EXPECT_EQ(hint.showing(), IdleHint::Shown::Nothing) << "not before three idle seconds";
    Run(0.2f);
    EXPECT_EQ(hint.showing(), IdleHint::Shown::Pulse);
    Run(0.3f);
    EXPECT_GT(scale(), 1.05f) << "the tool button grows";

    PointerState touch;
    touch.down = touch.held = true;
    touch.position = {5, 5};
    // The world is stepped directly because the fixture's Step passes no pointer. The touch takes
    // two frames, one down and one up, and lies away from any work on the tool.
    world.Step(kDt, touch);
    EXPECT_EQ(hint.showing(), IdleHint::Shown::Nothing);
    EXPECT_FLOAT_EQ(scale(), 1.0f) << "a touch puts the button back";
    touch.down = false;
    touch.held = false;
    touch.up = true;
    world.Step(kDt, touch);
    Run(2.9f);
    EXPECT_EQ(hint.showing(), IdleHint::Shown::Nothing) << "the wait starts over";
    Run(0.2f);
    EXPECT_EQ(hint.showing(), IdleHint::Shown::Pulse);

    level->SelectTool(0);
    Run(0.2f);
    EXPECT_EQ(hint.showing(), IdleHint::Shown::Nothing) << "the tool is on its way";
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    // Together with the 0.2 s above this makes 1.65 s, just past the landing. The next wait is
    // counted from there, so the hand is still hidden 2.95 s after the landing and out at 3.15 s.
    Run(1.45f);  // lands 1.6 s after the press
    Run(2.9f);
    EXPECT_FALSE(hint.Hand->activeSelf());
    Run(0.2f);
    ASSERT_EQ(hint.showing(), IdleHint::Shown::Hand);
    EXPECT_TRUE(hint.Hand->activeSelf());
    const Vec3 tool = level->AllTools[0].Tool->transform().Position();
    const Vec3 car = level->CAR->transform().Position();
    const float before = (hint.Hand->transform().Position() - car).x;
    Run(0.5f);
    const Vec3 at = hint.Hand->transform().Position();
    // Compares the distances to the car, x plus y, for the hand and for the tool it started from;
    // a smaller one means the hand has moved the right way.
    EXPECT_LT(std::abs((at - car).x) + std::abs((at - car).y),
              std::abs((tool - car).x) + std::abs((tool - car).y))
        << "the hand heads from the tool to the car (started " << before << " off)";

    level->ToolDone();
    // The hint notices the end of the step on its next frame, so one has to pass.
    Step();
    EXPECT_FALSE(hint.Hand->activeSelf()) << "gone when the step ends";
}

// A tool that does the work by itself (a side brush sweeping along the car) gets no hand
// while a part of it moves; the wait starts when it stops.
TEST_F(LevelLoopTest, IdleHelpShowsNoHandWhileTheToolWorksByItself) {
    IdleHint& hint = AddIdleHint();
    GameObject& arm = level->AllTools[0].Tool->CreateChild("Arm");
    StartLevel();
    RunTo(5.6);
    SelectAndLand(0);
    // Only the child moves while the tool itself stays still, so the hint has to watch the tool's
    // parts too. Otherwise the hand would come out after three seconds, well inside the 4.5 s run
    // below.
    world.Tweens().LocalMoveX(arm.transform(), 3.0f, 5.0f);
    Run(4.5f);
    EXPECT_EQ(hint.showing(), IdleHint::Shown::Nothing) << "the tool is at work";
    // The sweep ends 5 s after it starts and the check falls at 8.2 s, just over three seconds
    // later.
    Run(0.6f + 3.1f);
    EXPECT_EQ(hint.showing(), IdleHint::Shown::Hand) << "three idle seconds after it stopped";
}

// The Back key closes the topmost panel through its own close button, else leaves for the
// menu through the loading canvas; it does nothing while the reward panels lead on or once the
// player is on the way out.
TEST_F(LevelLoopTest, BackClosesTheTopmostPanelElseLeavesForTheMenuOnce) {
    gm->LoadingCanvas = &world.CreateObject("Loading");
    gm->LoadingCanvas->SetActive(false);
    GameObject& lower = world.CreateObject("Lower");
    GameObject& upper = world.CreateObject("Upper");
    // Gives a panel a button that hides it, so a closed panel shows that Back went through the
    // button's own click.
    auto closeButton = [&](GameObject& panel) {
        Button& b = panel.CreateChild("Close").AddComponent<Button>();
        b.onClick.AddListener(b, [&panel] { panel.SetActive(false); });
        return &b;
    };
    // The list runs from the topmost panel down, and Back uses the first one that is showing.
    gm->BackButtons = {closeButton(upper), closeButton(lower)};
    StartLevel();
    // A press lasts a single frame, so each one is followed by exactly one step in which the
    // controller can act on it.
    auto back = [&] {
        world.PressBack();
        Step();
    };
    back();
    EXPECT_FALSE(upper.activeSelf()) << "the topmost panel first";
    EXPECT_TRUE(lower.activeSelf());
    back();
    EXPECT_FALSE(lower.activeSelf());
    EXPECT_FALSE(gm->LoadingCanvas->activeSelf());

    // With the complete panel up, Back is swallowed. Hiding it again below lets the same key leave
    // for the menu, which shows that the panel was what held it back.
    gm->Complete_Panel->SetActive(true);
    back();
    EXPECT_FALSE(gm->LoadingCanvas->activeSelf()) << "the rewards still to come are not lost";
    gm->Complete_Panel->SetActive(false);

    back();
    EXPECT_TRUE(gm->LoadingCanvas->activeSelf()) << "no panel: leave as Home does, at once";
    // Opens a panel that Back would normally close, to show that the key is ignored altogether
    // once the loading canvas is up.
    upper.SetActive(true);
    back();
    EXPECT_TRUE(upper.activeSelf()) << "nothing more once the player is leaving";
    Step();
    EXPECT_FALSE(world.BackPressed()) << "a press is seen for one frame";
}

}  // namespace
}  // namespace carspa
