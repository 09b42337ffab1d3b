/*
 * Loads scene texts through a SceneLoader and checks both what ends up in the World and what is
 * reported when a text is wrong. The cases show the order a load follows: objects and their field
 * values are built first, references are resolved once the objects exist, and then an error-free
 * result enters the scene and wakes. With an error, or with commit off, the scene stays empty and
 * nothing wakes. Waking and work asked for ahead are seen through AwakeLog and AheadLog, which are
 * not part of the fixture and so are cleared before use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameObject.hpp"
#include "core/PrefabLibrary.hpp"
#include "core/SceneLoader.hpp"
#include "core/World.hpp"
#include "fixtures/SceneTestTypes.hpp"

namespace carspa {
namespace {

using namespace scenetest;

// GoogleTest makes a new fixture for each case, so the folder, world and loader start fresh, while
// AwakeLog has to be emptied by hand.
class SceneLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterTestTypes();
        AwakeLog().clear();
    }
    // The name t.json is just a label, since the text comes from memory; errors begin with it, as
    // in "t.json: /A: layer". The default options commit the scene to the world.
    SceneLoadResult Load(const std::string& text, SceneLoadOptions options = {}) {
        return loader.LoadText(text, "t.json", options);
    }
    // Puts one error on each line, so a case can search the whole list at once and a failed load
    // prints all of it.
    static std::string Joined(const SceneLoadResult& r) {
        std::string out;
        for (const auto& e : r.errors) out += e.ToString() + "\n";
        return out;
    }
    // The order of these members is needed: prefabs is made from dir, and loader from world,
    // prefabs and assets, so each is built before what uses it and destroyed after it.
    TempDir dir;
    World world;
    FakeAssets assets;
    PrefabLibrary prefabs{dir.str()};
    SceneLoader loader{world, prefabs, &assets};
};

TEST_F(SceneLoaderTest, ReadsEveryKindOfValueAndKeepsDefaultsOfUnsetFields) {
    auto r = Load(R"({"format": 1, "objects": [
        {"name": "A", "tag": "Bubble", "layer": 8, "position": [1, 2], "rotation": 90, "scale": 2,
         "components": [{"type": "Gadget", "fields": {
            "flag": true, "speed": 2.5, "label": "hello", "size": [3, 4], "offset": [1, 2, 3],
            "tint": "#FF000080", "mood": "Angry", "sprite": "art/a.svg", "clip": "pop",
            "stats": {"hp": 5}, "numbers": [1, 2, 3],
            "slots": [{"pos": [1, 1]}, {"icon": "art/a.svg", "pos": [0, 2, 1]}]}}]},
        {"name": "B", "active": false, "scale": [1, 3], "components": [{"type": "Gadget"}]}]})");
    ASSERT_TRUE(r.ok()) << Joined(r);
    GameObject* a = world.Find("/A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->tag(), "Bubble");
    EXPECT_EQ(a->layer(), 8);
    // Short forms are filled up: position [1, 2] gets z 0, rotation 90 turns about z alone, and
    // the single scale 2 becomes (2, 2, 1), leaving z at 1.
    EXPECT_EQ(a->transform().LocalPosition(), Vec3(1, 2, 0));
    EXPECT_EQ(a->transform().LocalEulerAngles(), Vec3(0, 0, 90));
    EXPECT_EQ(a->transform().LocalScale(), Vec3(2, 2, 1));
    Gadget* p = a->GetComponent<Gadget>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, 7) << "unset fields keep the constructor's value";
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->label, "hello");
    EXPECT_EQ(p->size, Vec2(3, 4));
    EXPECT_EQ(p->offset, Vec3(1, 2, 3));
    // Eight hex digits carry alpha last, and 80 in hex is 128.
    EXPECT_EQ(p->tint, Color::FromBytes(255, 0, 0, 128));
    EXPECT_EQ(p->mood, Mood::Angry);
    EXPECT_EQ(p->sprite, &assets.sprite);
    EXPECT_EQ(p->clip, &assets.clip);
    EXPECT_EQ(p->stats.hp, 5);
    EXPECT_FLOAT_EQ(p->stats.speed, 1.0f)
        << "a record keeps the defaults of the fields not written";
    EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(p->slots.size(), 2u);
    // The first slot leaves icon out and keeps null; the second points at the very object that
    // assets holds, not at a copy.
    EXPECT_EQ(p->slots[0].icon, nullptr);
    EXPECT_EQ(p->slots[1].icon, &assets.sprite);
    EXPECT_EQ(p->slots[1].pos, Vec3(0, 2, 1));
    GameObject* b = world.Find("/B");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(b->transform().LocalScale(), Vec3(1, 3, 1));
    EXPECT_FALSE(b->GetComponent<Gadget>()->awoken()) << "an inactive object does not wake";
}

TEST_F(SceneLoaderTest, ResolvesRelativeAbsoluteComponentAndArrayReferences) {
    auto r = Load(R"({"format": 1, "objects": [
        {"name": "Level1", "children": [
            {"name": "Car", "children": [{"name": "Body", "components": [{"type": "Badge"}, {"type": "Gadget"}]}]},
            {"name": "Ramp", "components": [{"type": "Gadget", "fields": {
                "target": "../Car/Body", "peer": "/Level1/Car/Body", "marker": "../Car/Body#Badge",
                "items": ["..", ".", "/UI/Bar", "../Car"],
                "slots": [{"node": "/UI"}]}}]}]},
        {"name": "UI", "children": [{"name": "Bar", "components": [{"type": "Gadget", "fields": {"peer": "#Gadget"}}]}]}]})");
    ASSERT_TRUE(r.ok()) << Joined(r);
    Gadget* ramp = world.Find("/Level1/Ramp")->GetComponent<Gadget>();
    GameObject* body = world.Find("/Level1/Car/Body");
    // From Ramp, "../Car/Body" climbs to Level1 and goes down through Car, while the path in peer
    // starts at the top of the scene; both end at the same Body.
    EXPECT_EQ(ramp->target, body);
    // The path names just the object, so the field's own type picks the Gadget, although Badge is
    // listed before it on Body. For marker the component is named outright with #Badge.
    EXPECT_EQ(ramp->peer, body->GetComponent<Gadget>());
    EXPECT_EQ(ramp->marker, body->GetComponent<Badge>());
    // Entries in a list are resolved from the object that holds the component, so ".." is Level1
    // and "." is Ramp itself.
    EXPECT_EQ(ramp->items,
              (std::vector<GameObject*>{world.Find("/Level1"), world.Find("/Level1/Ramp"),
                                        world.Find("/UI/Bar"), world.Find("/Level1/Car")}));
    EXPECT_EQ(ramp->slots[0].node, world.Find("/UI"));
    Gadget* bar = world.Find("/UI/Bar")->GetComponent<Gadget>();
    EXPECT_EQ(bar->peer, bar) << "'#Type' alone names a component on the same object";
}

TEST_F(SceneLoaderTest, ReferencesReachObjectsThatSurviveSceneLoads) {
    // Made by hand and marked persistent before the load, so it is not one of the objects in the
    // file. An absolute path still finds it, and peer gets its Gadget.
    GameObject& keep = world.CreateObject("Services");
    keep.AddComponent<Gadget>();
    world.DontDestroyOnLoad(keep);
    auto r = Load(
        R"({"format": 1, "objects": [{"name": "A", "components": [{"type": "Gadget", "fields": {
        "peer": "/Services"}}]}]})");
    ASSERT_TRUE(r.ok()) << Joined(r);
    EXPECT_EQ(world.Find("/A")->GetComponent<Gadget>()->peer, keep.GetComponent<Gadget>());
}

TEST_F(SceneLoaderTest, EveryReferenceIsSetBeforeAnyAwakeAndObjectsWakeInTreeOrder) {
    // A refers forward to C, C back to A: both must be set when either wakes.
    auto r = Load(R"({"format": 1, "objects": [
        {"name": "A", "components": [{"type": "Gadget", "fields": {"target": "/C", "peer": "/C/D"}}],
         "children": [{"name": "B", "components": [{"type": "Gadget", "fields": {"target": "../../C"}}]}]},
        {"name": "C", "components": [{"type": "Gadget", "fields": {"target": "/A", "peer": "/A"}}],
         "children": [{"name": "D", "components": [{"type": "Gadget"}]}]}]})");
    ASSERT_TRUE(r.ok()) << Joined(r);
    // An entry holds the object's path and the references it had on waking. /A already shows /C,
    // which comes later in the file. A parent is followed by its children before its next sibling,
    // which gives A, B, C, D. D sets no fields, so its entry is the path alone.
    EXPECT_EQ(AwakeLog(), (std::vector<std::string>{"/A target=/C peer=/C/D", "/A/B target=/C",
                                                    "/C target=/A peer=/A", "/C/D"}));
}

TEST_F(SceneLoaderTest, WorkAheadIsAskedBeforeWakingOfWhatWakesOrIsAboutToOnly) {
    // The gameplay scene holds every car's level and switches one on a moment in: the others'
    // work would be wasted (and would queue in front of what is needed).
    AheadLog().clear();
    auto r = Load(R"({"format": 1, "objects": [
        {"name": "Manager", "components": [{"type": "Preparer", "fields": {"soon": "/Level2"}}]},
        {"name": "Level1", "active": false, "components": [{"type": "Preparer"}]},
        {"name": "Level2", "active": false, "children": [
            {"name": "Step", "active": false, "components": [{"type": "Preparer"}]}]}]})");
    ASSERT_TRUE(r.ok()) << Joined(r);
    // Manager wakes with the scene and names Level2 in its soon field. Step is asked for that
    // reason, although both it and Level2 are inactive, while Level1 is inactive and named by
    // nothing, so it is left out.
    EXPECT_EQ(AheadLog(), (std::vector<std::string>{"/Manager asleep", "/Level2/Step asleep"}));
}

TEST_F(SceneLoaderTest, EventsCallTheirMethodsWithTheWrittenArguments) {
    auto r = Load(R"({"format": 1, "objects": [
        {"name": "Button", "components": [{"type": "Gadget", "fields": {"onDone": [
            {"target": "/Box", "method": "Hit"},
            {"target": "/Box#Gadget", "method": "Add", "arg": 4},
            {"target": "/Box", "method": "Scale", "arg": 2},
            {"target": "/Box", "method": "Say", "arg": "hi"},
            {"target": "/Lid", "method": "SetActive", "arg": false}]}}]},
        {"name": "Box", "components": [{"type": "Gadget"}]},
        {"name": "Lid"}]})");
    ASSERT_TRUE(r.ok()) << Joined(r);
    // For /Box the method is found on its Gadget, whether or not the target adds #Gadget. Lid has
    // no component, so its SetActive is a method of the object itself.
    world.Find("/Button")->GetComponent<Gadget>()->onDone.Invoke();
    Gadget* box = world.Find("/Box")->GetComponent<Gadget>();
    // Hit counts one and Add counts its argument, so hits is 1 + 4 = 5.
    EXPECT_EQ(box->hits, 5);
    EXPECT_FLOAT_EQ(box->scaled, 2.0f) << "a whole number is a fine float argument";
    EXPECT_EQ(box->said, "hi");
    EXPECT_FALSE(world.Find("/Lid")->activeSelf());
}

// Run under AddressSanitizer in CI: a listener reaching its deleted target aborts the test.
TEST_F(SceneLoaderTest, AListenerWhoseTargetWasDeletedDoesNothingAndTheRestStillRun) {
    // The targets go in three ways: a component taken from an object that stays, an object that is
    // called directly, and an object that takes its component with it. Keep is listed last, so its
    // hit shows that the dead listeners before it were passed over.
    auto r = Load(R"({"format": 1, "objects": [
        {"name": "Button", "components": [{"type": "Gadget", "fields": {"onDone": [
            {"target": "/Box#Gadget", "method": "Add", "arg": 4},
            {"target": "/Lid", "method": "SetActive", "arg": false},
            {"target": "/Crate", "method": "Hit"},
            {"target": "/Keep", "method": "Hit"}]}}]},
        {"name": "Box", "components": [{"type": "Gadget"}]},
        {"name": "Lid"},
        {"name": "Crate", "components": [{"type": "Gadget"}]},
        {"name": "Keep", "components": [{"type": "Gadget"}]}]})");
    ASSERT_TRUE(r.ok()) << Joined(r);
    GameObject& box = *world.Find("/Box");
    world.Destroy(*box.GetComponent<Gadget>());  // only the component: its object stays
    world.Destroy(*world.Find("/Lid"));
    world.Destroy(*world.Find("/Crate"));
    // Destroyed things are deleted when the frame ends, so a frame has to run before the listeners
    // can meet dead targets.
    world.Step(1.0f / 60);
    ASSERT_EQ(world.Find("/Lid"), nullptr);
    ASSERT_EQ(box.ComponentCount(), 0u);

    world.Find("/Button")->GetComponent<Gadget>()->onDone.Invoke();
    EXPECT_EQ(world.Find("/Keep")->GetComponent<Gadget>()->hits, 1);
    // Same object and same component type as the deleted target. The listener belongs to the
    // component it was first resolved to and does not look the path up again, so the new Gadget
    // gets no hits.
    box.AddComponent<Gadget>();
    world.Find("/Button")->GetComponent<Gadget>()->onDone.Invoke();
    EXPECT_EQ(box.GetComponent<Gadget>()->hits, 0) << "a new component is not the one written";
}

TEST_F(SceneLoaderTest, RequiredAndMinimumLengthAreMetByAWellFormedScene) {
    // Needy wants must and level set, at least two parts and at least three days. Three empty
    // records are enough for days, because the minimum counts entries and not what they hold. The
    // failing counterparts are the "missing required" and "short array" cases below.
    auto r =
        Load(R"({"format": 1, "objects": [{"name": "N", "children": [{"name": "X"}, {"name": "Y"}],
        "components": [{"type": "Needy", "fields": {"must": "X", "parts": ["X", "Y"], "level": 2,
                                                    "days": [{}, {}, {}]}}]}]})");
    EXPECT_TRUE(r.ok()) << Joined(r);
}

// One malformed text with the pieces of error text it has to produce. Several pieces can belong to
// one message, as for bad JSON, or to separate errors from the same load.
struct BadCase {
    const char* name;
    const char* text;
    std::vector<const char*> expected;  // each must appear in the error list
};

// Each malformed scene is reported with file, object path, field and what was expected,
// and nothing of it enters the scene.
TEST_F(SceneLoaderTest, MalformedScenesAreReportedPrecisely) {
    // The override cases need a well-formed prefab, so that the mistake lies in the scene's use of
    // it.
    dir.Write("prefabs/bubble.json", R"({"format": 1, "object": {"name": "Bubble",
        "children": [{"name": "Body", "components": [{"type": "Gadget"}]}]}})");
    // In the case with "../Nope", ".." leaves the top-level A for the scene itself, so the message
    // speaks of the top of the scene; "C/D" finds C first and so reports D as missing under /A/C.
    // An object without a name is reported under its prefab's name, as in /bubbel. A wrong value
    // given by an override is reported at the copied child, /B1/Body, with the prefab named at the
    // end.
    const std::vector<BadCase> cases = {
        {"bad JSON", R"({"format": 1, "objects": [)", {"t.json: not valid JSON", "line 1"}},
        {"wrong format",
         R"({"format": 2, "objects": []})",
         {"t.json: format: unsupported format int 2 (expected 1)"}},
        {"no format", R"({"objects": []})", {"t.json: format: missing"}},
        {"unknown type",
         R"({"format": 1, "objects": [{"name": "A", "components": [{"type": "Gadgt"}]}]})",
         {"t.json: /A: components[0]: unknown component type 'Gadgt' (did you mean 'Gadget'?)"}},
        {"unknown field",
         R"({"format": 1, "objects": [{"name": "A", "components": [{"type": "Gadget", "fields": {"sped": 1}}]}]})",
         {"t.json: /A: Gadget.sped: unknown field on Gadget (did you mean 'speed'?)"}},
        {"layer out of range",
         R"({"format": 1, "objects": [{"name": "A", "layer": 32}]})",
         {"t.json: /A: layer: expected a layer number 0..31, got"}},
        {"unknown object key",
         R"({"format": 1, "objects": [{"name": "A", "positon": [1, 2]}]})",
         {"t.json: /A: positon: unknown key"}},
        {"wrong type",
         R"({"format": 1, "objects": [{"name": "A", "children": [{"name": "B", "components": [
            {"type": "Gadget", "fields": {"speed": "fast"}}]}]}]})",
         {"t.json: /A/B: Gadget.speed: expected a number, got string \"fast\""}},
        {"int given a fraction",
         R"({"format": 1, "objects": [{"name": "A", "components": [{"type": "Gadget", "fields": {"count": 1.5}}]}]})",
         {"t.json: /A: Gadget.count: expected an int, got number 1.5"}},
        {"bad colour",
         R"({"format": 1, "objects": [{"name": "A", "components": [{"type": "Gadget", "fields": {"tint": "#12345"}}]}]})",
         {"t.json: /A: Gadget.tint: expected \"#RRGGBB\""}},
        {"unknown enum name",
         R"({"format": 1, "objects": [{"name": "A", "components": [{"type": "Gadget", "fields": {"mood": "Sad"}}]}]})",
         {"t.json: /A: Gadget.mood: expected one of \"Calm\", \"Happy\", \"Angry\", got string "
          "\"Sad\""}},
        {"broken reference",
         R"({"format": 1, "objects": [{"name": "A", "components": [{"type": "Gadget", "fields": {"target": "../Nope"}}]}]})",
         {"t.json: /A: Gadget.target: broken reference '../Nope': no object 'Nope' at the top of "
          "the scene"}},
        {"broken reference deep in a record array",
         R"({"format": 1, "objects": [{"name": "A", "children": [{"name": "C"}],
            "components": [{"type": "Gadget", "fields": {"slots": [{"node": "C"}, {"node": "C/D"}]}}]}]})",
         {"t.json: /A: Gadget.slots[1].node: broken reference 'C/D': no object 'D' under '/A/C'"}},
        {"component missing on the target",
         R"({"format": 1, "objects": [{"name": "A", "components": [{"type": "Gadget", "fields": {"peer": "/B"}}]},
            {"name": "B", "components": [{"type": "Badge"}]}]})",
         {"t.json: /A: Gadget.peer: broken reference '/B': '/B' has no Gadget"}},
        {"component of the wrong type",
         R"({"format": 1, "objects": [{"name": "A", "components": [{"type": "Gadget", "fields": {"peer": "/B#Badge"}}]},
            {"name": "B", "components": [{"type": "Badge"}]}]})",
         {"t.json: /A: Gadget.peer: broken reference '/B#Badge': it is a Badge, not a Gadget"}},
        {"unknown method",
         R"({"format": 1, "objects": [{"name": "A", "components": [{"type": "Gadget", "fields": {"onDone": [
            {"target": ".", "method": "Hti"}]}}]}]})",
         {"t.json: /A: Gadget.onDone[0].method: unknown method 'Hti' on '.' (did you mean "
          "'Hit'?)"}},
        {"wrong argument",
         R"({"format": 1, "objects": [{"name": "A", "components": [{"type": "Gadget", "fields": {"onDone": [
            {"target": "#Gadget", "method": "Add", "arg": "two"}]}}]}]})",
         {"t.json: /A: Gadget.onDone[0].arg: method 'Add' takes an int, got string \"two\""}},
        {"argument to a method without one",
         R"({"format": 1, "objects": [{"name": "A", "components": [{"type": "Gadget", "fields": {"onDone": [
            {"target": ".", "method": "Hit", "arg": 1}]}}]}]})",
         {"t.json: /A: Gadget.onDone[0].arg: method 'Hit' takes no argument, got int 1"}},
        {"unknown asset",
         R"({"format": 1, "objects": [{"name": "A", "components": [{"type": "Gadget", "fields": {"sprite": "art/b.svg", "clip": "boom"}}]}]})",
         {"t.json: /A: Gadget.sprite: unknown sprite 'art/b.svg'",
          "t.json: /A: Gadget.clip: unknown clip 'boom'"}},
        {"missing required",
         R"({"format": 1, "objects": [{"name": "N", "children": [{"name": "X"}],
            "components": [{"type": "Needy", "fields": {"parts": ["X", null], "days": [{}, {}, {}]}}]}]})",
         {"t.json: /N: Needy.must: required reference is not set (expected a path to a GameObject",
          "t.json: /N: Needy.parts[1]: required reference is not set",
          "t.json: /N: Needy.level: required, but not set (expected an int)"}},
        {"short array",
         R"({"format": 1, "objects": [{"name": "N", "children": [{"name": "X"}],
            "components": [{"type": "Needy", "fields": {"must": "X", "parts": ["X"], "level": 1}}]}]})",
         {"t.json: /N: Needy.parts: needs at least 2 entries, has 1",
          "t.json: /N: Needy.days: needs at least 3 entries, has 0"}},
        {"bad prefab override",
         R"({"format": 1, "objects": [{"prefab": "bubble", "name": "B1", "overrides": {"Body#Nope.x": 1}}]})",
         {"t.json: /B1: overrides[\"Body#Nope.x\"]: no component Nope on 'Body' in prefab "
          "'bubble'"}},
        {"override of a missing child",
         R"({"format": 1, "objects": [{"prefab": "bubble", "name": "B1", "overrides": {"Bdy.active": false}}]})",
         {"t.json: /B1: overrides[\"Bdy.active\"]: no child 'Bdy' under '.' in prefab 'bubble'"}},
        {"wrong type inside a prefab copy",
         R"({"format": 1, "objects": [{"prefab": "bubble", "name": "B1", "overrides": {"Body#Gadget.flag": 3}}]})",
         {"t.json: /B1/Body: Gadget.flag: expected true or false, got int 3 [in prefab 'bubble']"}},
        {"unknown prefab",
         R"({"format": 1, "objects": [{"prefab": "bubbel"}]})",
         {"prefabs/bubbel.json: file not found",
          "t.json: /bubbel: prefab: prefab 'bubbel' cannot be used"}},
        {"prefab name leaving the folder",
         R"({"format": 1, "objects": [{"prefab": "../secret"}]})",
         {"t.json: /../secret: prefab: expected the name of a prefab in prefabs/"}},
    };
    // The cases share one world, so each has to leave the scene empty for the next.
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Load(c.text);
        EXPECT_FALSE(r.ok());
        const std::string all = Joined(r);
        // A match anywhere in the joined list is enough, so further errors do not fail a case.
        for (const char* e : c.expected)
            EXPECT_NE(all.find(e), std::string::npos) << "want: " << e << "\ngot:\n" << all;
        EXPECT_EQ(world.SceneRoot().ChildCount(), 0u) << "a scene with errors adds nothing";
        EXPECT_TRUE(AwakeLog().empty());
        world.Step(1 / 60.f);  // the discarded copies go at the end of the frame
    }
}

// Files that used to crash or abort the game at every start: each is one error naming the file
// and the place, and nothing of it enters the scene.
TEST_F(SceneLoaderTest, FilesBeyondTheReadersLimitsAreErrorsNotCrashes) {
    // Each opening bracket is one level, so this nests 200000 deep, far past the limit of 256.
    const std::string deepValue = std::string(200000, '[') + std::string(200000, ']');
    std::string deepChildren;
    // Each round opens an object and its children list, two levels, so this reaches 200000 levels
    // as well. The loop after it closes them all, which leaves depth as the only thing wrong with
    // the text.
    for (int i = 0; i < 100000; ++i) deepChildren += R"({"name": "C", "children": [)";
    for (int i = 0; i < 100000; ++i) deepChildren += "]}";
    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    };
    // The columns can be worked out. The text before deepValue is 94 characters long and leaves 6
    // levels open, so 250 brackets fill the 256 and the next one, at column 94 + 251 = 345, is too
    // deep. In the rotation case the second line has a space, the quoted key, a colon and a space
    // before the number, 1 + 10 + 1 + 1 = 13, hence column 14. 1e400 and 1e379 are well-formed
    // JSON numbers, but a double ends near 1.8e308.
    const std::vector<Case> cases = {
        {"deep field value",
         R"({"format": 1, "objects": [{"name": "A", "components": [{"type": "Gadget", "fields": {"speed": )" +
             deepValue + "}}]}]}",
         "t.json: not valid JSON: line 1, column 345: nested deeper than 256 levels"},
        {"deep children", R"({"format": 1, "objects": [)" + deepChildren + "]}",
         "nested deeper than 256 levels"},
        {"number overflow",
         "{\"format\": 1, \"objects\": [{\"name\": \"A\",\n \"rotation\": 1e400}]}",
         "t.json: not valid JSON: line 2, column 14: the number 1e400 is out of range"},
        {"format overflow", "{\"format\": 1e379}", "the number 1e379 is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Load(c.text);
        EXPECT_FALSE(r.ok());
        const std::string all = Joined(r);
        EXPECT_NE(all.find(c.expected), std::string::npos) << all.substr(0, 500);
        // The error has to stay short and must not carry the input along, which in the deep cases
        // runs to hundreds of thousands of characters.
        EXPECT_LT(all.size(), 400u);
        EXPECT_EQ(world.SceneRoot().ChildCount(), 0u);
    }
}

TEST_F(SceneLoaderTest, ReportsAllProblemsNotOnlyTheFirst) {
    auto r = Load(R"({"format": 1, "objects": [
        {"name": "A", "components": [{"type": "Nope"}, {"type": "Gadget", "fields": {"speed": "x", "target": "Z"}}]},
        {"name": "B", "scale": "big"}]})");
    // In order: the unknown type Nope, the speed given as text, the scale of B given as text, and
    // the target Z that does not exist. The bad first component does not keep the Gadget after it
    // from being read.
    ASSERT_EQ(r.errors.size(), 4u) << Joined(r);
    EXPECT_EQ(r.errors[0].objectPath, "/A");
    EXPECT_EQ(r.errors[1].field, "Gadget.speed");
    EXPECT_EQ(r.errors[2].objectPath, "/B");
    EXPECT_EQ(r.errors[3].field, "Gadget.target")
        << "references are resolved after every object is built";
}

TEST_F(SceneLoaderTest, CheckOnlyLoadsNothingAndWakesNothing) {
    SceneLoadOptions check;
    // commit decides just the last step: the text is read and checked as usual, but the result is
    // not put into the scene.
    check.commit = false;
    auto r = Load(
        R"({"format": 1, "objects": [{"name": "A", "components": [{"type": "Gadget"}]}]})", check);
    EXPECT_TRUE(r.ok()) << Joined(r);
    EXPECT_EQ(world.SceneRoot().ChildCount(), 0u);
    EXPECT_TRUE(AwakeLog().empty());
}

TEST_F(SceneLoaderTest, APersistentObjectIsMadeOncePerRun) {
    const std::string scene = R"({"format": 1, "objects": [
        {"name": "Services", "dontDestroyOnLoad": true, "components": [{"type": "Gadget"}]},
        {"name": "Menu", "components": [{"type": "Gadget", "fields": {"peer": "/Services"}}]}]})";
    ASSERT_TRUE(Load(scene).ok());
    GameObject* services = world.Find("/Services");
    ASSERT_NE(services, nullptr);
    EXPECT_TRUE(services->IsPersistent());
    // Loads the same text whatever index it is given, so the scene change below meets a Services
    // that already exists.
    world.SetSceneBuilder([&](World&, int) { EXPECT_TRUE(Load(scene).ok()); });
    world.LoadScene(1);
    world.Step(1 / 60.f);
    EXPECT_EQ(world.PersistentRoot().ChildCount(), 1u)
        << "loading the scene again does not make a second one";
    // This Menu comes from the second load, yet its reference leads to the Services made by the
    // first, so the path was resolved to the survivor and not to a discarded copy.
    EXPECT_EQ(world.Find("/Menu")->GetComponent<Gadget>()->peer, services->GetComponent<Gadget>());
}

}  // namespace
}  // namespace carspa
