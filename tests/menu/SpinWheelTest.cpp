// The prize wheel on the virtual clock, with real trigger contacts between the segments'
// areas and the pointer's tip, in the gameplay scene (a GameManager plays its sounds).
#include <gtest/gtest.h>

#include <cmath>

#include "audio/AudioManager.hpp"
#include "core/BoxCollider2D.hpp"
#include "core/CircleCollider2D.hpp"
#include "core/Log.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"
#include "game/GameTypes.hpp"
#include "level/GameManager.hpp"
#include "menu/DetectReward.hpp"
#include "menu/SpinRewardInfo.hpp"
#include "menu/SpinWheelManager.hpp"
#include "persistence/PrefKeys.hpp"
#include "persistence/SaveSystem.hpp"
#include "render/AudioOutput.hpp"
#include "render/AudioSource.hpp"
#include "render/Button.hpp"
#include "render/Image.hpp"
#include "render/RecordingAudioBackend.hpp"
#include "support/TempDir.hpp"

namespace carspa {
namespace {

// One frame of virtual time. At the fixture's speed of 500 degrees per second the wheel turns
// about 8.33 degrees in it.
constexpr float kDt = 1.0f / 60.0f;
constexpr float kRim = 2.0f;  // segment areas sit on this radius; the pointer's tip at (0, kRim)
constexpr int kSegments = 4;

// Builds a silent clip. The tests only check which clip a source was given, by its address, so the
// samples don't matter.
AudioClip Clip(const char* name) {
    AudioClip c;
    c.name = name;
    c.channels = 2;
    c.sampleRate = 44100;
    c.samples.assign(44100, 0);
    return c;
}

// Builds the wheel, pointer and panel by hand and drives them frame by frame, so that a prize
// comes from real trigger contacts rather than from a value set by the test.
class SpinWheelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterGameTypes();
        // The audio backend and the data directory are set before any component exists, so sound
        // goes to the recorder and the save file lives in a temporary folder.
        AudioOutput::SetBackend(&audio);
        SaveSystem::SetDataDirectory(dir.path());
        world.CreateObject("SaveSystem").AddComponent<SaveSystem>();

        GameObject& sound = world.CreateObject("Audio");
        AudioManager& am = sound.AddComponent<AudioManager>();
        // Three sources are needed because the prize sound is later looked for on the one at index
        // 1.
        for (int i = 0; i < 3; ++i) {
            AudioSource& s =
                world.CreateObject("SFX" + std::to_string(i), &sound).AddComponent<AudioSource>();
            s.playOnAwake = false;
            am.SFX_Sources.push_back(&s);
        }
        GameManager& gm = world.CreateObject("GameManager").AddComponent<GameManager>();
        gm.spinWheelClip = &spinClip;
        gm.rewardClips = {&rewardClip};

