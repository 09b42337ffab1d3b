// The scene recipes of the wash and repair steps, written the way the gameplay scene writes
// them: every field name, reference and event listener must resolve, and the wired steps must
// play to their end through the pointer.
#include "autoplay/players/ToolPlayers.hpp"
#include "autoplay/players/WashRepairPlayers.hpp"
#include "core/PrefabLibrary.hpp"
#include "core/SceneLoader.hpp"
#include "level/ToolData.hpp"
#include "support/GameplayFixture.hpp"
#include "tools/repair/BranchDetection.hpp"
#include "tools/repair/TirePumpController.hpp"
#include "tools/repair/WireDetection.hpp"
#include "tools/wash/SpongeDetection.hpp"
#include "tools/wash/WaterPumpDetector.hpp"

namespace carspa::test {
namespace {

// One level with a step of every kind. Sprites and clips are left out (no assets here); the
// shipped scenes name them as the report and docs/art.md say.
constexpr const char* kRecipe = R"({"format": 1, "objects": [
{"name": "Level3", "active": false, "components": [{"type": "LevelManager", "fields": {
    "totalFlatTyres": 2, "BDTools": [null, null, null, null, "Tools/Pump#BasicDrag"],
    "EngineObjs": ["Engine"],
    "AllTools": [
      {"Tool": "Tools/Sponge", "overrideToolTarget": true, "targetPOS": [1.2, -1.0, 0]},
      {"Tool": "Tools/WaterGun"},
      {"Tool": "Tools/Nozzle"},
      {"Tool": "Tools/Pump"},
      {"Tool": "Engine/Wires", "isEngineStep": true, "overrideToolTarget": true, "targetPOS": [0, 0, 0]},
      {"Tool": "Tools/Cutter"},
      {"Tool": "Tools/Blower"},
      {"Tool": "Tools/Scraper"},
      {"Tool": "Tools/SideBrushStep", "overrideToolTarget": true, "targetPOS": [0, 0, 0]},
      {"Tool": "Tools/PolishStep", "overrideToolTarget": true, "targetPOS": [0, 0, 0]}]}}],
 "children": [
  {"name": "Car", "children": [
    {"name": "Bubble_1", "tag": "Bubble", "position": [-1, 0.5], "components": [
      {"type": "CircleCollider2D", "fields": {"isTrigger": true, "radius": 0.3}},
      {"type": "BubbleController", "fields": {"Bubble": "Foam"}}],
     "children": [{"name": "Foam", "scale": 0.2, "components": [{"type": "SpriteRenderer"}]}]},
    {"name": "Bubble_2", "tag": "Bubble", "position": [1, 0.5], "components": [
      {"type": "CircleCollider2D", "fields": {"isTrigger": true, "radius": 0.3}},
      {"type": "BubbleController", "fields": {"Bubble": "Foam"}}],
     "children": [{"name": "Foam", "scale": 0.2, "components": [{"type": "SpriteRenderer"}]}]},
    {"name": "FuelFiller", "tag": "Fuel", "position": [-1.6, 0.3], "components": [
      {"type": "CircleCollider2D", "fields": {"isTrigger": true, "radius": 0.3}},
      {"type": "FuelController", "fields": {"BD": "/Level3/Tools/Nozzle#BasicDrag", "indicator": "Hint",
        "anim": "Refuelling", "DisableOnCollision": ["Cap"],
        "OnComplete": [{"target": "/Level3#LevelManager", "method": "ToolDone"}]}}],
     "children": [{"name": "Cap"}, {"name": "Hint"},
      {"name": "Refuelling", "children": [{"name": "Gauge", "components": [{"type": "SpriteRenderer"},
        {"type": "SpriteChanger", "fields": {"SR": "#SpriteRenderer", "delay": 0.4}}]}]}]},
    {"name": "TyreRear", "tag": "Tyre", "position": [-1.3, -0.8], "components": [
      {"type": "CircleCollider2D", "fields": {"isTrigger": true, "radius": 0.5}},
      {"type": "TirePumpController", "fields": {"TyreFixed": "Inflated", "TyreFlat": "Flat#SpriteRenderer",
        "BD": "/Level3/Tools/Pump#BasicDrag", "indicator": "Hint", "anim": "Pumping",
        "OnComplete": [{"target": "/Level3#LevelManager", "method": "FlatTyreFixed"}]}}],
     "children": [{"name": "Inflated", "active": false, "components": [{"type": "SpriteRenderer"}]},
      {"name": "Flat", "components": [{"type": "SpriteRenderer"}]}, {"name": "Hint"},
      {"name": "Pumping", "active": false}]},
    {"name": "TyreFront", "tag": "Tyre", "position": [1.3, -0.8], "components": [
      {"type": "CircleCollider2D", "fields": {"isTrigger": true, "radius": 0.5}},
      {"type": "TirePumpController", "fields": {"TyreFixed": "Inflated", "TyreFlat": "Flat#SpriteRenderer",
        "BD": "/Level3/Tools/Pump#BasicDrag", "indicator": "Hint", "anim": "Pumping",
        "OnComplete": [{"target": "/Level3#LevelManager", "method": "FlatTyreFixed"}]}}],
     "children": [{"name": "Inflated", "active": false, "components": [{"type": "SpriteRenderer"}]},
      {"name": "Flat", "components": [{"type": "SpriteRenderer"}]}, {"name": "Hint"},
      {"name": "Pumping", "active": false}]},
    {"name": "Branch_1", "tag": "Branch", "position": [-0.8, 1.2], "components": [
      {"type": "BoxCollider2D", "fields": {"isTrigger": true, "size": [0.8, 0.4]}},
      {"type": "BranchesController", "fields": {"Branch": "Sprite", "Indicator": "Hint"}}],
     "children": [{"name": "Sprite", "components": [{"type": "SpriteRenderer"}]}, {"name": "Hint"}]},
    {"name": "Leaves_1", "tag": "Leaves", "position": [0.8, -1.6], "components": [
      {"type": "CircleCollider2D", "fields": {"isTrigger": true, "radius": 0.45}},
      {"type": "LeavesController", "fields": {"animator": "Pile#Animator", "Indicator": "Hint"}}],
     "children": [{"name": "Hint"}, {"name": "Pile", "components": [{"type": "SpriteRenderer"},
      {"type": "Animator", "fields": {"states": [
        {"name": "idle"},
        {"name": "move", "loop": false, "animatePosition": true, "animateRotation": true, "animateAlpha": true,
         "keys": [{"time": 0}, {"time": 1, "position": [2.5, 1.5, 0], "rotation": -40, "alpha": 0}]}]}}]}]},
    {"name": "ScrapPaint_1", "tag": "ScrapPaint", "position": [0.4, 0.2], "components": [
      {"type": "BoxCollider2D", "fields": {"isTrigger": true, "size": [0.8, 0.5]}}],
     "children": [{"name": "Paint", "tag": "SpriteFade", "components": [
      {"type": "BoxCollider2D", "fields": {"isTrigger": true, "size": [0.8, 0.5]}},
      {"type": "SpriteRenderer"},
      {"type": "SpriteFader", "fields": {"BD": "/Level3/Tools/Scraper#BasicDrag", "fadeType": "Out",
        "spriteRenderer": "#SpriteRenderer", "fadeSpeed": 0.6, "Indicator": "Hint",
        "OnComplete": [{"target": "/Level3#LevelManager", "method": "ToolDone"}]}}],
       "children": [{"name": "Hint"}]}]},
    {"name": "SideDirt", "components": [{"type": "SpriteRenderer"}]},
    {"name": "Shine", "tag": "SpriteFade", "components": [
      {"type": "BoxCollider2D", "fields": {"isTrigger": true, "size": [3, 1.2]}},
      {"type": "SpriteRenderer"},
      {"type": "SpriteFader", "fields": {"BD": "/Level3/Tools/PolishStep/Polisher#BasicDrag", "fadeType": "In",
        "spriteRenderer": "#SpriteRenderer", "fadeSpeed": 0.35, "Indicator": "Hint",
        "OnComplete": [{"target": "/Level3/Tools/PolishStep#LusterController", "method": "Done"},
                       {"target": "/Level3#LevelManager", "method": "ToolDone"}]}}],
     "children": [{"name": "Hint"}]}]},
  {"name": "Tools", "children": [
    {"name": "Sponge", "active": false, "components": [
      {"type": "BoxCollider2D", "fields": {"size": [1, 0.7]}}, {"type": "SpriteRenderer"},
      {"type": "BasicDrag", "fields": {"Detector": "Sensor"}}],
     "children": [
      {"name": "Sensor", "active": false, "components": [
        {"type": "BoxCollider2D", "fields": {"isTrigger": true, "size": [0.6, 0.5]}},
        {"type": "SpongeDetection", "fields": {"BD": "..#BasicDrag", "particle": "../Spray#ParticleSystem",
          "Indicator": "/Level3/Tools/SpongeHint",
          "OnComplete": [{"target": "/Level3#LevelManager", "method": "ToolDone"}]}},
        {"type": "ShakeObjOnCollide"}]},
      {"name": "Spray", "components": [{"type": "ParticleSystem", "fields": {"playOnAwake": false}}]}]},
    {"name": "SpongeHint"},
    {"name": "WaterGun", "active": false, "components": [
      {"type": "BoxCollider2D", "fields": {"size": [1, 0.8]}}, {"type": "SpriteRenderer"},
      {"type": "BasicDrag", "fields": {"Detector": "Sensor"}}],
     "children": [
      {"name": "Sensor", "active": false, "position": [-0.9, 0.9], "components": [
        {"type": "BoxCollider2D", "fields": {"isTrigger": true, "size": [0.5, 0.5]}},
        {"type": "WaterPumpDetector", "fields": {"BD": "..#BasicDrag", "Water": "../Jet",
          "particleOnDone": "../Splash#ParticleSystem",
          "OnComplete": [{"target": "/Level3#LevelManager", "method": "ToolDone"}]}},
        {"type": "ShakeObjOnCollide"}]},
      {"name": "Jet", "active": false, "components": [{"type": "SpriteRenderer"}, {"type": "ParticleSystem"}]},
      {"name": "Splash", "components": [{"type": "ParticleSystem", "fields": {"playOnAwake": false}}]}]},
    {"name": "Nozzle", "active": false, "components": [
      {"type": "BoxCollider2D", "fields": {"size": [0.8, 0.8]}}, {"type": "BasicDrag", "fields": {"Detector": "Sensor"}}],
     "children": [{"name": "Sensor", "active": false, "components": [
        {"type": "BoxCollider2D", "fields": {"isTrigger": true, "size": [0.3, 0.3]}},
        {"type": "FuelDetection", "fields": {"BD": "..#BasicDrag"}}]}]},
    {"name": "Pump", "active": false, "components": [
      {"type": "BoxCollider2D", "fields": {"size": [0.8, 1]}}, {"type": "BasicDrag", "fields": {"Detector": "Sensor"}}],
     "children": [{"name": "Sensor", "active": false, "components": [
        {"type": "BoxCollider2D", "fields": {"isTrigger": true, "size": [0.3, 0.3]}},
        {"type": "TirePumpDetection", "fields": {"BD": "..#BasicDrag"}}]}]},
    {"name": "Cutter", "active": false, "components": [
      {"type": "BoxCollider2D", "fields": {"size": [0.8, 0.8]}}, {"type": "SpriteRenderer"},
      {"type": "BasicDrag", "fields": {"Detector": "Sensor"}},
      {"type": "ScissorAnimator", "fields": {"BD": "#BasicDrag", "SR": "#SpriteRenderer"}}],
     "children": [{"name": "Sensor", "active": false, "components": [
        {"type": "BoxCollider2D", "fields": {"isTrigger": true, "size": [0.3, 0.3]}},
        {"type": "BranchDetection", "fields": {"BD": "..#BasicDrag", "totalBranches": 1,
          "OnComplete": [{"target": "/Level3#LevelManager", "method": "ToolDone"}]}}]}]},
    {"name": "Blower", "active": false, "components": [
      {"type": "BoxCollider2D", "fields": {"size": [1, 0.8]}},
      {"type": "BasicDrag", "fields": {"Detector": "Sensor", "particle": "Air#ParticleSystem"}}],
     "children": [{"name": "Air", "components": [{"type": "ParticleSystem", "fields": {"playOnAwake": false}}]},
      {"name": "Sensor", "active": false, "components": [
        {"type": "BoxCollider2D", "fields": {"isTrigger": true, "size": [0.6, 0.6]}},
        {"type": "LeavesDetection", "fields": {"BD": "..#BasicDrag", "totalLeaves": 1,
          "OnComplete": [{"target": "/Level3#LevelManager", "method": "ToolDone"}]}}]}]},
    {"name": "Scraper", "active": false, "components": [
      {"type": "BoxCollider2D", "fields": {"size": [0.8, 0.8]}},
      {"type": "BasicDrag", "fields": {"Detector": "Sensor", "animator": "Blade#Animator"}}],
     "children": [{"name": "Blade", "components": [{"type": "Animator", "fields": {"states": [{"name": "idle"}, {"name": "move"}]}}]},
      {"name": "Sensor", "active": false, "components": [
        {"type": "BoxCollider2D", "fields": {"isTrigger": true, "size": [0.3, 0.3]}},
        {"type": "SpriteFaderDetection", "fields": {"BD": "..#BasicDrag"}},
        {"type": "CutterDetection", "fields": {"BD": "..#BasicDrag"}}]}]},
    {"name": "SideBrushStep", "active": false, "components": [
      {"type": "SideBrushController", "fields": {"currentLevel": "/Level3#LevelManager", "Brush": "Brush",
        "FROM": [2.2, -0.4, 0], "TO": [-2.2, -0.4, 0], "SC": "Brush#SpriteChanger",
        "particleOnStart": "Brush/Spray#ParticleSystem", "particleOnDone": "Done#ParticleSystem",
        "FadeSprites": ["/Level3/Car/SideDirt#SpriteRenderer"]}}],
     "children": [
      {"name": "Brush", "active": false, "position": [12, -0.4], "components": [{"type": "SpriteRenderer"},
        {"type": "SpriteChanger", "fields": {"SR": "#SpriteRenderer", "delay": 0.06}}],
       "children": [{"name": "Spray", "active": false, "components": [{"type": "ParticleSystem"}]}]},
      {"name": "Done", "components": [{"type": "ParticleSystem", "fields": {"playOnAwake": false}}]}]},
    {"name": "PolishStep", "active": false, "components": [
      {"type": "LusterController", "fields": {"TOOL": "Polisher#BasicDrag", "TargetToolPOS": "Work",
        "MultiProgressObj": "ShineBar", "particleOnDone": "Sparkle#ParticleSystem"}}],
     "children": [
      {"name": "Polisher", "active": false, "position": [10, -2.88], "components": [
        {"type": "BoxCollider2D", "fields": {"size": [1, 1]}}, {"type": "BasicDrag", "fields": {"Detector": "Sensor"}}],
       "children": [{"name": "Sensor", "active": false, "components": [
          {"type": "BoxCollider2D", "fields": {"isTrigger": true, "size": [0.6, 0.6]}},
          {"type": "SpriteFaderDetection", "fields": {"BD": "..#BasicDrag"}}]}]},
      {"name": "Work", "position": [1.2, -1.5]},
      {"name": "ShineBar", "active": false, "components": [
        {"type": "MultiFadeProgressBar", "fields": {"AllFadeScripts": ["/Level3/Car/Shine#SpriteFader"]}}]},
      {"name": "Sparkle", "components": [{"type": "ParticleSystem", "fields": {"playOnAwake": false}}]}]}]},
  {"name": "Engine", "active": false, "children": [
    {"name": "Wires", "active": false, "children": [
      {"name": "WireEnd_Red", "position": [-1.5, 0.5], "components": [
        {"type": "BoxCollider2D", "fields": {"size": [0.4, 0.4]}}, {"type": "BasicDrag"},
        {"type": "WireDetection", "fields": {"BD_This": "#BasicDrag", "BD_Other": "../WireEnd_Blue#BasicDrag",
          "EnableObjs": ["../Joined_Red", "../Socket_Blue"], "DisableObjs": ["../Loose_Red", "../Socket_Red"]}}]},
      {"name": "Loose_Red"}, {"name": "Joined_Red", "active": false},
      {"name": "Socket_Red", "tag": "WireEnd", "position": [1.2, 0.8], "components": [
        {"type": "BoxCollider2D", "fields": {"isTrigger": true, "size": [0.4, 0.4]}}]},
      {"name": "WireEnd_Blue", "position": [-1.5, -0.7], "components": [
        {"type": "BoxCollider2D", "fields": {"size": [0.4, 0.4]}},
        {"type": "BasicDrag", "fields": {"is_dragable": false, "is_allowed_to_return": false}},
        {"type": "WireDetection", "fields": {"levelManager": "/Level3#LevelManager", "BD_This": "#BasicDrag",
          "EnableObjs": ["../Joined_Blue"], "DisableObjs": ["../Loose_Blue", "../Socket_Blue"]}}]},
      {"name": "Loose_Blue"}, {"name": "Joined_Blue", "active": false},
      {"name": "Socket_Blue", "tag": "WireEnd", "active": false, "position": [1.2, -1.0], "components": [
        {"type": "BoxCollider2D", "fields": {"isTrigger": true, "size": [0.4, 0.4]}}]}]}]}]}]})";

