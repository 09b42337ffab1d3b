// The scene recipe for rubbing steps (fixtures/rubbing_steps.json, the same components and
// fields the gameplay scene uses): it loads without a problem, and the autoplayer's players
// finish both steps through the pointer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "autoplay/players/ToolPlayers.hpp"
#include "core/PrefabLibrary.hpp"
#include "core/SceneLoader.hpp"
#include "core/World.hpp"
#include "game/GameTypes.hpp"
#include "level/GameManager.hpp"
#include "level/LevelManager.hpp"
#include "render/SpriteRenderer.hpp"
#include "tools/fade/SpriteFader.hpp"

namespace carspa {
namespace {

namespace fs = std::filesystem;
// Built from this source file's own path, so the working directory of the test run does not
// matter.
const fs::path kFixtures = fs::path(__FILE__).parent_path() / "fixtures";

TEST(RubbingStepsSceneTest, TheRecipeLoadsAndBothStepsArePlayedToTheEnd) {
    // Has to come before loading, because the recipe refers to the game's component types.
    RegisterGameTypes();
    World world;
    world.screenSize = {1080, 1920};
    PrefabLibrary prefabs(kFixtures.string());
    SceneLoader loader(world, prefabs, nullptr);
    std::ifstream in(kFixtures / "rubbing_steps.json", std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SceneLoadResult r = loader.LoadText(text, "rubbing_steps.json");
    // Joins the loader's errors into one text, so a failed load reports all of them at once.
    std::string all;
    for (const auto& e : r.errors) all += e.ToString() + "\n";
    ASSERT_TRUE(r.ok()) << all;

    // Lets the level run its opening before a tool is selected.
    world.Advance(4.8f);
    LevelManager* level = LevelManager::instance;
    ASSERT_NE(level, nullptr);
    std::vector<std::unique_ptr<IStepPlayer>> players;
    RegisterToolPlayers(players);
    const char* expected[] = {"scrub", "press and hold"};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        level->SelectTool(k);  // what the step's tool button does
        world.Advance(1.7f);
        const ToolData& step = level->AllTools[static_cast<size_t>(k)];
        IStepPlayer* player = nullptr;
        // The first player that handles the step wins, so the order of registration decides when
        // several could.
        for (auto& p : players)
            if (!player && p->Handles(step, world)) player = p.get();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->Name(), expected[k]);
        PointerScript script = player->Play(step, *level, world);
        // Runs until the step counts as done, for at most 3600 frames, one minute of game time.
        // When the script runs out, idle input follows, so a step that finishes slightly later
        // still passes.
        for (int f = 0; f < 60 * 60 && level->toolsDone == k; ++f)
            world.Step(1.0f / 60, script.Next() ? script.Current() : Idle());
        // One idle frame lifts the pointer before the next tool is selected; the count must then
        // have risen by exactly one.
        world.Step(1.0f / 60, Idle());
        ASSERT_EQ(level->toolsDone, k + 1);
        world.Advance(1.6f);
    }
    EXPECT_EQ(level->BodyDirtsDone, 2);
    EXPECT_EQ(world.Find("/Level1/Car/Shine")->GetComponent<SpriteRenderer>()->color.a, 1);
    // The completion screen is checked only after another second, since it need not appear
    // together with the last step.
    world.Advance(1);
    EXPECT_TRUE(world.Find("/Complete")->activeSelf());
}

}  // namespace
}  // namespace carspa