        // The panel is built inactive, as a scene gives it, and shown when the test opens it.
        panel = &world.CreateStaged("SpinWheel");
        spin = &panel->AddComponent<SpinWheelManager>();
        spin->speed = 500;
        GameObject& wheel = world.CreateObject("Wheel", panel);
        spin->gameObjectToRotate = &wheel;
        // Segment i is centred at 90 + 90 i degrees on the wheel and wins tool 10 + i.
        for (int i = 0; i < kSegments; ++i) {
            GameObject& area = world.CreateObject("Segment" + std::to_string(i), &wheel);
            // Segment 0 sits at 90 degrees, that is at (0, 2), right under the tip. Segment 1 sits
            // at 180 degrees, at (-2, 0), and so on anticlockwise.
            const float a = (90.0f + 90.0f * static_cast<float>(i)) * 3.14159265f / 180.0f;
            area.transform().SetLocalPosition({kRim * std::cos(a), kRim * std::sin(a), 0});
            // Turning each area by 90 i keeps its long side along the rim, so every segment meets
            // the tip in the same way.
            area.transform().SetLocalEulerAngles({0, 0, 90.0f * static_cast<float>(i)});
            area.SetTag("SpinReward");
            auto& box = area.AddComponent<BoxCollider2D>();
            // Seen from the hub, an area covers the tip up to roughly 29 degrees either side of
            // its centre. Neighbours don't overlap, so the tip never touches two segments at once.
            box.size = {2.8f, 0.5f};
            box.isTrigger = true;
            SpinRewardInfo& info = area.AddComponent<SpinRewardInfo>();
            info.RewardIndex = i;
            // Reward numbers count from 1 while the tool list counts from 0: number 11 + i unlocks
            // entry 10 + i.
            info.RewardNumber = 11 + i;
        }
        GameObject& pointer = world.CreateObject("Pointer", panel);
        // The pointer turns about the hub and the tip is its child at the rim, so the contact
        // point swings along with the pointer.
        spin->tipOfWheel = &pointer;
        GameObject& tip = world.CreateObject("Tip", &pointer);
        tip.transform().SetLocalPosition({0, kRim, 0});
        tip.AddComponent<CircleCollider2D>().radius = 0.05f;
        tip.GetComponent<CircleCollider2D>()->isTrigger = true;
        tip.AddComponent<DetectReward>().SPW = spin;
        spin->rotateButton = &world.CreateObject("Spin", panel).AddComponent<Button>();
        spin->noThanksButton = &world.CreateObject("Close", panel).AddComponent<Button>();
        spin->RewardPanel = &world.CreateObject("RewardPanel", panel);
        spin->RewardIcon =
            &world.CreateObject("RewardIcon", spin->RewardPanel).AddComponent<Image>();
        spin->ADIcon = &world.CreateObject("ADIcon", panel);
        spin->AdIcon = &world.CreateObject("AdIcon", panel);
        for (int i = 0; i < kSegments; ++i) spin->RewardSprites.push_back(&pictures[i]);
        // The panel is switched off before it leaves staging and switched on only after one step.
        // The manager is thus shown for the first time when its fields are filled in and the save
        // record has been read.
        panel->SetActive(false);
        panel->SetParent(nullptr);
        world.Step(kDt);  // the save file is read on the first frame
        panel->SetActive(true);
    }
    // Both settings are static and outlive the fixture. The backend points at a member of this
    // object, so it must be cleared before that member is destroyed.
    void TearDown() override {
        AudioOutput::SetBackend(nullptr);
        SaveSystem::SetDataDirectory({});
    }

    // World and audio move by the same amount, which keeps playing clips in step with the virtual
    // clock.
    void Step() {
        world.Step(kDt);
        audio.Advance(kDt);
    }
    /// Spins through exactly `degrees` and runs until the wheel stops; returns the stop time.
    double SpinTo(float degrees) {
        // With both ends of the range equal, the random draw can only give this angle.
        spin->TargetZMin = spin->TargetZMax = degrees;
        spin->StartRotation();
        // The limit is 1800 frames, or 30 virtual seconds, so a wheel that fails to stop gives a
        // failed check instead of an endless loop.
        for (int i = 0; i < 60 * 30 && spin->isRotating; ++i) Step();
        EXPECT_FALSE(spin->isRotating);
        return world.time().time;
    }
    // The time is measured from the given start and not from now, so calls with the same start
    // continue each other: 0.45 and then 0.5 + kDt runs only about four more frames. The small
    // margin absorbs rounding in the summed time.
    void RunFor(double from, double seconds) {
        while (world.time().time - from < seconds - 1e-6) Step();
    }
    std::vector<bool>& Tools() { return SaveSystem::Instance->DataFields.Tools; }
    bool Active(const GameObject* go) const { return go->activeInHierarchy(); }

    // Members are destroyed in reverse order, so the world goes before the recorder and the
    // temporary folder its components use.
    testing::TempDir dir;
    RecordingAudioBackend audio;
    World world;
    AudioClip spinClip = Clip("spin"), rewardClip = Clip("reward");
    GameObject* panel = nullptr;
    SpinWheelManager* spin = nullptr;
    Sprite pictures[kSegments];
};

TEST_F(SpinWheelTest, TheTotalAngleIsDrawnFromTheWholeRange) {
    float lo = 1e9f, hi = -1e9f;
    // The range here is the manager's own, 1000 to 2000. If the draw is even, 300 tries all miss
    // the lowest tenth with a chance of 0.9 to the power 300, about 2e-14, so the two checks below
    // don't fail by bad luck.
    for (int i = 0; i < 300; ++i) {
        spin->SpinWheel();
        EXPECT_GE(spin->TargetZ, 1000);
        EXPECT_LE(spin->TargetZ, 2000);
        lo = std::fmin(lo, spin->TargetZ);
        hi = std::fmax(hi, spin->TargetZ);
    }
    EXPECT_LT(lo, 1100);
    EXPECT_GT(hi, 1900);
}

