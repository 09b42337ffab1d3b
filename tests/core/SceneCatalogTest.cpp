/*
 * Checks how a SceneCatalog turns build indexes into scenes in a World, using scene files written
 * to a temporary folder. The catalog reads the build list first, then its Builder is handed to the
 * world, which uses it when a requested scene change is carried out at the end of a frame. So the
 * cases ask with LoadScene, run a frame, and then look objects up by path. The last two cases run
 * the build list reader on its own, without a world.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/SceneCatalog.hpp"
#include "core/SceneLoader.hpp"
#include "core/World.hpp"
#include "fixtures/SceneTestTypes.hpp"

namespace carspa {
namespace {

using namespace scenetest;

class SceneCatalogTest : public ::testing::Test {
  protected:
    // A scene's place in the list is its build index: splash 0, menu 1, broken 2, coded 3. The
    // broken scene uses a component type that is not registered, and coded gets no file at all.
    void SetUp() override {
        RegisterTestTypes();
        dir.Write("scenes/build.json",
                  R"({"format": 1, "scenes": ["splash", "menu", "broken", "coded"]})");
        dir.Write("scenes/splash.json", R"({"format": 1, "objects": [{"name": "Splash"}]})");
        dir.Write(
            "scenes/menu.json",
            R"({"format": 1, "objects": [{"name": "Menu", "components": [{"type": "Gadget"}]}]})");
        dir.Write("scenes/broken.json",
                  R"({"format": 1, "objects": [{"name": "B", "components": [{"type": "Nope"}]}]})");
    }
    // A list that cannot be read leaves only this helper, not the test that called it. LoadScene
    // just asks for the scene, and EndFrame carries the change out, so the objects are there when
    // the caller looks.
    void Start(int index) {
        std::vector<SceneFileError> errors;
        ASSERT_TRUE(catalog.Read(errors));
        world.SetSceneBuilder(catalog.Builder());
        world.LoadScene(index);
        world.EndFrame();
    }
    // The order matters: the catalog is made from the folder and the world, so it comes after both
    // and is destroyed before them.
    TempDir dir;
    World world;
    SceneCatalog catalog{world, dir.str(), nullptr};
};

TEST_F(SceneCatalogTest, LoadsTheSceneOfABuildIndex) {
    Start(0);
    EXPECT_NE(world.Find("/Splash"), nullptr);
    world.LoadScene(1);
    world.Step(1 / 60.f);
    EXPECT_EQ(world.Find("/Splash"), nullptr);
    ASSERT_NE(world.Find("/Menu"), nullptr);
    EXPECT_TRUE(world.Find("/Menu")->GetComponent<Gadget>()->awoken());
    EXPECT_EQ(catalog.FileOf(1), "scenes/menu.json");
    EXPECT_EQ(world.ActiveSceneIndex(), 1);
}

TEST_F(SceneCatalogTest, ABrokenSceneFallsBackToSceneZeroOnceThenQuits) {
    LogCapture log;
    Start(2);
    EXPECT_EQ(world.SceneRoot().ChildCount(), 0u);
    EXPECT_TRUE(
        log.Contains("scenes/broken.json: /B: components[0]: unknown component type 'Nope'"));
    EXPECT_FALSE(world.QuitRequested());
    // The fallback to scene 0 is a load of its own, carried out at the end of this next frame.
    world.Step(1 / 60.f);
    EXPECT_NE(world.Find("/Splash"), nullptr) << "the player lands on scene 0";
    world.LoadScene(2);
    world.Step(1 / 60.f);
    EXPECT_TRUE(world.QuitRequested()) << "a second failure ends the run instead of looping";
    EXPECT_TRUE(catalog.Failed());
    EXPECT_EQ(catalog.LastErrors().size(), 1u);
}

TEST_F(SceneCatalogTest, SceneZeroFailingQuitsAndUnknownIndexesFail) {
    // Replaces the splash file before Start reads it. The unclosed brace is not valid JSON, and
    // scene 0 has no other scene to fall back to, so the first failure already ends the run.
    dir.Write("scenes/splash.json", "{");
    Start(0);
    EXPECT_TRUE(world.QuitRequested());
    EXPECT_TRUE(catalog.Failed());
    // The list holds indexes 0 to 3, so 9 returns false and leaves the reason in LastErrors.
    EXPECT_FALSE(catalog.Build(9));
    EXPECT_NE(catalog.LastErrors()[0].message.find("no scene with build index 9 (the list has 4)"),
              std::string::npos);
}

TEST_F(SceneCatalogTest, AListedSceneWithoutAFileIsBuiltInCodeWhenTheGameCan) {
    int built = -1;
    catalog.SetCodeScenes([&](World& w, int index) {
        built = index;
        w.CreateObject("Coded");
        return true;
    });
    Start(3);
    EXPECT_EQ(built, 3);
    EXPECT_NE(world.Find("/Coded"), nullptr);
    EXPECT_FALSE(catalog.Failed());
}

// The next scene built a part at a time beside the one in play, as a window's scene change does.
TEST_F(SceneCatalogTest, AStagedSceneBuiltInPartsGoesInAsTheSameSceneItWouldBeInOneGo) {
    // A, Off and C are the three top-level objects. References cross between them both ways, A
    // pointing ahead to C and D while D points back to B, so they cannot be settled one part at a
    // time.
    dir.Write("scenes/menu.json", R"({"format": 1, "objects": [
        {"name": "A", "components": [{"type": "Gadget", "fields": {"target": "/C", "peer": "/C/D"}}],
         "children": [{"name": "B", "components": [{"type": "Gadget", "fields": {"target": "../../C"}}]}]},
        {"name": "Off", "active": false, "components": [{"type": "Gadget"}]},
        {"name": "C", "children": [{"name": "D", "components": [{"type": "Gadget", "fields": {"target": "/A/B"}}]}]}
    ]})");
    AwakeLog().clear();
    Start(1);
    const std::vector<std::string> inOneGo = AwakeLog();
    // A, B and D wake; Off is inactive and C has no component.
    ASSERT_EQ(inOneGo.size(), 3u);
    world.LoadScene(0);
    world.Step(1 / 60.f);
    AwakeLog().clear();

    ASSERT_TRUE(catalog.Stage(1));
    // Counts calls: the loop adds one for each call that returns false, and the starting 1 stands
    // for the last call, which returns true.
    int parts = 1;
    while (!catalog.StepStaged(0)) ++parts;  // no time to spare: one part a call
    EXPECT_GE(parts, 3) << "a part per top-level object";
    EXPECT_NE(world.Find("/Splash"), nullptr) << "the scene in play stays while the next is built";
    EXPECT_EQ(world.Find("/A"), nullptr) << "staged objects are in no scene";
    EXPECT_TRUE(AwakeLog().empty()) << "and nothing of them wakes";
    ASSERT_EQ(catalog.StagedTops().size(), 3u);
    GameObject* staged = catalog.StagedTops()[0];

    world.LoadScene(1);
    world.Step(1 / 60.f);
    EXPECT_EQ(world.Find("/A"), staged) << "the staged objects go in, not a second build";
    // The log holds both the waking order and the references seen on waking, so equal logs mean
    // that both are the same.
    EXPECT_EQ(AwakeLog(), inOneGo);
    EXPECT_FALSE(world.Find("/Off")->activeSelf());
    EXPECT_EQ(world.Find("/Splash"), nullptr);
    EXPECT_EQ(catalog.StagedIndex(), -1);
}

TEST_F(SceneCatalogTest, AStagedSceneNeverTakesHoldOfTheSceneItReplaces) {
    // Built beside the splash, "/Splash" must not resolve to the splash's object (gone once the
    // scene changes): it is as missing as when the scene is built after the splash is cleared.
    dir.Write("scenes/menu.json", R"({"format": 1, "objects": [
        {"name": "Menu", "components": [{"type": "Gadget", "fields": {"target": "/Splash"}}]}]})");
    LogCapture log;
    // The splash has to be in play while the menu is staged, or there would be no wrong object for
    // the path to find.
    Start(0);
    ASSERT_TRUE(catalog.Stage(1));
    while (!catalog.StepStaged(1)) {
    }
    world.LoadScene(1);
    world.Step(1 / 60.f);
    EXPECT_TRUE(log.Contains("no object 'Splash' at the top of the scene"))
        << "a staged scene's problems are the ones it has when built in one go";
    world.Step(1 / 60.f);
    EXPECT_NE(world.Find("/Splash"), nullptr) << "the failed scene falls back to scene 0";
}

TEST_F(SceneCatalogTest, WhileTheGateIsClosedTheSceneInPlayGoesOnAndTakesNoNewPresses) {
    Start(0);
    bool open = false;
    int asked = 0, ahead = 0;
    // The loading flag is true once LoadScene has been asked for and false while the scene is
    // merely expected, so the two counters keep these calls apart.
    world.SetSceneGate([&](int index, bool loading) {
        EXPECT_EQ(index, 1);
        ++(loading ? asked : ahead);
        return open;
    });
    world.ExpectScene(1);
    world.Step(1 / 60.f);
    EXPECT_EQ(ahead, 1) << "an expected scene is got ready ahead";
    EXPECT_NE(world.Find("/Splash"), nullptr);
    world.LoadScene(1);
    world.Step(1 / 60.f);
    world.PressBack();
    PointerState press;
    press.down = press.held = true;
    press.position = {10, 10};
    world.Step(1 / 60.f, press);
    EXPECT_FALSE(world.BackPressed());
    EXPECT_FALSE(world.pointer().held) << "a press while the scene is on its way out is nobody's";
    PointerState held = press;
    held.down = false;
    open = true;
    world.Step(1 / 60.f, held);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(ahead, 1);
    ASSERT_NE(world.Find("/Menu"), nullptr) << "the change comes at the end of the frame it opens";
    EXPECT_EQ(world.Find("/Splash"), nullptr);
    world.Step(1 / 60.f, held);
    EXPECT_FALSE(world.pointer().held) << "the new scene does not get half of an old press";
    // The release ends the old press, which was kept from the new scene for as long as it was
    // held.
    PointerState up = held;
    up.held = false;
    up.up = true;
    world.Step(1 / 60.f, up);
    world.Step(1 / 60.f, press);
    EXPECT_TRUE(world.pointer().down) << "once it came up, the finger is let through again";
}

TEST(SceneCatalogFileTest, ShippedBuildListNamesSplashMenuGameplay) {
    const char* content = std::getenv("CARSPA_CONTENT");
    ASSERT_NE(content, nullptr) << "CARSPA_CONTENT is set by the test build";
    std::vector<std::string> names;
    std::vector<SceneFileError> errors;
    ASSERT_TRUE(SceneCatalog::ReadBuildList(content, names, errors));
    EXPECT_EQ(names, (std::vector<std::string>{"splash", "menu", "gameplay"}));
}

TEST(SceneCatalogFileTest, MalformedBuildListsAreReported) {
    TempDir dir;
    std::vector<std::string> names;
    std::vector<SceneFileError> errors;
    EXPECT_FALSE(SceneCatalog::ReadBuildList(dir.str(), names, errors));
    // rfind with position 0 can match only at the start of the text, so this tests for a prefix.
    EXPECT_EQ(errors.at(0).ToString().rfind("scenes/build.json: file not found", 0), 0u)
        << errors.at(0).ToString();
    errors.clear();
    dir.Write("scenes/build.json", R"({"format": 1, "scenes": ["ok", "../../etc/passwd", 3]})");
    EXPECT_FALSE(SceneCatalog::ReadBuildList(dir.str(), names, errors));
    // The path that climbs out of the folder and the number are refused one by one. The name ok
    // passes although the folder has no such scene file, so the names are judged here and not the
    // files.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].field, "scenes[1]");
    EXPECT_EQ(errors[1].field, "scenes[2]");
}

}  // namespace
}  // namespace carspa
