// The scripted view changes on the virtual clock: a level with a car, its wheels and a ramp,
// started and raised as in play, then a view change activated and its timeline checked.
#include <gtest/gtest.h>

#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/World.hpp"
#include "game/GameTypes.hpp"
#include "level/ChangeViewLevel1.hpp"
#include "level/ChangeViewLevel4_1.hpp"
#include "level/LevelManager.hpp"
#include "persistence/PrefKeys.hpp"
#include "render/Image.hpp"
#include "support/GameplayFixture.hpp"
#include "support/ShippedScene.hpp"
#include "tools/fade/SpriteFader.hpp"

namespace carspa {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// A tween advances in the frame it is made, so a moment of the timeline may come a frame
// early: "not yet" is checked two frames before it, "done" one frame after.
constexpr float kBefore = 2 * kFrame;
constexpr Vec3 kLeft{-8, -0.87f, 0}, kRamp{0, -0.87f, 0}, kRight{8, -0.87f, 0};
constexpr Vec3 kUp{0, 0.33f, 0}, kDown{0, -0.87f, 0};
constexpr Vec3 kRampUp{0, -4, 0}, kRampDown{0, -5.2f, 0};

void ExpectNear(Vec3 actual, Vec3 expected, const char* what = "", float tolerance = 0.02f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// One level in its own world, with the wash bay it starts in and the paint shop it moves to.
class LevelScene {
  public:
    LevelScene() {
        RegisterGameTypes();
        GameObject& levelObject = world.CreateStaged("Level1");
        levelObject.SetActive(false);
        level = &test::GameplayFixture::LevelWithCar(levelObject);
        level->CarLeftPOS = kLeft;
        level->CarRampPOS = kRamp;
        level->CarRightPOS = kRight;
        level->CarUpPOS = kUp;
        level->CarDownPOS = kDown;
        level->RAMPUpPOS = kRampUp;
        level->RAMPDownPOS = kRampDown;
        level->RAMP->transform().SetLocalPosition(kRampDown);
        washBay = &levelObject.CreateChild("WashBay");
        paintShop = &levelObject.CreateChild("PaintShop");
        paintShop->SetActive(false);
        levelObject.SetParent(nullptr);

        GameObject& fade = world.CreateObject("Fade");
        fadeImg = &fade.AddComponent<Image>();
        fadeImg->color = {0, 0, 0, 0};
        fade.SetActive(false);
    }

    // The level starts as GameManager starts it; 5 s later the car is up on the ramp.
    void StartLevel() {
        level->gameObject().SetActive(true);
        world.Advance(5);
        ExpectNear(Car().LocalPosition(), kUp);
    }

    // A view change as level content holds it: built inactive, wired, then activated.
    template <class T>
    T& MakeChange() {
        GameObject& o = world.CreateObject("ToPaintShop", &level->gameObject());
        o.SetActive(false);
        T& change = o.AddComponent<T>();
        change.Car = level->CAR;
        change.FadeImg = fadeImg;
        change.ViewToDisable = washBay;
        change.ViewToEnable = paintShop;
        return change;
    }

    Transform& Car() { return level->CAR->transform(); }
    float Wheel() { return level->Tire1->transform().LocalEulerAngles().z; }
    bool Swapped() { return !washBay->activeSelf() && paintShop->activeSelf(); }
    // Steps to `t` seconds after the change was activated.
    void At(float t) {
        world.Advance(t - elapsed);
        elapsed = t;
    }

    World world;
    LevelManager* level = nullptr;
    GameObject* washBay = nullptr;
    GameObject* paintShop = nullptr;
    Image* fadeImg = nullptr;
    float elapsed = 0;
};

class ChangeViewTest : public ::testing::Test, public LevelScene {};

TEST_F(ChangeViewTest, PutsTheCarAtItsSpotInTheNewViewOnItsTimeline) {
    StartLevel();
    auto& change = MakeChange<ChangeViewLevel1>();
    int arrived = 0;
    change.OnArrived.AddListener(change, [&arrived] { ++arrived; });
    change.gameObject().SetActive(true);

    At(0.5f);
    EXPECT_NEAR(Car().LocalPosition().y, (kUp.y + kDown.y) / 2, 0.03f) << "lowering with the ramp";
    At(1.0f + kFrame);
    ExpectNear(Car().LocalPosition(), kDown);
    ExpectNear(level->RAMP->transform().LocalPosition(), kRampDown);
    At(2.5f - kBefore);
    ExpectNear(Car().LocalPosition(), kDown, "the drive out waits 1 s after its sound");
    At(3.25f);
    EXPECT_NEAR(Car().LocalPosition().x, 4, 0.15f);
    EXPECT_NEAR(Wheel(), -150, 8) << "the wheels turn on the way out";
    At(3.5f - kBefore);
    EXPECT_FALSE(fadeImg->gameObject().activeSelf());
    At(3.5f + kFrame);
    EXPECT_TRUE(fadeImg->gameObject().activeSelf());
    At(4.0f + kFrame);
    ExpectNear(Car().LocalPosition(), kRight);
    EXPECT_NEAR(fadeImg->color.a, 0.75f, 0.05f) << "halfway on the default out-quad curve";
    At(4.5f - kBefore);
    EXPECT_FALSE(Swapped());
    At(4.5f + kFrame);
    EXPECT_TRUE(Swapped());
    ExpectNear(Car().LocalPosition(), ChangeViewLevel1::kCarSpot, "", 1e-4f);
    At(5.0f);
    EXPECT_NEAR(fadeImg->color.a, 0.25f, 0.05f);
    EXPECT_EQ(arrived, 0);
    At(5.5f + kFrame);
    EXPECT_FALSE(fadeImg->gameObject().activeSelf());
    EXPECT_EQ(arrived, 1) << "the car stands at its spot once the screen is clear";
    At(9);
    EXPECT_EQ(arrived, 1);
    ExpectNear(Car().LocalPosition(), ChangeViewLevel1::kCarSpot, "", 1e-4f);
    ExpectNear(level->RAMP->transform().LocalPosition(), kRampDown, "the ramp stays lowered");
}

TEST(ChangeView, TheDriveInVariantBringsTheCarBackFromTheLeftOntoTheRamp) {
    struct Case {
        bool out, in;
        float wheelOut, wheelIn;
    };
    for (Case c :
         {Case{true, true, -150, -300}, Case{false, true, 0, -300}, Case{true, false, -150, 0}}) {
        SCOPED_TRACE(std::to_string(c.out) + " " + std::to_string(c.in));
        LevelScene s;
        s.StartLevel();
        auto& change = s.MakeChange<ChangeViewLevel4_1>();
        change.rotateTyresOut = c.out;
        change.rotateTyresIn = c.in;
        int arrived = 0;
        change.OnArrived.AddListener(change, [&arrived] { ++arrived; });
        change.gameObject().SetActive(true);

        s.At(3.25f);
        EXPECT_NEAR(s.Wheel(), c.wheelOut, 8) << "on the way out";
        s.At(4.5f + kFrame);
        EXPECT_TRUE(s.Swapped());
        s.At(5.5f + kFrame);
        EXPECT_FALSE(s.fadeImg->gameObject().activeSelf());
        ExpectNear(s.Car().LocalPosition(), kLeft, "placed on the left once the screen is clear");
        s.At(6.5f - kBefore);
        ExpectNear(s.Car().LocalPosition(), kLeft, "the drive in starts 1 s after its sound");
        s.At(7.25f);
        EXPECT_NEAR(s.Car().LocalPosition().x, -4, 0.2f);
        s.At(8.0f - kBefore);
        EXPECT_EQ(arrived, 0) << "still driving in";
        s.At(8.0f + kFrame);
        ExpectNear(s.Car().LocalPosition(), kRamp);
        EXPECT_EQ(arrived, 1) << "at rest on the ramp";
        EXPECT_NEAR(s.Wheel(), c.wheelIn, 0.5f) << "on the way in";
        ExpectNear(s.level->RAMP->transform().LocalPosition(), kRampDown, "the ramp stays lowered");
    }
}

TEST_F(ChangeViewTest, RunsOnceOnlyAtItsFirstActivation) {
    StartLevel();
    auto& change = MakeChange<ChangeViewLevel1>();
    change.gameObject().SetActive(true);
    At(6);
    ASSERT_TRUE(Swapped());
    washBay->SetActive(true);
    paintShop->SetActive(false);
    change.gameObject().SetActive(false);
    change.gameObject().SetActive(true);
    At(12);
    EXPECT_FALSE(Swapped());
    ExpectNear(Car().LocalPosition(), ChangeViewLevel1::kCarSpot, "", 1e-4f);
}

TEST_F(ChangeViewTest, WithNoActiveLevelItIsLoggedAndSkipped) {
    ASSERT_EQ(LevelManager::instance, nullptr) << "the level object has not been activated";
    auto& change = MakeChange<ChangeViewLevel4_1>();
    change.gameObject().SetParent(nullptr);
    LogCapture log;
    change.gameObject().SetActive(true);
    At(9);
    EXPECT_TRUE(log.Contains("no level is active; skipped")) << log.Text();
    EXPECT_FALSE(Swapped());
    EXPECT_FALSE(fadeImg->gameObject().activeSelf());
}

}  // namespace
}  // namespace carspa

