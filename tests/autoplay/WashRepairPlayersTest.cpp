// The autoplayer's wash and repair players work their steps through the pointer alone: each
// test builds the step's objects under a level, runs the player's pointer script frame by
// frame and checks the step's own state.
#include "autoplay/players/WashRepairPlayers.hpp"
#include "level/ToolData.hpp"
#include "render/SpriteRenderer.hpp"
#include "support/GameplayFixture.hpp"
#include "tools/repair/BranchDetection.hpp"
#include "tools/repair/BranchesController.hpp"
#include "tools/repair/FuelController.hpp"
#include "tools/repair/FuelDetection.hpp"
#include "tools/repair/LeavesController.hpp"
#include "tools/repair/LeavesDetection.hpp"
#include "tools/repair/TirePumpController.hpp"
#include "tools/repair/TirePumpDetection.hpp"
#include "tools/repair/WireDetection.hpp"
#include "tools/wash/BubbleController.hpp"
#include "tools/wash/SpongeDetection.hpp"
#include "tools/wash/WaterPumpDetector.hpp"

namespace carspa::test {
namespace {

// Holds the registered players and the loop that runs one of them. Each test assembles a step's
// objects, hands its tool to PlayUntil and waits for a flag set by the game's own detectors, so a
// player passes only if its pointer input really works the step.
class WashRepairPlayersTest : public GameplayFixture {
  protected:
    WashRepairPlayersTest() : GameplayFixture({.level = true}) {
        RegisterWashRepairPlayers(players);
    }

    // The first player whose Handles accepts the step wins, so registration order matters if two
    // would accept the same tool. The result is owned by the players list; null means that none
    // accepted it.
    IStepPlayer* PlayerFor(const ToolData& step) {
        for (auto& p : players)
            if (p->Handles(step, world)) return p.get();
        return nullptr;
    }
    /// Plays `step` with its player until `done` holds; false when the script ended or 60 s
    /// of game time passed first.
    bool PlayUntil(GameObject& tool, std::string_view expected, const std::function<bool()>& done) {
        // Declared before the script so that it is destroyed after it: a coroutine does not copy
        // what its reference parameters point to.
        ToolData step;
        step.Tool = &tool;
        IStepPlayer* player = PlayerFor(step);
        if (!player) {
            // ASSERT macros cannot be used here because they need a function returning void, so
            // the failure is recorded and the function returns by hand.
            ADD_FAILURE() << "no player for " << tool.name();
            return false;
        }
        EXPECT_EQ(player->Name(), expected);
        PointerScript script = player->Play(step, *level, world);
        const double limit = Now() + 60;
        // The condition is tested before the script is resumed, so a step that is already finished
        // succeeds without a frame. Otherwise each round resumes the script to its next pointer
        // state and feeds that to one frame, and the condition is tested again after it.
        while (!done()) {
            if (Now() > limit || !script.Next()) return false;
            Frame(script.Current());
        }
        return true;
    }
    GameObject& Target(const char* name, const char* tag, Vec3 at, float radius = 0.2f) {
        return MakeTarget(name, tag, at, radius);
    }
    // Called once the components are added and their fields are set, so an object joins the level
    // fully configured.
    void PlaceInLevel(GameObject& staged) { staged.SetParent(&level->gameObject()); }