TEST_F(SpinWheelTest, FullSpeedUntilNinetyFivePercentThenHalfAndStopsOnTheFirstFrameBeyond) {
    spin->TargetZMin = spin->TargetZMax = 1500;
    spin->StartRotation();
    EXPECT_FALSE(Active(&spin->rotateButton->gameObject()));
    EXPECT_FALSE(Active(&spin->noThanksButton->gameObject()));
    int frames = 0;
    // The frame limit stands for 10 virtual seconds, about three times the expected spin.
    while (spin->isRotating && frames < 60 * 10) {
        const float before = spin->newAngleZ;
        Step();
        ++frames;
        const float step = spin->newAngleZ - before;
        // The angle before the step decides the speed: up to 1425, which is 95 percent of 1500, a
        // frame adds about 8.33 degrees, and after that about 4.17.
        EXPECT_NEAR(step, before <= 1425 ? 500 * kDt : 250 * kDt, 1e-3) << "at " << before;
        if (spin->isRotating) {
            EXPECT_LE(spin->newAngleZ, 1500);
            const float tip = spin->tipOfWheel->transform().LocalEulerAngles().z;
            EXPECT_LE(std::fabs(tip), 10.001f);
        }
        // The wheel's angle is compared with the running total as it is, past 360 and not wrapped.
        EXPECT_FLOAT_EQ(spin->gameObjectToRotate->transform().LocalEulerAngles().z,
                        spin->newAngleZ);
    }
    EXPECT_FALSE(spin->isRotating);
    EXPECT_GT(spin->newAngleZ, 1500);
    // The stop is noticed only after a step has gone beyond the target, so the wheel may overshoot
    // by up to one slow frame, about 4.17 degrees.
    EXPECT_LE(spin->newAngleZ, 1500 + 250 * kDt + 1e-3);
    EXPECT_FLOAT_EQ(spin->tipOfWheel->transform().LocalEulerAngles().z, 0);
    // 1425 deg at 500 deg/s, then 75 deg at 250 deg/s: 3.15 s.
    EXPECT_NEAR(frames * kDt, 3.15, 2 * kDt);
}

TEST_F(SpinWheelTest, ThePrizeIsTheSegmentUnderThePointerHalfASecondAfterTheStop) {
    struct Case {
        float degrees;
        int segment;  // the segment at the top when the wheel has turned that far
    };
    // Segment i is at 90 + 90 i on the wheel; turned by A it is at the top when 90 i + A = 0 mod
    // 360.
    const Case cases[] = {{1080, 0}, {1000, 1}, {1620, 2}, {1170, 3}, {1350, 1}};
    // For 1000 degrees, two full turns leave 280, so segment 1 ends at 180 + 280 = 460, which is
    // 100 degrees: 10 past the top and still under the tip. The other angles bring their segment
    // to the top, apart from the small overshoot.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        // Hiding and showing the panel brings it back to its opening state. The expected segment
        // depends on this case's angle alone, so nothing may carry over from the previous spin.
        panel->SetActive(false);
        panel->SetActive(true);
        // The record keeps its tools between cases, so they are cleared to let the count below
        // prove that exactly one was given.
        std::fill(Tools().begin(), Tools().end(), false);
        const double stop = SpinTo(c.degrees);
        // Looking at 0.45 s and again just after 0.5 s pins the delay from both sides; neither the
        // panel nor the tool may come early.
        RunFor(stop, 0.45);
        EXPECT_FALSE(Active(spin->RewardPanel));
        EXPECT_FALSE(Tools()[static_cast<size_t>(10 + c.segment)]);
        RunFor(stop, 0.5 + kDt);
        ASSERT_TRUE(Active(spin->RewardPanel));
        EXPECT_TRUE(Active(&spin->noThanksButton->gameObject()));
        EXPECT_EQ(spin->rewardToGiveIndex, c.segment);
        EXPECT_EQ(spin->RewardIcon->sprite, &pictures[c.segment]);
        EXPECT_TRUE(Tools()[static_cast<size_t>(10 + c.segment)]);
        EXPECT_EQ(std::count(Tools().begin(), Tools().end(), true), 1);
    }
}

