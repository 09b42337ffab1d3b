// The splash and loading screens on the virtual clock: the bar's fill and the car's slide,
// the first-start time, the hand-over to the next scene and what happens when it cannot be.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/ContentValidator.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/World.hpp"
#include "game/GameTypes.hpp"
#include "level/LoadingManager.hpp"
#include "level/Splash.hpp"
#include "persistence/PrefKeys.hpp"
#include "render/ContentValidatorAssets.hpp"
#include "render/Image.hpp"
#include "support/TempDir.hpp"

namespace carspa {
namespace {

// Drives the splash and loading controllers by stepping a World's clock by hand, so hand-over
// times are checked to within a few frames without waiting in real time. The fixture stages scene
// 0 from its own option fields and logs each scene index the builder is asked for, which lets a
// test read the hand-over as a list such as {0, 1}. The validation test needs no World: it writes
// scene files to a temporary folder and runs the content check on them. The LoadingManager tests
// stage their canvas directly, since no scene change is involved.
constexpr float kFrame = 1.0f / 60.0f;

// A splash scene built in code as its file would give it: the bar, a car on its lane, and
// the controller, wired before anything wakes.
class SplashTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterGameTypes();
        world.SetSceneCount(3);
        // Only index 0 gets objects; other indexes are just recorded, so splash and car are to be
        // read before the hand-over.
        world.SetSceneBuilder([this](World& w, int index) {
            built.push_back(index);
            if (index == 0) Build(w);
        });
    }
    void Build(World& w) {
        GameObject& root = w.CreateStaged("Splash");
        splash = &root.AddComponent<Splash>();
        splash->firstSplashTime = first;
        splash->otherSplashTime = other;
        splash->canloadScene = canLoad;
        splash->sceneToLoadIndex = next;
        splash->Filler = &w.CreateObject("Fill", &root).AddComponent<Image>();
        // Starts part full so that a later reading of 0 shows the splash reset the bar itself.
        splash->Filler->fillAmount = 0.7f;
        car = &w.CreateObject("Car", &root);
        car->transform().SetLocalPosition({-110, 74, 0});
        splash->Car = car;
        root.SetParent(nullptr);
    }
    // Build copies first, other, canLoad and next into the component, so a test must change them,
    // and the prefs, before this call.
    void Start() {
        world.LoadScene(0);
        world.EndFrame();
    }

    World world;
    std::vector<int> built;
    Splash* splash = nullptr;
    GameObject* car = nullptr;
    float first = 3, other = 6;
    bool canLoad = true;
    int next = 1;
};

TEST_F(SplashTest, FirstStartUsesTheFirstTimeFillsLinearlyAndHandsOverWhenFull) {
    Start();
    EXPECT_EQ(PrefKeys::Get(world.prefs(), PrefKeys::FIRST_SPLASH), 1);
    EXPECT_FLOAT_EQ(splash->SplashTime, 3);
    EXPECT_FLOAT_EQ(splash->Filler->fillAmount, 0) << "the bar starts empty";

    world.Advance(1.5f);
    EXPECT_NEAR(splash->Filler->fillAmount, 0.5f, 0.01f);
    EXPECT_NEAR(car->transform().LocalPosition().x, -10, 2) << "halfway from -110 to 90";
    EXPECT_FLOAT_EQ(car->transform().LocalPosition().y, 74);

    // Brings the clock to two frames short of 3 s, so a hand-over even slightly early fails here;
    // the next two frames complete the time.
    world.Advance(1.5f - 2 * kFrame);
    EXPECT_EQ(built, (std::vector<int>{0})) << "not before the bar is full";
    world.Advance(2 * kFrame);
    EXPECT_EQ(built, (std::vector<int>{0, 1}));
    EXPECT_EQ(world.ActiveSceneIndex(), 1);
}

TEST_F(SplashTest, LaterStartsUseTheOtherTime) {
    PrefKeys::Set(world.prefs(), PrefKeys::FIRST_SPLASH, 1);
    Start();
    EXPECT_FLOAT_EQ(splash->SplashTime, 6);
    world.Advance(5.9f);
    EXPECT_EQ(built, (std::vector<int>{0}));
    // With 0.1 s of the 6 s left, the car is 200 * 0.1 / 6, about 3.3 units, short of its end at
    // 90.
    EXPECT_NEAR(car->transform().LocalPosition().x, 90 - 200 * 0.1f / 6, 1);
    world.Advance(0.15f);
    EXPECT_EQ(built, (std::vector<int>{0, 1}));
    EXPECT_EQ(PrefKeys::Get(world.prefs(), PrefKeys::FIRST_SPLASH), 1);
}

TEST_F(SplashTest, WithLoadingOffTheBarFillsAndTheSplashStays) {
    canLoad = false;
    Start();
    // 8 s is well past the 3 s fill time, so this also checks that the fill stops at 1 and the car
    // at 90.
    world.Advance(8);
    EXPECT_FLOAT_EQ(splash->Filler->fillAmount, 1);
    EXPECT_FLOAT_EQ(car->transform().LocalPosition().x, 90);
    EXPECT_EQ(built, (std::vector<int>{0}));
}

