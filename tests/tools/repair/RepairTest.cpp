// The repair steps on the virtual clock: each tool is moved by the finger onto its target, so
// every step starts from a real contact.
#include "core/ContactSystem.hpp"
#include "core/TweenManager.hpp"
#include "render/Animator.hpp"
#include "render/SpriteRenderer.hpp"
#include "support/GameplayFixture.hpp"
#include "tools/repair/BranchDetection.hpp"
#include "tools/repair/BranchesController.hpp"
#include "tools/repair/CutterDetection.hpp"
#include "tools/repair/FuelController.hpp"
#include "tools/repair/FuelDetection.hpp"
#include "tools/repair/LeavesController.hpp"
#include "tools/repair/LeavesDetection.hpp"
#include "tools/repair/TirePumpController.hpp"
#include "tools/repair/TirePumpDetection.hpp"
#include "tools/repair/WireDetection.hpp"

namespace carspa::test {
namespace {

// Plays refuelling, tyre pumping, wiring, branch cutting, leaf blowing and scraping through from
// the finger's press to the end of the step. A test makes a tool, adds the detection component to
// it, wires the targets' fields and then hands the targets to Place. PressTool puts the finger on
// the tool and Visit drags on from where the finger was last left, without lifting it, so
// PressTool has to come first. The frame of contact depends on the drag, so several tests note it
// in an afterFrame hook and measure the delays from there. Listeners write completion times into
// events.
class RepairTest : public GameplayFixture {
  protected:
    RepairTest() : GameplayFixture({.level = true}) {}
    void PressTool(BasicDrag& tool) {
        finger = tool.transform().Position();
        Down(finger);
    }
    void Visit(Vec3 to) {
        DragLine(finger, to, 0.15f, 0.25f);
        finger = to;
    }
    /// An animator with the two states tools and piles use.
    static Animator& AddAnimator(GameObject& g) {
        // The states carry nothing but a name, which is enough for tests that compare
        // CurrentState() with "idle" or "move". The pile test also finds a placed pile in "idle",
        // the first state in the list.
        Animator& a = g.AddComponent<Animator>();
        for (const char* name : {"idle", "move"}) {
            AnimatorState s;
            s.name = name;
            a.states.push_back(s);
        }
        return a;
    }
    std::vector<double> events;
    Vec3 finger{};
};

// --- refuelling ------------------------------------------------------------------------------

class FuelTest : public RepairTest, public ::testing::WithParamInterface<float> {};

// With the default 4.5 s the animation is off by contact + 4.52 and the event comes at contact +
// 4.6. With 2 s those times are 2.02 and 2.1.
TEST_P(FuelTest, RefuellingHidesTheNozzleAndCompletesDurationPlusATenthAfterTheContact) {
    AudioClip place = MakeClip("fuel_place", 0.26f), fuel = MakeClip("fuel", 3.8f);
    BasicDrag& nozzle = MakeTool("Nozzle", {-2, 0, 0});
    SensorOf(nozzle).AddComponent<FuelDetection>().BD = &nozzle;
    FuelDetection& sensor = *SensorOf(nozzle).GetComponent<FuelDetection>();
    GameObject& filler = MakeTarget("Filler", "Fuel", {0, 0, 0});
    FuelController& tank = filler.AddComponent<FuelController>();
    // A parameter of 0 leaves the controller's own duration alone. The value is read back into
    // duration afterwards, so the expectations below follow whichever one is in force.
    if (GetParam() > 0) tank.duration = GetParam();
    const float duration = tank.duration;
    tank.BD = &nozzle;
    tank.indicator = &world.CreateObject("FuelHint");
    tank.anim = &filler.CreateChild("Refuelling");
    GameObject& cap = world.CreateObject("Cap");
    tank.DisableOnCollision = {&cap};
    tank.placeClip = &place;
    tank.fuelClip = &fuel;
    tank.OnComplete.AddListener(tank, [this] { events.push_back(Now()); });
    Place(filler);
    EXPECT_FALSE(tank.anim->activeSelf()) << "the animation waits for the nozzle";

    double contact = -1;
    // The test contact < 0 keeps the first frame in which the sensor reports the nozzle. Later
    // frames still see fuelingComplete set and must not move the reference time.
    afterFrame = [&] {
        if (contact < 0 && sensor.fuelingComplete) contact = Now();
    };
    PressTool(nozzle);
    DragLine(finger, {0, 0, 0}, 0.15f);
    ASSERT_GT(contact, 0);
    // The contact hides the nozzle and also takes away both its drag and its return, so lifting
    // the finger below cannot send it gliding home in the middle of the refuelling.
    EXPECT_FALSE(nozzle.gameObject().activeSelf());
    EXPECT_FALSE(nozzle.is_dragable);
    EXPECT_FALSE(nozzle.is_allowed_to_return);
    EXPECT_TRUE(tank.anim->activeSelf());
    EXPECT_FALSE(cap.activeSelf());
    EXPECT_FALSE(tank.indicator->activeSelf());
    EXPECT_EQ(ClipOn(0), &place);
    Up(finger);
    RunUntil(contact + 0.72);
    EXPECT_EQ(ClipOn(0), &fuel) << "the fuel flows 0.7 s after the nozzle is placed";
    // Refuelling ends in two stages. At the duration the animation goes and the nozzle is back,
    // but the completion event is still 0.1 s away, so the list has to be empty here.
    RunUntil(contact + duration + 0.02);
    EXPECT_FALSE(tank.anim->activeSelf());
    EXPECT_TRUE(nozzle.gameObject().activeSelf()) << "back where it was, still locked";
    EXPECT_TRUE(events.empty());
    // Time moves in whole frames, so the event may land up to one frame after its exact time. The
    // extra 1e-6 in the comparison below absorbs rounding in the sums.
    RunUntil(contact + duration + 0.1 + kFrame);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NEAR(events[0], contact + duration + 0.1, kFrame + 1e-6);

    // The player presses the locked nozzle on the filler again: its sensor meets the filler,
    // and nothing starts.
    Down(nozzle.transform().Position());
    Idle(0);
    for (int i = 0; i < 10; ++i) HoldAt(nozzle.transform().Position());
    // Proves that the sensor and the filler really touch. Without it the checks that nothing
    // starts would also pass if the nozzle had simply missed.
    EXPECT_TRUE(world.Contacts().IsTouching(*SensorOf(nozzle).GetComponent<Collider2D>(),
                                            *filler.GetComponent<Collider2D>()));
    EXPECT_TRUE(nozzle.gameObject().activeSelf());
    EXPECT_FALSE(tank.anim->activeSelf());
    // Longer than a second refuelling would need: 5.5 s against 4.6 s with the default, and 3 s
    // against 2.1 s with the short one. A restart would therefore show up as a second event.
    Idle(duration + 1);
    EXPECT_EQ(events.size(), 1u);
}

// Two different durations show that the completion time follows the field and is not a fixed
// delay.
INSTANTIATE_TEST_SUITE_P(Durations, FuelTest,
                         ::testing::Values(0.0f /* the default 4.5 s */, 2.0f));

// --- tyres -----------------------------------------------------------------------------------

TEST_F(RepairTest, ThePumpVisitsEachFlatTyreOnceAndTheLastOneFinishesTheStep) {
    BasicDrag& pump = MakeTool("Pump", {-2, -2, 0});
    SensorOf(pump).AddComponent<TirePumpDetection>().BD = &pump;
    // The level compares its count of fixed tyres with this number, so it has to match the two
    // tyres made below for the second one to end the step.
    level->totalFlatTyres = 2;
    // The pump goes at index 4 of the level's tool list. The four places before it are null
    // because no other tool takes part here.
    level->BDTools = {nullptr, nullptr, nullptr, nullptr, &pump};
    std::vector<TirePumpController*> tyres;
    for (float x : {0.0f, 2.0f}) {
        GameObject& slot = MakeTarget("Tyre", "Tyre", {x, 0, 0}, 0.3f);
        TirePumpController& t = slot.AddComponent<TirePumpController>();
        t.TyreFixed = &slot.CreateChild("Inflated");
        // Starts hidden, so finding it active after the contact shows that the pump's visit
        // switched it on.
        t.TyreFixed->SetActive(false);
        t.TyreFlat = &slot.CreateChild("Flat").AddComponent<SpriteRenderer>();
        t.BD = &pump;
        t.indicator = &slot.CreateChild("Hint");
        t.anim = &slot.CreateChild("Pumping");
        t.anim->SetActive(false);
        // Wires the event to the level by method name. Each tyre reports to the same counter, and
        // that is how two separate controllers add up to one finished step.
        t.OnComplete.listeners.push_back(SceneEventListener::Calling(*level, "FlatTyreFixed"));
        Place(slot);
        tyres.push_back(&t);
    }

    PressTool(pump);
    Visit(tyres[0]->transform().Position());
    // The tyre is marked as fixed at the contact, long before the level hears of it. The fade and
    // the pumping animation still have to run before the count goes up.
    EXPECT_TRUE(tyres[0]->tyreFixed);
    EXPECT_FALSE(pump.gameObject().activeSelf()) << "hidden while it pumps, so it touches nothing";
    EXPECT_TRUE(tyres[0]->TyreFixed->activeSelf());
    EXPECT_TRUE(tyres[0]->anim->activeSelf());
    EXPECT_FALSE(tyres[0]->indicator->activeSelf());
    Up(finger);
    Idle(2);
    // Read part of the way through the fade. The wide bounds only require that the change is
    // gradual, neither untouched nor finished after 2 s.
    const float alpha = tyres[0]->TyreFlat->color.a;
    EXPECT_GT(alpha, 0.05f);
    EXPECT_LT(alpha, 0.95f) << "the flat tyre fades into the inflated one";
    Idle(2.6f);
    // One of two tyres is done, so the tyre counter moves while toolsDone stays at 0.
    EXPECT_EQ(level->FlatTyresDone, 1);
    EXPECT_EQ(level->toolsDone, 0);
    EXPECT_TRUE(pump.gameObject().activeSelf());
    EXPECT_TRUE(pump.is_dragable);
    EXPECT_TRUE(pump.is_allowed_to_return) << "free to glide back until the next tyre";
    EXPECT_FALSE(tyres[0]->TyreFlat->gameObject().activeSelf());
    EXPECT_FALSE(tyres[0]->anim->activeSelf());

    // Picked up again on the fixed tyre: nothing happens there; on to the second.
    PressTool(pump);
    // The pump rests on a tyre whose tyreFixed is already set. If the tyre accepted it again, the
    // pump would be hidden as it was on the first contact.
    for (int i = 0; i < 10; ++i) HoldAt(finger);
    EXPECT_TRUE(pump.gameObject().activeSelf());
    Visit(tyres[1]->transform().Position());
    EXPECT_FALSE(pump.gameObject().activeSelf());
    Up(finger);
    Idle(4.7f);
    EXPECT_EQ(level->FlatTyresDone, 2);
    EXPECT_EQ(level->toolsDone, 1) << "the second tyre finishes the step";
    EXPECT_FALSE(pump.is_allowed_to_return) << "the counter's lock holds while the pump is retired";
}

// --- wires -----------------------------------------------------------------------------------

TEST_F(RepairTest, AWireEndInItsSocketSwitchesTheWiresAndEveryContactReportsTheEngineWork) {
    BasicDrag& first = MakeTool("WireRed", {-2, 0, 0});
    BasicDrag& second = MakeTool("WireBlue", {-2, -2, 0});
    // The second wire starts locked, so finding it free after the join shows that the first wire's
    // contact released it through BD_Other.
    second.is_dragable = false;
    second.is_allowed_to_return = false;
    GameObject& socket = MakeTarget("SocketRed", "WireEnd", {0, 0, 0});
    Place(socket);
    GameObject& joined = world.CreateObject("JoinedRed");
    joined.SetActive(false);
    GameObject& loose = world.CreateObject("LooseRed");
    // This detection sits on the wire object itself, whereas the other steps put theirs on the
    // tool's sensor.
    WireDetection& wire = first.gameObject().AddComponent<WireDetection>();
    wire.levelManager = level;
    wire.BD_This = &first;
    wire.BD_Other = &second;
    wire.EnableObjs = {&joined};
    wire.DisableObjs = {&loose};

    Vec3 joinedAt{};
    // Notes where the wire is in the first frame it is found locked, with the zero vector meaning
    // not noted yet. The finger goes on towards the middle of the socket, so a wire that still
    // followed it would move away from this place.
    afterFrame = [&] {
        if (!first.is_dragable && joinedAt == Vec3{}) joinedAt = first.transform().Position();
    };
    PressTool(first);
    Visit({0, 0, 0});
    EXPECT_TRUE(joined.activeSelf());
    EXPECT_FALSE(loose.activeSelf());
    EXPECT_FALSE(first.is_dragable);
    EXPECT_FALSE(first.is_allowed_to_return);
    EXPECT_TRUE(second.is_dragable) << "the next wire end can be picked up";
    EXPECT_TRUE(second.is_allowed_to_return);
    Up(finger);
    Idle(0.2f);
    EXPECT_EQ(first.transform().Position(), joinedAt) << "it stays in its socket";
    // The report to the level is delayed by a second, so the join is visible at once while the
    // count is still 0 here.
    EXPECT_EQ(level->toolsDone, 0);
    Idle(1);
    EXPECT_EQ(level->toolsDone, 1) << "the engine step ends a second after the join";

    // The same contact again (the socket flickers off and on under the wire end): everything
    // is done again, and the level is told again.
    loose.SetActive(true);
    // Switching the collider off ends the contact, and switching it on starts a new one without
    // moving the finger. Frames have to run between the two so that the end is noticed.
    socket.GetComponent<Collider2D>()->SetEnabled(false);
    Idle(0.05f);
    socket.GetComponent<Collider2D>()->SetEnabled(true);
    Idle(0.05f);
    EXPECT_FALSE(loose.activeSelf());
    Idle(1.1f);
    // Nothing in the wire step limits it to one report: the second contact raises the count from 1
    // to 2, even though the wire was already locked.
    EXPECT_EQ(level->toolsDone, 2);
}

// --- branches --------------------------------------------------------------------------------

TEST_F(RepairTest, FiveCutsCompleteTheBranchesAndTheFifthRaisesTheEventBeforeItsCutSound) {
    AudioClip snip = MakeClip("snip", 0.22f);
    BasicDrag& cutter = MakeTool("Cutter", {-3, 0, 0});
    cutter.animator = &AddAnimator(cutter.gameObject().CreateChild("Blades"));
    BranchDetection& cuts = SensorOf(cutter).AddComponent<BranchDetection>();
    cuts.BD = &cutter;
    cuts.audioClip = &snip;
    // Starts at -1, a value no play count can have, so an event that never fires cannot be taken
    // for one that fired before the first sound.
    int snipsAtEvent = -1;
    cuts.OnComplete.AddListener(cuts, [&] {
        events.push_back(Now());
        snipsAtEvent = Plays("snip");
    });
    std::vector<BranchesController*> branches;
    // The branches stand in a row at x = -1.6, -0.8, 0, 0.8 and 1.6, so moving right meets one new
    // branch per visit.
    for (int i = 0; i < 5; ++i) {
        GameObject& g =
            MakeTarget("Branch", "Branch", {-1.6f + 0.8f * static_cast<float>(i), 0, 0});
        BranchesController& b = g.AddComponent<BranchesController>();
        b.Branch = &g.CreateChild("Sprite");
        b.Indicator = &g.CreateChild("Hint");
        Place(g);
        branches.push_back(&b);
    }
    GameObject& twig = MakeTarget("Twig", "Branch", {-0.8f, -1.5f, 0});  // tagged, no controller
    Place(twig);
    // Six objects carry the Branch tag once the twig is placed, yet the step asks for five cuts.
    // The twig must not count towards it.
    EXPECT_EQ(cuts.total, 5);

    std::string stateAtCut;
    double cutAt = -1, idleAt = -1;
    // The snap lasts only 0.1 s and would be over by the time Visit returns, so the state is
    // caught in the frame of the cut. The second test then finds the first frame in which the
    // cutter is idle again.
    afterFrame = [&] {
        if (cutAt < 0 && cuts.done == 1) {
            cutAt = Now();
            stateAtCut = cutter.animator->CurrentState();
        }
        if (cutAt > 0 && idleAt < 0 && cutter.animator->CurrentState() == "idle") idleAt = Now();
    };
    PressTool(cutter);
    Visit(branches[0]->transform().Position());
    EXPECT_EQ(cuts.done, 1);
    EXPECT_EQ(stateAtCut, "move") << "the cutter snaps";
    EXPECT_NEAR(idleAt - cutAt, 0.1, kFrame + 1e-6);
    EXPECT_TRUE(branches[0]->done);
    EXPECT_FALSE(branches[0]->Indicator->activeSelf());
    // The collider is removed, not just switched off. That is what keeps a later pass over the
    // same branch from adding a cut or a sound.
    EXPECT_EQ(branches[0]->gameObject().GetComponent<Collider2D>(), nullptr)
        << "a cut branch cannot be met again";
    EXPECT_EQ(Plays("snip"), 1);

    // The twig: nothing to cut, but it still sounds. Then back over the first branch: it has
    // no collider any more, so nothing at all.
    Visit({-1.6f, -1.5f, 0});
    // The twig is approached from the left along y = -1.5, and left the same way, because the
    // uncut second branch stands straight above it at x = -0.8.
    Visit(twig.transform().Position());
    EXPECT_EQ(cuts.done, 1);
    EXPECT_EQ(Plays("snip"), 2);
    Visit({-1.6f, -1.5f, 0});
    Visit(branches[0]->transform().Position());
    EXPECT_EQ(cuts.done, 1);
    EXPECT_EQ(Plays("snip"), 2);

    for (int i = 1; i < 5; ++i) {
        Visit(branches[static_cast<size_t>(i)]->transform().Position());
        EXPECT_EQ(cuts.done, i + 1);
        // The count is 2 before the loop, one for the first branch and one for the twig, so after
        // the visit with i = 4 it is 6.
        EXPECT_EQ(Plays("snip"), 2 + i);
    }
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(cuts.completed);
    // Four cuts and the twig make five sounds. The fifth cut's own sound is the sixth and has not
    // been played when the listener looks.
    EXPECT_EQ(snipsAtEvent, 5) << "the completing contact raises the event before its cut sound";
    EXPECT_FALSE(cutter.is_dragable);
    EXPECT_FALSE(cutter.is_allowed_to_return);
    Idle(2);
    // The sprite falls in the local space of its branch object, so the end point does not depend
    // on where in the row the branch stood.
    Vec3 fallen = branches[4]->Branch->transform().LocalPosition();
    EXPECT_NEAR(fallen.x, -2.5f, 1e-4);
    EXPECT_NEAR(fallen.y, -10.0f, 1e-4);
}

// --- leaves ----------------------------------------------------------------------------------

TEST_F(RepairTest, TheBlowerLocksAtTheLastPileAndTheStepCompletesOneSecondLater) {
    BasicDrag& blower = MakeTool("Blower", {-3, 0, 0});
    LeavesDetection& blow = SensorOf(blower).AddComponent<LeavesDetection>();
    blow.BD = &blower;
    blow.OnComplete.AddListener(blow, [this] { events.push_back(Now()); });
    // The total is 2 before any pile exists, so it comes from the component and is not counted
    // from the scene. The test makes two piles to match it.
    EXPECT_EQ(blow.total, 2);
    std::vector<LeavesController*> piles;
    for (float x : {-1.0f, 1.0f}) {
        GameObject& g = MakeTarget("Leaves", "Leaves", {x, 0, 0}, 0.3f);
        LeavesController& pile = g.AddComponent<LeavesController>();
        pile.animator = &AddAnimator(g.CreateChild("Pile"));
        pile.Indicator = &g.CreateChild("Hint");
        Place(g);
        EXPECT_EQ(pile.animator->CurrentState(), "idle");
        piles.push_back(&pile);
    }
    double last = -1;
    // Keeps the frame in which the second pile is met. Both the lock and the one-second delay are
    // judged against it.
    afterFrame = [&] {
        if (last < 0 && blow.done == 2) last = Now();
    };
    PressTool(blower);
    Visit(piles[0]->transform().Position());
    EXPECT_EQ(blow.done, 1);
    EXPECT_EQ(piles[0]->animator->CurrentState(), "move");
    EXPECT_FALSE(piles[0]->Indicator->activeSelf());
    EXPECT_EQ(piles[0]->gameObject().GetComponent<Collider2D>(), nullptr);
    // One pile of two is done, so the blower must stay free to reach the other.
    EXPECT_TRUE(blower.is_dragable);
    DragLine(finger, piles[1]->transform().Position(), 0.15f);
    finger = piles[1]->transform().Position();
    ASSERT_GT(last, 0);
    EXPECT_TRUE(blow.completed);
    EXPECT_FALSE(blower.is_dragable) << "locked at once";
    EXPECT_FALSE(blower.is_allowed_to_return);
    // The lock comes at once but the event does not: just before the full second the list is still
    // empty, and one frame after it the event must be there.
    RunUntil(last + 0.98);
    EXPECT_TRUE(events.empty());
    RunUntil(last + 1.0 + kFrame);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NEAR(events[0], last + 1.0, kFrame + 1e-6);
}

// --- scraping --------------------------------------------------------------------------------

TEST_F(RepairTest, TheScraperWorksOnlyWhileItIsOnAScrapeSurface) {
    BasicDrag& scraper = MakeTool("Scraper", {-2, 0, 0});
    scraper.animator = &AddAnimator(scraper.gameObject().CreateChild("Blade"));
    SensorOf(scraper).AddComponent<CutterDetection>().BD = &scraper;
    Place(MakeTarget("Paint", "ScrapPaint", {0, 0, 0}));
    // A second surface with another tag, far enough from the paint that the scraper leaves one
    // before it rests on the other.
    Place(MakeTarget("Dirt", "SpriteFade", {0, 2, 0}));
    PressTool(scraper);
    // Held away from both surfaces, so being pressed is not enough to start the blade. The check
    // rules out "move" without asking for a particular resting state.
    for (int i = 0; i < 5; ++i) HoldAt(finger);
    EXPECT_NE(scraper.animator->CurrentState(), "move");
    Visit({0, 0, 0});
    EXPECT_EQ(scraper.animator->CurrentState(), "move");
    Visit({0, 2, 0});
    EXPECT_EQ(scraper.animator->CurrentState(), "idle") << "other surfaces do not work the scraper";
}

}  // namespace
}  // namespace carspa::test
