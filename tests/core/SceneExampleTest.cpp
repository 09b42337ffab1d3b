/*
 * Loads the example garage scene with its prefabs and assets from the fixtures folder and checks
 * that objects, references, prefab overrides and events come out as written. It then checks that
 * the documentation quotes the example files word for word. One test ties the loader to the files
 * and the other ties the files to the docs, so a change to one of the three has to be carried
 * through to the others.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/GameObject.hpp"
#include "core/PrefabLibrary.hpp"
#include "core/SceneLoader.hpp"
#include "core/World.hpp"
#include "fixtures/SceneTestTypes.hpp"
#include "render/ContentValidatorAssets.hpp"

namespace carspa {
namespace {

using namespace scenetest;
namespace fs = std::filesystem;

const fs::path kExample = FixturesDir() / "example";

TEST(SceneExampleTest, TheDocumentedExampleLoadsAsDescribed) {
    // The loader finds component types by name, so they have to be registered before the load.
    RegisterTestTypes();
    World world;
    ContentValidatorAssets assets(kExample.string());
    PrefabLibrary prefabs(kExample.string());
    SceneLoader loader(world, prefabs, &assets);
    SceneLoadResult r = loader.LoadFile("scenes/garage.json");
    std::string all;
    for (const auto& e : r.errors) all += e.ToString() + "\n";
    ASSERT_TRUE(r.ok()) << all;

    // A missing object gives null, the same as an object without a Spinner, so the lookup itself
    // does not dereference null.
    auto spinner = [&](const char* path) {
        GameObject* g = world.Find(path);
        return g ? g->GetComponent<Spinner>() : nullptr;
    };
    StepList* steps = world.Find("/Level1")->GetComponent<StepList>();
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->wheel, spinner("/Level1/Car/Wheel"));
    ASSERT_EQ(steps->steps.size(), 2u);
    // The sponge is still inactive here, as checked further down; the reference and Find both
    // reach it all the same.
    EXPECT_EQ(steps->steps[0].Tool, world.Find("/Tools/Sponge"));
    ASSERT_NE(steps->steps[0].icon, nullptr);
    EXPECT_EQ(steps->steps[0].icon->path, "art/sponge.svg");
    EXPECT_EQ(steps->steps[0].targetPOS, Vec3(0, 1.5f, 0));
    EXPECT_TRUE(steps->steps[1].isEngineStep);
    EXPECT_EQ(steps->bubbles, (std::vector<GameObject*>{world.Find("/Level1/Car/Bubble1"),
                                                        world.Find("/Level1/Car/Bubble2")}));

    Spinner* wheel = spinner("/Level1/Car/Wheel");
    EXPECT_EQ(wheel->direction, SpinDirection::CounterClockwise);
    EXPECT_EQ(wheel->tint, Color::FromBytes(0xFF, 0xD5, 0x4F));

    // Two copies of one prefab: the first as written, the second changed by its overrides.
    GameObject* b1 = world.Find("/Level1/Car/Bubble1");
    GameObject* b2 = world.Find("/Level1/Car/Bubble2");
    EXPECT_EQ(b1->tag(), "Bubble");
    EXPECT_EQ(b1->transform().LocalScale(), Vec3(0.5f, 0.5f, 1));
    EXPECT_EQ(b2->transform().LocalPosition(), Vec3(1, 1, 0));
    EXPECT_FLOAT_EQ(spinner("/Level1/Car/Bubble1")->speed, 60);
    EXPECT_FLOAT_EQ(spinner("/Level1/Car/Bubble2")->speed, 30);
    EXPECT_EQ(spinner("/Level1/Car/Bubble1")->target, world.Find("/Level1/Car"));
    // The override switches Shine on in the second copy alone; the first stays inactive.
    EXPECT_FALSE(world.Find("/Level1/Car/Bubble1/Shine")->activeSelf());
    EXPECT_TRUE(world.Find("/Level1/Car/Bubble2/Shine")->activeSelf());
    EXPECT_EQ(spinner("/Level1/Car/Bubble1/Sparkle")->tint, Color::White());
    EXPECT_EQ(spinner("/Level1/Car/Bubble2/Sparkle")->tint, Color::FromBytes(0xFF, 0x40, 0x81));
    EXPECT_EQ(world.Find("/Level1/Car/Bubble2/Sparkle")->transform().LocalPosition(),
              Vec3(0, 0.3f, 0));

    // The wheel's event, as wired in the file.
    EXPECT_FALSE(world.Find("/Tools/Sponge")->activeSelf());
    // Turn sets off the event, which switches the sponge on and takes the first bubble's speed
    // from 60 to 45.
    wheel->Turn();
    EXPECT_TRUE(world.Find("/Tools/Sponge")->activeSelf());
    EXPECT_FLOAT_EQ(spinner("/Level1/Car/Bubble1")->speed, 45);
}

TEST(SceneExampleTest, TheDocsShowTheExampleFilesExactly) {
    const std::string doc = ReadText(FixturesDir() / "../../../docs/content.md");
    ASSERT_FALSE(doc.empty());
    for (const char* file : {"scenes/build.json", "scenes/garage.json", "prefabs/bubble.json",
                             "prefabs/sparkle.json"}) {
        // Trailing newlines are cut because the search text below adds exactly one before the
        // closing fence.
        std::string text = ReadText(kExample / file);
        while (!text.empty() && text.back() == '\n') text.pop_back();
        // An empty file has to fail here instead of being compared as an empty block.
        ASSERT_FALSE(text.empty()) << file;
        EXPECT_NE(doc.find("```json\n" + text + "\n```"), std::string::npos)
            << file << " differs from docs/content.md";
    }
}

}  // namespace
}  // namespace carspa