// The shipped levels' view changes as their content wires them: started where the polish
// finishing would start them, they swap the wash bay for the level's second view.
namespace carspa {
namespace {

TEST(ShippedViewChanges, CarOneReachesThePaintShopAndCarFourDrivesOntoTheTuningBayLift) {
    struct Level {
        int car;
        const char* level;
        const char* view;
        Vec3 carAt;
        float seconds;
    };
    for (Level l : {Level{0, "/Level1", "PaintShop", ChangeViewLevel1::kCarSpot, 5.6f},
                    Level{3, "/Level4", "TuningBay", {0, -1.07f, 0}, 8.1f}}) {
        SCOPED_TRACE(l.level);
        testing::ShippedScene scene;
        PrefKeys::Set(scene.world.prefs(), PrefKeys::SelectedCar, l.car);
        scene.Load(testing::kGameplayScene);
        scene.world.Advance(6);
        LevelManager* level = LevelManager::instance;
        ASSERT_NE(level, nullptr);
        GameObject& view = scene.Object(std::string(l.level) + "/" + l.view);
        GameObject& sticker =
            scene.Object(std::string(l.level) + "/" + l.view + "/UI/Holders/StickerHolder");
        EXPECT_FALSE(view.activeInHierarchy());
        EXPECT_TRUE(level->RAMP->activeInHierarchy());

        scene.Object(std::string(l.level) + "/To" + l.view).SetActive(true);
        scene.world.Advance(4.4f);
        EXPECT_FALSE(view.activeInHierarchy()) << "still the wash bay under the fade";
        scene.world.Advance(l.seconds - 4.4f);
        EXPECT_TRUE(view.activeInHierarchy());
        EXPECT_FALSE(level->RAMP->activeInHierarchy());
        ExpectNear(level->CAR->transform().LocalPosition(), l.carAt,
                   "where the car stands in the new view");
        EXPECT_FALSE(level->FadeImg->gameObject().activeInHierarchy());
        // The decoration holders are the new view's: offered there, they show with it.
        sticker.SetActive(true);
        EXPECT_TRUE(sticker.activeInHierarchy());
    }
}

}  // namespace
}  // namespace carspa