    std::vector<std::unique_ptr<IStepPlayer>> players;
};

TEST_F(WashRepairPlayersTest, FoamThenRinseThroughThePointer) {
    std::vector<BubbleController*> bubbles;
    // Lays out a 5 by 5 grid, one unit apart, from (-2, 2) down to (2, -2). For example, i = 7
    // gives column 2 and row 1, so (0, 1).
    for (int i = 0; i < 25; ++i) {
        GameObject& g = Target(
            "Bubble", "Bubble",
            {-2.0f + 1.0f * static_cast<float>(i % 5), 2.0f - 1.0f * static_cast<float>(i / 5), 0});
        BubbleController& b = g.AddComponent<BubbleController>();
        b.Bubble = &g.CreateChild("Foam");
        b.Bubble->AddComponent<SpriteRenderer>();
        // The small starting scale is on the foam child alone, so the tagged parent keeps its full
        // contact size.
        b.Bubble->transform().SetLocalScale({0.2f, 0.2f, 0.2f});
        PlaceInLevel(g);
        bubbles.push_back(&b);
    }
    BasicDrag& sponge = MakeTool("Sponge", {0, -4, 0}, {0.5f, 0.5f});
    sponge.DragSpeed = 0.1f;  // the game's default lag
    SpongeDetection& foam = SensorOf(sponge).AddComponent<SpongeDetection>();
    foam.BD = &sponge;
    EXPECT_TRUE(PlayUntil(sponge.gameObject(), "foam", [&] { return foam.bubblesCompleted; }));
    // The step completes with 23 of the 25 bubbles, so the player may leave up to two untouched.
    // More than 23 is accepted here, while the rinse below must stop at exactly 23.
    EXPECT_GE(foam.bubblesDone, 23);

    BasicDrag& gun = MakeTool("WaterGun", {0, -4, 0}, {0.5f, 0.5f});
    gun.DragSpeed = 0.1f;
    // With this offset the player has to steer the sensor and not the grip: to put the jet on a
    // bubble at (0, 0), the finger must hold the gun at about (0.6, -0.6).
    gun.Detector->transform().SetLocalPosition({-0.6f, 0.6f, 0});  // the jet's end, off the grip
    WaterPumpDetector& rinse = SensorOf(gun).AddComponent<WaterPumpDetector>();
    rinse.BD = &gun;
    // Both tools start at the same spot and react to the same bubbles, so the sponge is taken out
    // of play before the gun is used.
    sponge.gameObject().SetActive(false);
    EXPECT_TRUE(PlayUntil(gun.gameObject(), "rinse", [&] { return rinse.bubblesCompleted; }));
    EXPECT_EQ(rinse.bubblesDone, 23);
}

TEST_F(WashRepairPlayersTest, TheNozzleGoesToTheFillerAndThePumpToEveryFlatTyre) {
    BasicDrag& nozzle = MakeTool("Nozzle", {-2, -3, 0});
    FuelDetection& fuel = SensorOf(nozzle).AddComponent<FuelDetection>();  // its BD left unset
    GameObject& filler = Target("Filler", "Fuel", {1.5f, 1, 0}, 0.3f);
    FuelController& tank = filler.AddComponent<FuelController>();
    // The tank holds the link to the nozzle, which lets the player be tested with a detector that
    // has no BD of its own.
    tank.BD = &nozzle;
    bool refuelled = false;
    tank.OnComplete.AddListener(tank, [&] { refuelled = true; });
    PlaceInLevel(filler);
    EXPECT_TRUE(PlayUntil(nozzle.gameObject(), "refuel", [&] { return refuelled; }));
    // The wait above ends on the tank's event; this checks that the detector on the nozzle reached
    // its own finished state too.
    EXPECT_TRUE(fuel.fuelingComplete);

    BasicDrag& pump = MakeTool("Pump", {0, -3, 0});
    SensorOf(pump).AddComponent<TirePumpDetection>().BD = &pump;
    std::vector<TirePumpController*> tyres;
    for (float x : {-1.5f, 1.5f}) {
        GameObject& slot = Target("Tyre", "Tyre", {x, -1, 0}, 0.4f);
        TirePumpController& t = slot.AddComponent<TirePumpController>();
        t.TyreFixed = &slot.CreateChild("Inflated");
        t.TyreFlat = &slot.CreateChild("Flat").AddComponent<SpriteRenderer>();
        t.BD = &pump;
        t.duration = 1;
        PlaceInLevel(slot);
        tyres.push_back(&t);
    }
    // Waiting for both tyres means the player must leave the first one once it is fixed and carry
    // the pump 3 units across to the other.
    EXPECT_TRUE(PlayUntil(pump.gameObject(), "tyre pump",
                          [&] { return tyres[0]->tyreFixed && tyres[1]->tyreFixed; }));
}

TEST_F(WashRepairPlayersTest, EachWireEndGoesToItsOwnSocket) {
    GameObject& bay = world.CreateStaged("Wires");
    std::vector<BasicDrag*> ends;
    std::vector<Collider2D*> sockets;
    const char* colours[] = {"Red", "Blue"};
    for (int i = 0; i < 2; ++i) {
        std::string colour = colours[i];
        // The red end starts at (-2, -2) and the blue one at (-2, 0), while their sockets are at
        // (2, 0) and (2, -2). Red is about 4.5 units from its own socket but 4 from the blue one,
        // so a player that picks the nearest would join them wrongly.
        BasicDrag& end = MakeTool(("WireEnd_" + colour).c_str(),
                                  {-2, -2.0f + 2.0f * static_cast<float>(i), 0}, {0.1f, 0.1f});
        end.gameObject().SetParent(&bay);
        end.gameObject().transform().SetLocalScale({0.4f, 0.4f, 1});
        ends.push_back(&end);
        // The sockets sit crossed over, so the nearest one is the wrong one.
        GameObject& socket = Target(("Socket_" + colour).c_str(), "WireEnd",
                                    {2, 0.0f - 2.0f * static_cast<float>(i), 0});
        socket.SetParent(&bay);
        sockets.push_back(socket.GetComponent<Collider2D>());
    }
    // The blue end starts locked, so the wires cannot be joined in any order: the player has to
    // deal with the red one first and take the blue one when it becomes draggable.
    ends[1]->is_dragable = false;
    // A second loop is needed because the red wire refers to the blue end, which must exist by
    // then. The last wire has no successor, so its BD_Other stays null.
    for (int i = 0; i < 2; ++i) {
        WireDetection& w = ends[static_cast<size_t>(i)]->gameObject().AddComponent<WireDetection>();
        w.BD_This = ends[static_cast<size_t>(i)];
        w.BD_Other = i == 0 ? ends[1] : nullptr;
        // Each wire lists its own socket as the object to disable, which is what the joined check
        // below relies on: a socket that has gone inactive marks its wire as joined.
        w.DisableObjs = {&sockets[static_cast<size_t>(i)]->gameObject()};
    }
    bay.SetParent(&level->gameObject());
    auto joined = [&](size_t i) { return !sockets[i]->gameObject().activeSelf(); };
    ToolData probe;
    // The step's tool is the parent of both ends and not a draggable object itself, so the player
    // has to be recognised from the children.
    probe.Tool = &bay;
    ASSERT_NE(PlayerFor(probe), nullptr);
    EXPECT_TRUE(PlayUntil(bay, "wires", [&] { return joined(0) && joined(1); }));
    for (size_t i = 0; i < 2; ++i) {
        // The sockets are 2 units apart, so a limit of 0.5 cannot be met by an end sitting in the
        // wrong one.
        EXPECT_LT(Distance(ends[i]->transform().Position(), sockets[i]->transform().Position()),
                  0.5f)
            << "wire " << i << " is in its own socket";
    }
}

TEST_F(WashRepairPlayersTest, TheCutterTakesEveryBranchAndTheBlowerEveryPile) {
    BasicDrag& cutter = MakeTool("Cutter", {0, -3, 0});
    BranchDetection& cuts = SensorOf(cutter).AddComponent<BranchDetection>();
    cuts.BD = &cutter;
    // Five branches in a zigzag, one unit apart in x and alternating between y = 1.5 and 1.8; i =
    // 3 lands at (1, 1.8).
    for (int i = 0; i < 5; ++i) {
        GameObject& g =
            Target("Branch", "Branch",
                   {-2.0f + static_cast<float>(i), 1.5f + 0.3f * static_cast<float>(i % 2), 0});
        // The controller's Branch is the tagged object itself, unlike the bubbles above, whose
        // visible part is a child.
        g.AddComponent<BranchesController>().Branch = &g;
        PlaceInLevel(g);
    }
    EXPECT_TRUE(PlayUntil(cutter.gameObject(), "branch cutter", [&] { return cuts.completed; }));

    BasicDrag& blower = MakeTool("Blower", {0, -3, 0});
    LeavesDetection& blow = SensorOf(blower).AddComponent<LeavesDetection>();
    blow.BD = &blower;
    for (float x : {-1.5f, 1.5f}) {
        GameObject& g = Target("Leaves", "Leaves", {x, -1.5f, 0}, 0.4f);
        g.AddComponent<LeavesController>();
        PlaceInLevel(g);
    }
    // Keeps the finished cutter from being picked up or touching anything while the blower is
    // played.
    cutter.gameObject().SetActive(false);
    EXPECT_TRUE(PlayUntil(blower.gameObject(), "leaf blower", [&] { return blow.completed; }));
}

}  // namespace
}  // namespace carspa::test
