/*
 * Checks how prefab files become objects: copies with overrides, prefabs inside prefabs, limits on
 * cycles and depth, reading ahead, and building a copy at run time. The fixture writes JSON files
 * to a temporary folder that a PrefabLibrary reads, and a SceneLoader builds from them into a
 * World, either from scene text or through Instantiate. Tests then look objects up by path and
 * inspect their Gadget fields. Failures come back as lists of SceneFileError, joined into one
 * string so that a test can search it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameObject.hpp"
#include "core/PrefabLibrary.hpp"
#include "core/SceneLoader.hpp"
#include "core/World.hpp"
#include "core/compat/Threads.hpp"
#include "fixtures/SceneTestTypes.hpp"

namespace carspa {
namespace {

using namespace scenetest;

// One error per line, for searching and for printing when a check fails.
std::string Joined(const std::vector<SceneFileError>& errors) {
    std::string out;
    for (const auto& e : errors) out += e.ToString() + "\n";
    return out;
}

class PrefabTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterTestTypes();
        // The awake log is shared between tests, and the Instantiate tests read it from its first
        // entry, so it must start empty.
        AwakeLog().clear();
        // The two Gadgets point at each other, the root's at "Lid" and the lid's at "..", so a
        // copy that kept a link into another copy would show. Bolt has no components, which lets
        // overrides add some.
        dir.Write("prefabs/crate.json", R"({"format": 1, "object": {"name": "Crate", "tag": "Box",
            "components": [{"type": "Gadget", "fields": {"speed": 3, "stats": {"hp": 1, "speed": 4}, "target": "Lid"}}],
            "children": [
                {"name": "Lid", "position": [0, 1], "components": [{"type": "Gadget", "fields": {"label": "lid", "target": ".."}}]},
                {"name": "Side", "children": [{"name": "Bolt"}]}]}})");
        // Uses crate twice, and only the right copy has an override of its own, so the tests can
        // tell whether changes leak between siblings.
        dir.Write("prefabs/pallet.json", R"({"format": 1, "object": {"name": "Pallet", "children": [
            {"prefab": "crate", "name": "Left", "position": [-1, 0]},
            {"prefab": "crate", "name": "Right", "position": [1, 0], "overrides": {"Lid#Gadget.label": "right lid"}}]}})");
        // These two files contain each other; loading either would never end without a cycle
        // check.
        dir.Write("prefabs/loop_a.json",
                  R"({"format": 1, "object": {"children": [{"prefab": "loop_b"}]}})");
        dir.Write("prefabs/loop_b.json",
                  R"({"format": 1, "object": {"children": [{"prefab": "loop_a"}]}})");
    }
    SceneLoadResult Load(const std::string& text) { return loader.LoadText(text, "s.json"); }
    // Null both when the path finds nothing and when the object has no Gadget. Most tests
    // dereference the result directly, so a wrong path crashes the test instead of failing a
    // check.
    Gadget* At(const char* path) {
        GameObject* g = world.Find(path);
        return g ? g->GetComponent<Gadget>() : nullptr;
    }
    // The order matters: members are built from top to bottom, `prefabs` needs the folder's path,
    // and `loader` takes the world, the library and the assets. Destruction runs the other way, so
    // the loader goes first.
    TempDir dir;
    World world;
    FakeAssets assets;
    PrefabLibrary prefabs{dir.str()};
    SceneLoader loader{world, prefabs, &assets};
};

TEST_F(PrefabTest, OverridesChangeOnlyTheirCopy) {
    // An override key is a path inside the prefab, then either #Component.field or .property; an
    // empty path means the root. Keys use the prefab's own names, so "Lid.position" works beside
    // the rename to "Top", but the reference value has to use the new name. Naming a component the
    // object lacks, as with Bolt, adds it.
    auto r = Load(R"({"format": 1, "objects": [
        {"prefab": "crate", "name": "A", "position": [5, 0], "active": false},
        {"prefab": "crate", "name": "B", "tag": "Special", "overrides": {
            "#Gadget.speed": 9,
            "#Gadget.stats": {"hp": 7},
            "Lid.position": [0, 2],
            "Lid.name": "Top",
            "#Gadget.target": "Top",
            "Side/Bolt#Badge": {},
            "Side/Bolt#Gadget": {"count": 3}}},
        {"prefab": "crate", "name": "C"}]})");
    ASSERT_TRUE(r.ok()) << Joined(r.errors);
    EXPECT_EQ(world.Find("/A")->transform().LocalPosition(), Vec3(5, 0, 0));
    EXPECT_FALSE(world.Find("/A")->activeSelf());
    // A gave no tag and keeps the prefab's "Box", while B's own tag replaces it.
    EXPECT_EQ(world.Find("/A")->tag(), "Box");
    EXPECT_EQ(world.Find("/B")->tag(), "Special");
    EXPECT_FLOAT_EQ(At("/B")->speed, 9);
    EXPECT_EQ(At("/B")->stats.hp, 7);
    EXPECT_FLOAT_EQ(At("/B")->stats.speed, 4)
        << "a record override merges into the prefab's record";
    EXPECT_EQ(world.Find("/B/Lid"), nullptr);
    ASSERT_NE(world.Find("/B/Top"), nullptr);
    EXPECT_EQ(world.Find("/B/Top")->transform().LocalPosition(), Vec3(0, 2, 0));
    EXPECT_EQ(At("/B")->target, world.Find("/B/Top"));
    EXPECT_NE(world.Find("/B/Side/Bolt")->GetComponent<Badge>(), nullptr);
    EXPECT_EQ(At("/B/Side/Bolt")->count, 3);
    // C was made after B's overrides: the prefab itself is untouched.
    EXPECT_FLOAT_EQ(At("/C")->speed, 3);
    EXPECT_EQ(At("/C")->stats.hp, 1);
    EXPECT_EQ(world.Find("/C/Lid")->transform().LocalPosition(), Vec3(0, 1, 0));
    EXPECT_EQ(world.Find("/C/Side/Bolt")->ComponentCount(), 0u);
    EXPECT_EQ(At("/C/Lid")->target, world.Find("/C")) << "'..' in a copy is that copy's root";
}

TEST_F(PrefabTest, InstancesAddComponentsAndChildren) {
    auto r = Load(R"({"format": 1, "objects": [{"prefab": "crate", "name": "A",
        "components": [{"type": "Badge"}],
        "children": [{"name": "Extra", "components": [{"type": "Gadget", "fields": {"target": "../Lid"}}]}]}]})");
    ASSERT_TRUE(r.ok()) << Joined(r.errors);
    GameObject* a = world.Find("/A");
    EXPECT_NE(a->GetComponent<Badge>(), nullptr);
    // Lid and Side from the prefab plus Extra: an instance's children are added to the prefab's,
    // not put in their place.
    EXPECT_EQ(a->ChildCount(), 3u);
    // The reference climbs from Extra to A and then down to Lid, so children added by the instance
    // can refer to objects that came from the prefab.
    EXPECT_EQ(At("/A/Extra")->target, world.Find("/A/Lid"));
}

TEST_F(PrefabTest, NestedPrefabsExpandAndTakeOverridesThroughTheNesting) {
    // The instance gives no name, so the object is called "Pallet" as in the file. The key
    // "Left/Lid" passes through the pallet into the crate nested in it.
    auto r = Load(
        R"({"format": 1, "objects": [{"prefab": "pallet", "overrides": {"Left/Lid#Gadget.flag": true}}]})");
    ASSERT_TRUE(r.ok()) << Joined(r.errors);
    EXPECT_EQ(At("/Pallet/Left/Lid")->label, "lid");
    EXPECT_TRUE(At("/Pallet/Left/Lid")->flag);
    // The override written inside pallet.json still applies when the outer instance brings
    // overrides of its own.
    EXPECT_EQ(At("/Pallet/Right/Lid")->label, "right lid");
    EXPECT_FALSE(At("/Pallet/Right/Lid")->flag);
    EXPECT_EQ(world.Find("/Pallet/Right")->transform().LocalPosition(), Vec3(1, 0, 0));
}

TEST_F(PrefabTest, APrefabThatContainsItselfIsAnError) {
    auto r = Load(R"({"format": 1, "objects": [{"prefab": "loop_a"}]})");
    ASSERT_FALSE(r.ok());
    // The message spells out the whole chain back to the repeated name, so the author can see
    // which file closes the loop.
    EXPECT_NE(Joined(r.errors).find("prefab 'loop_a' contains itself (loop_a -> loop_b -> loop_a)"),
              std::string::npos)
        << Joined(r.errors);
}

// Each file is within the nesting limit, but prefabs inside prefabs would build a tree deep
// enough to overflow the stack of every walk over it.
TEST_F(PrefabTest, PrefabsNestedBeyondTheDepthLimitAreAnError) {
    // Fifty objects, each the only child of the one before. The innermost children array is the
    // only empty "[]", which is where the next file's reference goes in.
    std::string chain;
    for (int i = 0; i < 50; ++i) chain += R"({"name": "L", "children": [)";
    for (int i = 0; i < 50; ++i) chain += "]}";
    const int files = 400;
    for (int i = 0; i < files; ++i) {
        // Each file points to the next and the last one ends in a plain object. That makes 50
        // levels per file and 20000 in all; the limit of 128 is passed inside the third file.
        const std::string inner = i + 1 < files
                                      ? R"({"prefab": "deep)" + std::to_string(i + 1) + R"("})"
                                      : "{\"name\": \"End\"}";
        std::string object = chain;
        object.replace(object.find("[]"), 2, "[" + inner + "]");
        dir.Write("prefabs/deep" + std::to_string(i) + ".json",
                  R"({"format": 1, "object": )" + object + "}");
    }
    auto r = Load(R"({"format": 1, "objects": [{"prefab": "deep0"}]})");
    EXPECT_FALSE(r.ok());
    const std::string all = Joined(r.errors);
    EXPECT_NE(all.find("objects nested deeper than 128 levels"), std::string::npos)
        << all.substr(0, 500);
    // The levels built before the limit was met must not stay behind in the scene.
    EXPECT_EQ(world.SceneRoot().ChildCount(), 0u);
    // A message for each level or file would run far past this, so the problem has to be reported
    // briefly.
    EXPECT_LT(all.size(), 2000u);
}

// Prefabs read ahead in the background serve the same trees and the same problems as ones read
// when first used, and a file already read ahead is not read again.
TEST_F(PrefabTest, PrefabsReadAheadServeTheSameTreesAndProblems) {
    if (!kHaveThreads) GTEST_SKIP() << "no reading ahead without threads (the browser build)";
    dir.Write("prefabs/broken.json", R"({"format": 1, "object": {"name": "B"}, "extra": 1})");
    dir.Write("prefabs/ui/tag.json", R"({"format": 1, "object": {"name": "Tag"}})");
    PrefabLibrary ahead{dir.str()};
    ahead.ReadAhead();
    // Waits for the background reading to end; otherwise the rewrite of tag.json below could race
    // with it.
    ahead.FinishReadAhead();
    // Changed on disk after the read-ahead: what was read ahead is what is used.
    dir.Write("prefabs/ui/tag.json", R"({"format": 1, "object": {"name": "Changed"}})");
    // A nested prefab, a plain one, one with an unexpected key, one in a subfolder and one with no
    // file.
    for (const char* name : {"pallet", "crate", "broken", "ui/tag", "missing"}) {
        SCOPED_TRACE(name);
        std::vector<SceneFileError> fromAhead, fromDisk;
        const Json* a = ahead.Find(name, fromAhead);
        // A new library for each name, with no read-ahead, so this side comes from the disk as it
        // is now.
        PrefabLibrary disk{dir.str()};
        const Json* b = disk.Find(name, fromDisk);
        ASSERT_EQ(a == nullptr, b == nullptr);
        EXPECT_EQ(Joined(fromAhead), Joined(fromDisk));
        // The one name where the two sides differ on purpose, since its file was rewritten after
        // the read-ahead.
        if (std::string(name) == "ui/tag") {
            EXPECT_EQ((*a)["name"], "Tag");
        } else if (a) {
            EXPECT_EQ(*a, *b);
        }
        std::vector<SceneFileError> again;
        // The second lookup returns the very same pointer and adds no errors, for broken and
        // missing names as well.
        EXPECT_EQ(ahead.Find(name, again), a) << "kept";
        EXPECT_TRUE(again.empty()) << "a broken file is reported where it is first used";
    }
}

TEST_F(PrefabTest, InstantiateBuildsACopyThatIsResolvedBeforeItWakes) {
    GameObject& holder = world.CreateObject("Holder");
    std::vector<GameObject*> made;
    for (int i = 0; i < 25; ++i) made.push_back(loader.Instantiate("crate", &holder));
    ASSERT_EQ(holder.ChildCount(), 25u);
    for (GameObject* m : made) {
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Parent(), &holder);
        EXPECT_TRUE(m->activeInHierarchy());
        // All 25 copies share the name "Crate" and so the same path; the lid is therefore looked
        // up from each copy, which proves that its target lies in its own tree.
        EXPECT_EQ(m->GetComponent<Gadget>()->target, m->Find("Lid"));
    }
    // Both Gadgets of the first copy saw their references in Awake.
    ASSERT_GE(AwakeLog().size(), 2u);
    // The root wakes before its child, and its reference to the lid is already set although the
    // lid has not woken yet.
    EXPECT_EQ(AwakeLog()[0], "/Holder/Crate target=/Holder/Crate/Lid");
    EXPECT_EQ(AwakeLog()[1], "/Holder/Crate/Lid target=/Holder/Crate");
}

TEST_F(PrefabTest, InstantiateOfABrokenPrefabMakesNothingAndSaysWhy) {
    dir.Write("prefabs/broken.json", R"({"format": 1, "object": {"name": "B", "components": [
        {"type": "Gadget", "fields": {"target": "Nowhere"}}]}})");
    std::vector<SceneFileError> errors;
    EXPECT_EQ(loader.Instantiate("broken", nullptr, &errors), nullptr);
    // The error gives the file, the object's path within the prefab, the field and the reference
    // that could not be found.
    EXPECT_NE(
        Joined(errors).find("prefabs/broken.json: /B: Gadget.target: broken reference 'Nowhere'"),
        std::string::npos)
        << Joined(errors);
    EXPECT_EQ(loader.Instantiate("absent", nullptr, &errors), nullptr);
    EXPECT_NE(Joined(errors).find("prefabs/absent.json: file not found"), std::string::npos)
        << Joined(errors);
    // Destroyed objects leave only at the end of a frame, so one is run before checking that
    // nothing remains. The empty log shows that the failed copy never woke.
    world.Step(1 / 60.f);
    EXPECT_EQ(world.SceneRoot().ChildCount(), 0u);
    EXPECT_TRUE(AwakeLog().empty());
}

}  // namespace
}  // namespace carspa