// The shipped tuning bay levels: when the polish finishes, the first step worked in the tuning
// bay waits for the car. Its caption and tray show only once the car stands on the lift.
namespace carspa {
namespace {

TEST(ShippedViewChanges, TheFirstTuningBayStepIsOfferedOnceTheCarStandsOnTheLift) {
    for (int car : {3, 7}) {
        SCOPED_TRACE("car " + std::to_string(car + 1));
        testing::ShippedScene scene;
        PrefKeys::Set(scene.world.prefs(), PrefKeys::SelectedCar, car);
        scene.Load(testing::kGameplayScene);
        scene.world.Advance(6);
        LevelManager* level = LevelManager::instance;
        ASSERT_NE(level, nullptr);
        GameObject& levelObject = level->gameObject();
        GameObject& view = *levelObject.Find("TuningBay");
        int first = 0;
        while (first < level->StepCount() &&
               !level->AllTools[first].ToolButtonHolder->IsDescendantOf(view))
            ++first;
        ASSERT_LT(first, level->StepCount());
        const int polish = first - 1;

        // Played up to the polish, the step before the view change, and the polish finished as
        // its last luster fade finishes it.
        while (level->toolsDone < polish) level->GoForward();
        scene.world.Advance(1);
        level->SelectTool(polish);
        scene.world.Advance(2);
        SpriteFader* finish = nullptr;
        std::vector<SpriteFader*> faders;
        levelObject.GetComponentsInChildren(faders, true);
        for (SpriteFader* f : faders)
            for (const SceneEventListener& l : f->OnComplete.listeners)
                if (l.method == "ToolDone") finish = f;
        ASSERT_NE(finish, nullptr);
        finish->OnComplete.Invoke();
        ASSERT_EQ(level->toolsDone, first);

        const ToolData& step = level->AllTools[first];
        bool offered = false;
        for (int frame = 0; frame < 10 * 60; ++frame) {
            scene.world.Advance(1.0f / 60.0f);
            const bool shown =
                step.Caption->activeInHierarchy() || step.ToolButtonHolder->activeInHierarchy();
            if (shown && !offered) {
                offered = true;
                EXPECT_GT(frame, 7 * 60) << "offered before the car drove in";
                ExpectNear(level->CAR->transform().LocalPosition(), level->CarRampPOS,
                           "the car is on the lift when its step is offered");
            }
        }
        EXPECT_TRUE(offered);
        EXPECT_TRUE(step.Caption->activeInHierarchy());
        EXPECT_FALSE(level->StepHeld());
    }
}

}  // namespace
}  // namespace carspa