TEST_F(SpinWheelTest, ThePrizePopsInPlaysTheGameplayRewardSoundAndOkLeavesThePanelOpen) {
    const double stop = SpinTo(1080);
    RunFor(stop, 0.5 + kDt);
    EXPECT_EQ(AudioManager::instance->SFX_Sources[1]->clip(), &rewardClip);
    Transform& icon = spin->RewardIcon->transform();
    EXPECT_LT(icon.LocalScale().x, 0.3f);  // from nothing, one frame in
    // The icon is checked at full size 1.5 s after the stop, which is one second after the panel
    // appears.
    RunFor(stop, 1.5 + kDt);
    EXPECT_NEAR(icon.LocalScale().x, 1, 0.01f);
    RunFor(stop, 2.0 + kDt);  // then it breathes down to 0.9 and sways
    EXPECT_NEAR(icon.LocalScale().x, 0.9f, 0.01f);
    EXPECT_NEAR(icon.LocalEulerAngles().z, 5, 0.5f);

    // Switched off by hand so that the check below can only pass if OK switches it on again.
    spin->rotateButton->interactable = false;
    spin->OK();
    EXPECT_FALSE(Active(spin->RewardPanel));
    EXPECT_TRUE(spin->rotateButton->interactable);
    EXPECT_TRUE(Active(panel));  // the gameplay scene closes it with its own control

    // The next prize breathes about the same size, not a little smaller each time.
    const double again = SpinTo(1080);
    RunFor(again, 1.5 + kDt);
    EXPECT_NEAR(icon.LocalScale().x, 1, 0.01f);
}

TEST_F(SpinWheelTest, TheFirstSpinIsRecordedAndTheBadgeShowsFromTheNextShowing) {
    // ADIcon and AdIcon are two separate fields whose names differ only in case. Neither shows
    // before the first spin, and only ADIcon shows afterwards.
    EXPECT_FALSE(Active(spin->ADIcon));
    EXPECT_FALSE(Active(spin->AdIcon));
    spin->StartRotation();
    EXPECT_TRUE(spin->isRotating);  // no video first
    // The flag is stored as soon as the spin starts, so closing the panel before the prize doesn't
    // bring the first spin back.
    EXPECT_EQ(PrefKeys::Get(world.prefs(), PrefKeys::FirstSpinGiven), 1);
    // The panel is closed while the wheel is still turning. On reopening, the spin button must be
    // back although the start had hidden it.
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_TRUE(Active(spin->ADIcon));
    EXPECT_FALSE(Active(spin->AdIcon));
    EXPECT_FALSE(Active(spin->RewardPanel));
    EXPECT_TRUE(Active(&spin->rotateButton->gameObject()));
    spin->StartRotation();  // later spins start at once too
    EXPECT_TRUE(spin->isRotating);
}

TEST_F(SpinWheelTest, BadSegmentsAndSpeedsAreLoggedAndNeverHang) {
    struct Case {
        const char* name;
        int rewardIndex, rewardNumber;
        float speed;
        const char* logged;
    };
    const Case cases[] = {
        {"RewardNumber 0", 0, 0, 500, "RewardNumber 0 is not a tool"},
        {"RewardNumber one past the last tool", 0, 31, 500, "RewardNumber 31 is not a tool"},
        {"RewardIndex without a picture", 9, 3, 500, "RewardIndex 9 has no picture"},
        {"speed 0", 0, 3, 0, "is not above 0"},
        {"negative speed", 0, 3, -5, "is not above 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel->SetActive(false);
        panel->SetActive(true);
        std::fill(Tools().begin(), Tools().end(), false);
        // Every segment area carries the case's reward.
        for (int i = 0; i < kSegments; ++i) {
            auto* info = spin->gameObjectToRotate->Child(static_cast<size_t>(i))
                             .GetComponent<SpinRewardInfo>();
            info->RewardIndex = c.rewardIndex;
            info->RewardNumber = c.rewardNumber;
        }
        // With a speed of 0 or below the wheel never moves and may bring no new contact, so the
        // pending reward is set directly as well as on the segments.
        spin->rewardToGiveIndex = c.rewardIndex;
        spin->rewardToGiveNumber = c.rewardNumber;
        spin->speed = c.speed;
        LogCapture log;
        const double start = world.time().time;
        const double stop = SpinTo(1080);
        if (c.speed <= 0) {
            // SpinTo steps only while the wheel is rotating, so equal times mean that no frame ran
            // at all.
            EXPECT_EQ(stop, start);  // stopped at once
        }
        RunFor(stop, 0.5 + kDt);
        // The reward panel opens even for a bad segment or speed, so the player is not left with a
        // dead wheel.
        EXPECT_TRUE(Active(spin->RewardPanel));
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        // There are 30 tools, so 31 is the first number too high. A missing picture or a bad speed
        // doesn't cost the prize: number 3 still unlocks entry 2.
        const bool valid = c.rewardNumber >= 1 && c.rewardNumber <= 30;
        EXPECT_EQ(std::count(Tools().begin(), Tools().end(), true), valid ? 1 : 0);
    }
}

}  // namespace
}  // namespace carspa