TEST_F(SplashTest, ASceneIndexOutsideTheBuildListIsLoggedAndTheMenuLoads) {
    // With three scenes the valid indexes are 0 to 2: 3 is just past the end, -1 is below the
    // start and 99 is far outside.
    for (int bad : {3, -1, 99}) {
        SCOPED_TRACE(bad);
        // A fresh World for each index starts with FIRST_SPLASH unset, so the 3 s time applies and
        // 3.1 s is enough to reach the fallback, scene 1.
        World w;
        w.SetSceneCount(3);
        std::vector<int> loaded;
        w.SetSceneBuilder([&](World& inner, int index) {
            loaded.push_back(index);
            if (index == 0) {
                // Must come before Build, which copies next into the component.
                next = bad;
                Build(inner);
            }
        });
        LogCapture log;
        w.LoadScene(0);
        w.EndFrame();
        w.Advance(3.1f);
        EXPECT_EQ(loaded, (std::vector<int>{0, 1}));
        EXPECT_NE(log.Text().find("sceneToLoadIndex " + std::to_string(bad) +
                                  " is not a scene of the build list"),
                  std::string::npos)
            << log.Text();
    }
}

TEST(SplashValidation, ASceneIndexOutsideTheBuildListIsAContentProblem) {
    testing::TempDir content;
    std::filesystem::create_directories(content / "scenes");
    std::ofstream(content / "scenes/build.json")
        << R"({"format": 1, "scenes": ["splash", "menu"]})";
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before validation reads it; a second call replaces the contents.
    auto write = [&](int index) {
        std::ofstream(content / "scenes/splash.json")
            << R"({"format": 1, "objects": [{"name": "Splash", "components": [
                   {"type": "Image"},
                   {"type": "Splash", "fields": {"Filler": "#Image", "sceneToLoadIndex": )"
            << index << "}}]}]}";
    };
    write(1);
    ContentValidatorAssets files(content.path().string());
    std::ostringstream out;
    EXPECT_EQ(ValidateContent(content.path().string(), out, RegisterGameTypes, files), 0)
        << out.str();
    // Two scenes are listed, so 2 is the first index past the end.
    write(2);
    std::ostringstream bad;
    EXPECT_EQ(ValidateContent(content.path().string(), bad, RegisterGameTypes, files), 1);
    EXPECT_NE(bad.str().find("scenes/splash.json: /Splash: Splash.sceneToLoadIndex: build index 2 "
                             "is not in the build list (scenes 0 to 1)"),
              std::string::npos)
        << bad.str();
}

// The loading canvas: shown, it starts its car at x -110 on its own height and fills over
// SplashTime; shown again, it starts over.
TEST(LoadingManager, EveryShowingStartsTheBarAndTheCarOver) {
    RegisterGameTypes();
    World world;
    GameObject& canvas = world.CreateStaged("Loading");
    // Hidden before the manager is added, so unstaging the canvas does not start the bar.
    canvas.SetActive(false);
    auto& loading = canvas.AddComponent<LoadingManager>();
    loading.Filler = &world.CreateObject("Fill", &canvas).AddComponent<Image>();
    loading.Filler->fillAmount = 0.6f;
    GameObject& car = world.CreateObject("Car", &canvas);
    // Off the start in x and z, so the check for (-110, 74, 0) shows that both are reset while the
    // height is kept.
    car.transform().SetLocalPosition({40, 74, 3});
    loading.Car = &car;
    canvas.SetParent(nullptr);

    world.Advance(1);
    EXPECT_FLOAT_EQ(loading.Filler->fillAmount, 0.6f) << "nothing moves while hidden";
    // The second pass begins with the bar near 0.82 and the car near 54, left by the first, so it
    // fails unless showing resets both.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        canvas.SetActive(true);
        // No time is advanced after SetActive, so the reset has to happen during activation, not
        // on the next frame.
        EXPECT_FLOAT_EQ(loading.Filler->fillAmount, 0);
        EXPECT_EQ(car.transform().LocalPosition(), (Vec3{-110, 74, 0}));
        world.Advance(4.1f);
        EXPECT_NEAR(loading.Filler->fillAmount, 0.82f, 0.01f) << "about four fifths at 4.1 s";
        EXPECT_NEAR(car.transform().LocalPosition().x, -110 + 200 * 0.82f, 2);
        canvas.SetActive(false);
    }
}

TEST(LoadingManager, WithoutACarTheBarStillFills) {
    RegisterGameTypes();
    World world;
    GameObject& canvas = world.CreateStaged("Loading");
    auto& loading = canvas.AddComponent<LoadingManager>();
    loading.SplashTime = 2;
    loading.Filler = &world.CreateObject("Fill", &canvas).AddComponent<Image>();
    canvas.SetParent(nullptr);
    world.Advance(1);
    EXPECT_NEAR(loading.Filler->fillAmount, 0.5f, 0.01f);
    // 2.1 s in total against a SplashTime of 2 would give 1.05, so the fill has to be capped at 1.
    world.Advance(1.1f);
    EXPECT_FLOAT_EQ(loading.Filler->fillAmount, 1);
}

}  // namespace
}  // namespace carspa