// Loads recipes from text and plays their steps with the autoplay players. Load puts the recipe
// through the loader, and PlayStep then works on the LevelManager found in the world, so a step
// can be played only after a load that commits.
class SceneRecipeTest : public GameplayFixture {
  protected:
    // The player list is a member of this class and is already constructed when the body runs, so
    // both calls can fill it. PlayStep depends on it: a step that no registered player handles
    // counts as failed.
    SceneRecipeTest() : GameplayFixture({.level = true}) {
        RegisterWashRepairPlayers(players);
        RegisterToolPlayers(players);  // polishing and scraping are rubbing steps
    }
    // With commit false the caller looks only at the errors returned; with commit true the test
    // goes on to find /Level3 in the world. Both use the same text, so the recipe that is checked
    // is also the one that is played.
    SceneLoadResult Load(bool commit) {
        SceneLoadOptions o;
        o.commit = commit;
        return loader.LoadText(kRecipe, "recipe.json", o);
    }
    // Puts each error on its own line for a failure message, so one failing run shows every broken
    // field or reference at once. A result without errors gives an empty string.
    static std::string Joined(const SceneLoadResult& r) {
        std::string out;
        for (const auto& e : r.errors) out += e.ToString() + "\n";
        return out;
    }
    /// Brings out step `index`'s tool as the level would and plays it until the level counts
    /// it done (or a minute passes).
    bool PlayStep(LevelManager& lm, int index) {
        // The index is not checked here, so it must lie within AllTools. The reference stays in
        // use until the end of the step, which means AllTools must not be resized while the step
        // plays.
        ToolData& step = lm.AllTools[static_cast<size_t>(index)];
        // Taken before the tool comes out, so that a step which finishes during the short wait
        // below still counts: the frame loop is then skipped and the final comparison still sees
        // the higher number.
        const int before = lm.toolsDone;
        // The recipe starts both Engine and its child Wires inactive. Switching on the tool alone
        // would leave it under an inactive parent, so the engine objects are switched on first.
        if (step.isEngineStep)
            for (GameObject* g : lm.EngineObjs) g->SetActive(true);
        step.Tool->SetActive(true);
        Idle(0.6f);  // tools that hop in land first
        IStepPlayer* player = nullptr;
        // The first player that accepts the step wins, so the order of the list decides if two
        // would. The choice is made after the tool is out and has settled, because Handles is also
        // given the world. The raw pointer is borrowed from the list, which must stay unchanged
        // while the step plays.
        for (auto& p : players)
            if (!player && p->Handles(step, world)) player = p.get();
        if (!player) return false;
        PointerScript script = player->Play(step, lm, world);
        // Counted from the moment play begins, not from the start of the test: a step that begins
        // at 12 s gives up at 72 s. Without this limit a step whose listener is not wired would
        // loop forever.
        const double limit = Now() + 60;
        // One frame runs for each pointer state of the script. When the script has run out, frames
        // go on with a default pointer state, so a step that completes some time after the last
        // touch can still be counted before the limit.
        while (lm.toolsDone == before && Now() < limit)
            Frame(script.Next() ? script.Current() : PointerState{});
        Idle(2);  // the step advance
        // Put away again so that this tool is not left lying among the targets while the next step
        // plays.
        step.Tool->SetActive(false);
        // Compared after the two seconds of waiting, so a count that arrives in that time is still
        // accepted. Any rise is enough; the count does not have to go up by exactly one.
        return lm.toolsDone > before;
    }

    // Given a folder that is not meant to exist, so the recipes here have to spell out their
    // objects in full and cannot lean on a prefab. It is declared before the loader because
    // members are built in order of declaration and the loader is given it.
    PrefabLibrary prefabs{"/nonexistent"};
    SceneLoader loader{world, prefabs, nullptr};
    // Owns the players for the whole test; PlayStep only borrows one at a time.
    std::vector<std::unique_ptr<IStepPlayer>> players;
};

// Checks the wiring alone, without playing anything. A renamed field, a path that leads nowhere or
// a listener method that is not known should show up here, with its error text, before the much
// longer play test has to be understood.
TEST_F(SceneRecipeTest, EveryFieldReferenceAndListenerResolves) {
    SceneLoadResult r = Load(false);
    EXPECT_TRUE(r.ok()) << Joined(r);
}

// The level names its counted steps' tools by what it needs of them, not by their type: any
// component that is such a tool fits, any other is reported.
TEST_F(SceneRecipeTest, ACountedStepToolIsAnyComponentThatIsOne) {
    // Places the argument unchanged between the brackets of BDTools, so it must be JSON with its
    // own quotes and commas and may hold several entries. The argument "Pump#BoxCollider2D", for
    // example, gives "BDTools": ["Pump#BoxCollider2D"]. The Pump child lists its collider before
    // its BasicDrag, so a bare "Pump" is accepted only if the search looks past the first
    // component.
    auto level = [&](const char* ref) {
        return loader.LoadText(std::string(R"({"format": 1, "objects": [{"name": "L",
            "components": [{"type": "LevelManager", "fields": {"BDTools": [)") +
                                   ref + R"(]}}],
            "children": [{"name": "Pump", "components": [{"type": "BoxCollider2D"},
                                                         {"type": "BasicDrag"}]}]}]})",
                               "l.json", SceneLoadOptions{.commit = false});
    };
    // Covers the three forms an entry can take: an object whose fitting component is looked up, a
    // component named outright, and null for an empty place.
    EXPECT_TRUE(level(R"("Pump", "Pump#BasicDrag", null)").ok());
    SceneLoadResult wrong = level(R"("Pump#BoxCollider2D")");
    // Has to be fatal, since the next check reads errors[0]. It also requires that one wrong
    // reference is reported once and brings no further errors with it.
    ASSERT_EQ(wrong.errors.size(), 1u);
    // The message has to name both the type that was found and the type that was wanted, so that
    // the author of a scene can correct the entry from the text alone. Rewording the loader's
    // message means changing this string too.
    EXPECT_NE(wrong.errors[0].ToString().find("it is a BoxCollider2D, not a CountedStepTool"),
              std::string::npos)
        << wrong.errors[0].ToString();
}

// Plays all the steps in one world, one after another, so each starts from the car as the earlier
// ones left it. Loading, looking up the level and adjusting the totals all come before the first
// step is brought out.
TEST_F(SceneRecipeTest, TheWiredStepsPlayToTheirEndThroughThePointer) {
    SceneLoadResult r = Load(true);
    // Fatal, because everything below dereferences objects that exist only if the load succeeded.
    ASSERT_TRUE(r.ok()) << Joined(r);
    // The recipe creates Level3 inactive, and so are most of its tools; this test relies on Find
    // reaching inactive objects by their path.
    GameObject* levelObject = world.Find("/Level3");
    ASSERT_NE(levelObject, nullptr);
    LevelManager& lm = *levelObject->GetComponent<LevelManager>();
    // The four nulls in the recipe keep their places, so the list has five entries and the pump
    // sits at index 4. That index is separate from the order of the steps: in AllTools the pump is
    // entry 3.
    ASSERT_EQ(lm.BDTools.size(), 5u);
    EXPECT_EQ(lm.BDTools[4], world.Find("/Level3/Tools/Pump")->GetComponent<BasicDrag>())
        << "the level holds the pump as its counted step's tool";
    // Until now the level was inactive, so its references could be inspected before it was
    // switched on. The short wait lets a few frames pass before the totals are set; the sponge and
    // water gun are inactive in the recipe.
    levelObject->SetActive(true);
    Idle(0.1f);
    SpongeDetection& foam =
        *world.Find("/Level3/Tools/Sponge/Sensor")->GetComponent<SpongeDetection>();
    // The recipe sets no totalBubbles for the sponge or the water gun, unlike totalBranches and
    // totalLeaves, which it gives as 1. Both totals are therefore set here, and this must happen
    // before PlayStep brings the tools out.
    foam.totalBubbles = 4;  // the two bubbles of this small car are all it needs
    world.Find("/Level3/Tools/WaterGun/Sensor")->GetComponent<WaterPumpDetector>()->totalBubbles =
        4;
    // The sequencer's own offers are not needed: each step is brought out by hand.
    const char* names[] = {"foam",   "rinse",  "refuel", "tyres",      "wires",
                           "branch", "leaves", "scrape", "side brush", "polish"};
    // The names follow the order of AllTools, from foam for entry 0 to polish for entry 9. A step
    // added to the recipe needs a name at the same position, or names[i] would read past the end
    // of the array.
    for (int i = 0; i < lm.StepCount(); ++i) {
        SCOPED_TRACE(names[i]);
        // Not fatal, so the remaining steps are still tried after one fails, and the trace above
        // tells which step a failure belongs to. A step that fails can leave the car unfinished
        // for later ones, so the first failure is the one to look at.
        EXPECT_TRUE(PlayStep(lm, i));
    }
    // The tyres are a single step with two targets: each tyre's OnComplete calls FlatTyreFixed
    // rather than ToolDone, and the recipe sets totalFlatTyres to 2. The exact comparison catches
    // a tyre that was missed as well as one that was counted twice.
    EXPECT_EQ(lm.FlatTyresDone, 2);
}

}  // namespace
}  // namespace carspa::test
