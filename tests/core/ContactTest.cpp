/*
 * Checks collider shapes and the contact tracking that turns overlaps into enter, stay and exit
 * messages. The shape tests put objects in a world and ask the colliders directly, without running
 * a step. The contact tests give objects a recorder that writes to a shared log, advance the world
 * in steps of 0.02 and compare the log with what ContactSystem reports. Taking or clearing the log
 * between steps ties each message to the step that sent it, and where whole logs are compared the
 * order of delivery counts too. The rest covers the registered fields of engine components and a
 * point query limited by layer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Behaviour.hpp"
#include "core/BoxCollider2D.hpp"
#include "core/CircleCollider2D.hpp"
#include "core/ContactSystem.hpp"
#include "core/GameObject.hpp"
#include "core/Random.hpp"
#include "core/World.hpp"

namespace carspa {
namespace {

using Log = std::vector<std::string>;

// Writes "<own name> enter|stay|exit <other name>" for every trigger message it hears.
struct ContactRecorder : Behaviour {
    // Borrowed, and used by Note without a check, so a test must set it before the first message
    // can arrive.
    Log* log = nullptr;
    // Optional reactions. Each runs after its own line is logged, so messages it sets off at once,
    // such as an exit from deactivating the object, appear below the message that caused them.
    std::function<void(Collider2D&)> onEnter, onStay, onExit;
    void Note(const char* what, Collider2D& other) {
        log->push_back(gameObject().name() + " " + what + " " + other.gameObject().name());
    }
    void OnTriggerEnter2D(Collider2D& o) override {
        Note("enter", o);
        if (onEnter) onEnter(o);
    }
    void OnTriggerStay2D(Collider2D& o) override {
        Note("stay", o);
        if (onStay) onStay(o);
    }
    void OnTriggerExit2D(Collider2D& o) override {
        Note("exit", o);
        if (onExit) onExit(o);
    }
};

// ---------------------------------------------------------------------------------------------
// Shapes: world placement and the overlap tests, checked on the colliders' own queries.

struct Placement {
    // The defaults let a case give just its leading values: {{2, 0}, 90} is a position with z = 0
    // and a turn of 90 degrees at scale 1.
    Vec3 position{};
    float rotation = 0;
    Vec2 scale{1, 1};
};

// Builds placed colliders for the shape tests. Those of earlier cases stay in the world, often at
// the same spot, which does not disturb later cases because Overlaps compares just the two
// colliders it is given.
class ColliderShapeTest : public ::testing::Test {
  protected:
    BoxCollider2D& Box(Placement p, Vec2 size, Vec2 offset = {}) {
        GameObject& g = Place(p);
        auto& c = g.AddComponent<BoxCollider2D>();
        c.size = size;
        c.offset = offset;
        return c;
    }
    CircleCollider2D& Circle(Placement p, float radius, Vec2 offset = {}) {
        GameObject& g = Place(p);
        auto& c = g.AddComponent<CircleCollider2D>();
        c.radius = radius;
        c.offset = offset;
        return c;
    }
    // The object has no parent, so the local values set here are also its world placement.
    GameObject& Place(Placement p) {
        GameObject& g = world.CreateObject("o" + std::to_string(++count));
        g.transform().SetLocalPosition(p.position);
        g.transform().SetLocalEulerAngles({0, 0, p.rotation});
        g.transform().SetLocalScale({p.scale.x, p.scale.y, 1});
        return g;
    }
    World world;
    int count = 0;
};

TEST_F(ColliderShapeTest, BoxAgainstBox) {
    struct Case {
        const char* name;
        Placement a;
        Vec2 sizeA;
        Placement b;
        Vec2 sizeB;
        bool overlap;
    };
    // Touching counts as overlapping: unit boxes at x = 0 and x = 1 share the edge x = 0.5. In the
    // corner gap case the turned square's bounds start at 1.2 - 0.707 = 0.493, just inside 0.5, so
    // a test on bounds alone would wrongly report a hit. The upright bar at x = 2 spans 1.9 to 2.1
    // and misses, while at y = 1.9 it reaches down to 0.4. A scale of 3.2 at x = 2 brings the left
    // edge to 0.4.
    const Case cases[] = {
        {"apart on x", {{0, 0}}, {1, 1}, {{1.5f, 0}}, {1, 1}, false},
        {"edges touching", {{0, 0}}, {1, 1}, {{1, 0}}, {1, 1}, true},
        {"overlapping", {{0, 0}}, {1, 1}, {{0.75f, 0.75f}}, {1, 1}, true},
        {"inside", {{0, 0}}, {4, 4}, {{0.5f, 0}}, {1, 1}, true},
        // The rotated square's bounds reach over the other box's corner but its edge does not.
        {"45 degrees, corner gap", {{0, 0}}, {1, 1}, {{1.2f, 1.2f}, 45}, {1, 1}, false},
        {"45 degrees, corner in", {{0, 0}}, {1, 1}, {{1.1f, 0}, 45}, {1, 1}, true},
        // A long thin bar turned 90 degrees reaches up, not across.
        {"rotated bar misses", {{0, 0}}, {1, 1}, {{2, 0}, 90}, {3, 0.2f}, false},
        {"rotated bar hits", {{0, 0}}, {1, 1}, {{0, 1.9f}, 90}, {3, 0.2f}, true},
        {"scale widens", {{0, 0}}, {1, 1}, {{2, 0}, 0, {3.2f, 1}}, {1, 1}, true},
        {"scale only along y", {{0, 0}}, {1, 1}, {{2, 0}, 0, {1, 3}}, {1, 1}, false},
        {"zero size hits nothing", {{0, 0}}, {1, 1}, {{0, 0}}, {0, 0}, false},
        {"zero scale hits nothing", {{0, 0}}, {1, 1}, {{0, 0}, 0, {0, 0}}, {1, 1}, false},
    };
    // In the two zero cases the empty box sits at the centre of the other, where a plain edge
    // comparison would find an overlap. A collider without area has to be ruled out separately.
    for (const Case& c : cases) {
        auto& a = Box(c.a, c.sizeA);
        auto& b = Box(c.b, c.sizeB);
        // The answer must not depend on which collider is asked, so each case runs both ways.
        EXPECT_EQ(a.Overlaps(b), c.overlap) << c.name;
        EXPECT_EQ(b.Overlaps(a), c.overlap) << c.name << " (swapped)";
    }
}

TEST_F(ColliderShapeTest, CircleAgainstBoxAndCircle) {
    // Unit box at the origin unless the case turns it.
    struct Case {
        const char* name;
        Placement circle;
        float radius;
        Placement box;
        bool overlap;
    };
    // Over the corner, the distance is 0.3 * 1.414 = 0.424, less than the radius. A box turned 45
    // degrees puts a corner at x = 0.707, past the circle's near side at 0.6. The box scaled to
    // 2.5 tall lies flat once turned 90 degrees, so its top is at 0.5 and the circle's lowest
    // point at 0.7. A circle scaled by {1, 2} has radius 0.5 * 2 = 1 and reaches from 1.4 to 0.4;
    // unscaled it stops at 0.9.
    const Case cases[] = {
        {"touching the right edge", {{1, 0}}, 0.5f, {{0, 0}}, true},
        {"just off the right edge", {{1.01f, 0}}, 0.5f, {{0, 0}}, false},
        // Within the bounds of both, but 0.566 from the corner.
        {"off the corner", {{0.9f, 0.9f}}, 0.5f, {{0, 0}}, false},
        {"over the corner", {{0.8f, 0.8f}}, 0.5f, {{0, 0}}, true},
        {"centre inside", {{0.1f, 0.1f}}, 0.01f, {{0, 0}}, true},
        {"turned box brings its corner", {{1.1f, 0}}, 0.5f, {{0, 0}, 45}, true},
        {"turned box pulls its edge in", {{0, 1.2f}}, 0.5f, {{0, 0}, 90, {1, 2.5f}}, false},
        {"circle takes the larger scale", {{1.4f, 0}}, 0.5f, {{0, 0}}, false},
        {"circle takes the larger scale, scaled", {{1.4f, 0}, 0, {1, 2}}, 0.5f, {{0, 0}}, true},
        {"rotated circle keeps its scale", {{1.4f, 0}, 90, {2, 1}}, 0.5f, {{0, 0}}, true},
    };
    for (const Case& c : cases) {
        auto& circle = Circle(c.circle, c.radius);
        auto& box = Box(c.box, {1, 1});
        EXPECT_EQ(circle.Overlaps(box), c.overlap) << c.name;
        // A mixed pair can be asked from either type, and both ways must give the same answer.
        EXPECT_EQ(box.Overlaps(circle), c.overlap) << c.name << " (swapped)";
    }
    // The distance of 1 equals the sum of the radii, which still counts as touching; 0.01 more
    // does not.
    EXPECT_TRUE(Circle({{0, 0}}, 0.5f).Overlaps(Circle({{1, 0}}, 0.5f))) << "circles touching";
    EXPECT_FALSE(Circle({{0, 0}}, 0.5f).Overlaps(Circle({{1.01f, 0}}, 0.5f)));
}

TEST_F(ColliderShapeTest, PlacementFollowsParentsAndOffset) {
    GameObject& parent = Place({{10, 0}, 90, {2, 2}});
    GameObject& child = world.CreateObject("child", &parent);
    child.transform().SetLocalPosition({1, 0, 0});
    auto& box = child.AddComponent<BoxCollider2D>();
    box.size = {1, 0.5f};
    box.offset = {0.5f, 0};
    // Parent turns local +x to world +y and doubles: the centre lands at (10, 3), the box
    // (local 1 x 0.5) becomes 1 wide and 2 tall in the world.
    Rect r = box.WorldBounds();
    // The child's local x of 1 is doubled and turned up to (10, 2), and the offset of 0.5 becomes
    // 1 more upwards. The rect starts at its lower left corner, so from the centre (10, 3) it
    // begins at 10 - 0.5 and 3 - 1.
    EXPECT_NEAR(r.x, 9.5f, 1e-5f);
    EXPECT_NEAR(r.y, 2.0f, 1e-5f);
    EXPECT_NEAR(r.w, 1.0f, 1e-5f);
    EXPECT_NEAR(r.h, 2.0f, 1e-5f);
    // The box spans x 9.5 to 10.5 and y 2 to 4: the first point lies just inside the upper right
    // corner, the others 0.1 beyond the right edge and the top.
    EXPECT_TRUE(box.OverlapPoint({10.4f, 3.9f}));
    EXPECT_FALSE(box.OverlapPoint({10.6f, 3.0f}));
    EXPECT_FALSE(box.OverlapPoint({10, 4.1f}));

    auto& circle = Place({{0, 0}, 0, {1, 3}}).AddComponent<CircleCollider2D>();
    circle.radius = 1;
    circle.offset = {0, 1};  // offset is scaled too: centre at (0, 3), radius 3
    // The circle's lowest point is y = 0, so the points at -0.1 and 0.1 fall on either side of its
    // edge. With an unscaled offset the centre would be at y = 1 and the point at -0.1 would be
    // inside.
    EXPECT_TRUE(circle.OverlapPoint({2.9f, 3}));
    EXPECT_FALSE(circle.OverlapPoint({0, -0.1f}));
    EXPECT_TRUE(circle.OverlapPoint({0, 0.1f}));
}

// ---------------------------------------------------------------------------------------------
// Contacts over fixed steps.

class ContactTest : public ::testing::Test {
  protected:
    // Frames of exactly one contact step each.
    void Steps(int n = 1) {
        for (int i = 0; i < n; ++i) world.Step(0.02f);
    }
    // Gives the object both a recorder and a collider, so it can hear contacts as well as cause
    // them. Boxes keep their default size, which the tests take to be 1 x 1.
    template <class C = BoxCollider2D>
    C& Make(const std::string& name, Vec2 at, bool trigger, GameObject* parent = nullptr) {
        GameObject& g = world.CreateObject(name, parent);
        g.transform().SetLocalPosition({at.x, at.y, 0});
        auto& rec = g.AddComponent<ContactRecorder>();
        rec.log = &log;
        auto& c = g.AddComponent<C>();
        // Set after the collider is added but before the next step, so the first pairing already
        // sees the final value.
        c.isTrigger = trigger;
        return c;
    }
    // Dereferences without a check, so it is meant for colliders from Make whose recorder is still
    // there.
    ContactRecorder& Recorder(Collider2D& c) {
        return *c.gameObject().GetComponent<ContactRecorder>();
    }
    // Leaves the log empty, so the next check sees just the messages sent after this call.
    Log Take() { return std::exchange(log, {}); }
    World world;
    Log log;
};

TEST_F(ContactTest, ToolSweptAcrossSurfaceBeginsStaysAndEnds) {
    auto& tool = Make<CircleCollider2D>("Sponge", {-2, 0}, true);
    tool.radius = 0.25f;
    auto& surface = Make("Dirt", {0, 0}, false);
    surface.gameObject().SetTag("SpriteFade");
    std::string seenTag;
    // Reads the other object's tag during delivery, as a handler would to decide what it has
    // touched.
    Recorder(tool).onEnter = [&](Collider2D& o) { seenTag = o.gameObject().tag(); };

    // The sponge moves 0.5 a step from x = -2: it first reaches the box (edge at -0.5, its own
    // reach 0.25) at x = -0.5 and last touches it at x = 0.5.
    std::vector<Log> perStep;
    // One position and one step per turn, so perStep[i] belongs to x = -2 + 0.5 * i. At i = 2 the
    // sponge reaches -0.75 and misses; i = 3 enters at x = -0.5, i = 4 and 5 stay, and at i = 6
    // its near side is at 0.75, past the edge at 0.5, which gives the exit.
    for (int i = 0; i <= 8; ++i) {
        tool.transform().SetLocalPosition({-2 + 0.5f * i, 0, 0});
        Steps();
        perStep.push_back(Take());
    }
    const std::vector<Log> expected = {
        {},
        {},
        {},
        {"Sponge enter Dirt", "Dirt enter Sponge"},
        {"Sponge stay Dirt", "Dirt stay Sponge"},
        {"Sponge stay Dirt", "Dirt stay Sponge"},
        {"Sponge exit Dirt", "Dirt exit Sponge"},
        {},
        {},
    };
    EXPECT_EQ(perStep, expected);
    EXPECT_EQ(seenTag, "SpriteFade");
    EXPECT_EQ(world.Contacts().ContactCount(), 0u);
}

TEST_F(ContactTest, OnlyPairsWithATriggerMeet) {
    struct Case {
        bool aTrigger, bTrigger, meet;
    };
    for (Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true},
                   Case{true, true, true}}) {
        // A fresh world for each case, so no collider or contact of the previous case can add to
        // the counts.
        World w;
        Log l;
        auto make = [&](const char* name, bool trigger) -> BoxCollider2D& {
            GameObject& g = w.CreateObject(name);
            g.AddComponent<ContactRecorder>().log = &l;
            auto& box = g.AddComponent<BoxCollider2D>();
            box.isTrigger = trigger;
            return box;
        };
        auto& a = make("A", c.aTrigger);
        auto& b = make("B", c.bTrigger);
        w.Step(0.02f);
        EXPECT_EQ(w.Contacts().IsTouching(a, b), c.meet) << c.aTrigger << c.bTrigger;
        // Both sides hear the enter whichever of them is the trigger, so one meeting writes two
        // lines.
        EXPECT_EQ(l.size(), c.meet ? 2u : 0u);
    }
}

TEST_F(ContactTest, AnObjectNeverTouchesItsOwnSubtree) {
    auto& tool = Make("Tool", {0, 0}, true);
    auto& second = tool.gameObject().AddComponent<CircleCollider2D>();
    second.isTrigger = true;
    // Tool, Sensor and Tip form a chain of three at the same point, and all are triggers with
    // recorders, so only their kinship keeps them apart. Sensor against Tip is not asked directly,
    // but such a contact would push the count below past four.
    auto& sensor = Make("Sensor", {0, 0}, true, &tool.gameObject());
    auto& deep = Make("Tip", {0, 0}, true, &sensor.gameObject());
    auto& other = Make("Car", {0, 0}, false);
    Steps();
    EXPECT_FALSE(world.Contacts().IsTouching(tool, second));
    EXPECT_FALSE(world.Contacts().IsTouching(tool, sensor));
    EXPECT_FALSE(world.Contacts().IsTouching(tool, deep));
    EXPECT_TRUE(world.Contacts().IsTouching(sensor, other));
    EXPECT_TRUE(world.Contacts().IsTouching(deep, other));
    EXPECT_EQ(world.Contacts().ContactCount(), 4u);  // each of the four with the car, nothing else
}

TEST_F(ContactTest, EndingACollidersPresenceEndsItsContacts) {
    struct Case {
        const char* name;
        // Each case supplies its own way to end the sensor's presence, and the loop then runs the
        // same checks on it.
        std::function<void(World&, Collider2D&)> end;
        std::function<void(World&, Collider2D&)> restore;  // null: cannot come back
        bool endsAtOnce;                                   // else at the next step
    };
    // Disabling and deactivating end the contacts inside the call itself. Destroy waits for the
    // end of the frame, so its exits arrive during the next step, and with nothing left to restore
    // those cases pass nullptr.
    const Case cases[] = {
        {"collider disabled", [](World&, Collider2D& c) { c.SetEnabled(false); },
         [](World&, Collider2D& c) { c.SetEnabled(true); }, true},
        {"object deactivated", [](World&, Collider2D& c) { c.gameObject().SetActive(false); },
         [](World&, Collider2D& c) { c.gameObject().SetActive(true); }, true},
        {"parent deactivated",
         [](World&, Collider2D& c) { c.gameObject().Parent()->SetActive(false); },
         [](World&, Collider2D& c) { c.gameObject().Parent()->SetActive(true); }, true},
        {"collider destroyed", [](World& w, Collider2D& c) { w.Destroy(c); }, nullptr, false},
        {"object destroyed", [](World& w, Collider2D& c) { w.Destroy(c.gameObject()); }, nullptr,
         false},
    };
    for (const Case& c : cases) {
        World w;
        Log l;
        // The sensor needs a parent for the case that deactivates one. Its contact partner stands
        // outside that parent, so it stays active and can hear the exit.
        GameObject& holder = w.CreateObject("Holder");
        GameObject& sensorObj = w.CreateObject("Sensor", &holder);
        sensorObj.AddComponent<ContactRecorder>().log = &l;
        auto& sensor = sensorObj.AddComponent<CircleCollider2D>();
        sensor.isTrigger = true;
        GameObject& surfaceObj = w.CreateObject("Surface");
        surfaceObj.AddComponent<ContactRecorder>().log = &l;
        auto& surface = surfaceObj.AddComponent<BoxCollider2D>();
        // Begins the contact; the enter messages are then thrown away so the log holds just what
        // ending it sends.
        w.Step(0.02f);
        l.clear();

        c.end(w, sensor);
        if (c.endsAtOnce) {
            EXPECT_EQ(l, (Log{"Sensor exit Surface", "Surface exit Sensor"}))
                << c.name << ": both sides, the one that went away too, at once";
            l.clear();
        }
        // Carries out a pending Destroy. When the whole object is destroyed its recorder goes too,
        // yet it must still log its exit, so the exits have to be delivered before the components
        // are freed.
        w.Step(0.02f);
        if (!c.endsAtOnce)
            EXPECT_EQ(l, (Log{"Sensor exit Surface", "Surface exit Sensor"}))
                << c.name << ": at the next step";
        else
            EXPECT_TRUE(l.empty()) << c.name << ": no second exit";
        EXPECT_EQ(w.Contacts().ContactCount(), 0u) << c.name;
        l.clear();
        // One more step shows that the exit is not sent again later.
        w.Step(0.02f);
        EXPECT_TRUE(l.empty()) << c.name;
        if (c.restore) {
            c.restore(w, sensor);
            w.Step(0.02f);
            EXPECT_EQ(l, (Log{"Sensor enter Surface", "Surface enter Sensor"}))
                << c.name << ": begins again";
            EXPECT_TRUE(w.Contacts().IsTouching(sensor, surface));
        } else {
            // Just the surface's collider may remain registered; the destroyed one must have been
            // removed.
            EXPECT_EQ(w.Contacts().ColliderCount(), 1u) << c.name;
        }
    }
}

TEST_F(ContactTest, FinishedItemDestroyingItsColliderMidDeliveryIsTouchedOnce) {
    // A cutter over two branches at once; each branch it meets removes its own collider.
    auto& cutter = Make("Cutter", {0, 0}, true);
    // Keeps the objects and not their colliders, because the colliders are deleted before the
    // checks at the end.
    GameObject& b1 = Make("Branch1", {0.5f, 0}, false).gameObject();
    GameObject& b2 = Make("Branch2", {-0.5f, 0}, false).gameObject();
    int cuts = 0;
    Recorder(cutter).onEnter = [&](Collider2D& other) {
        ++cuts;
        // The collider stays valid until the end of the frame, so destroying it from inside its
        // own contact message does not pull it away from the delivery in progress. The branch's
        // own enter is still due at this point and is dropped; having heard no enter, it gets no
        // exit either.
        world.Destroy(other);
    };
    Steps();
    EXPECT_EQ(cuts, 2);
    // The branches hear nothing once their collider is going; the colliders go at the end of
    // the frame, which ends the cutter's contacts.
    EXPECT_EQ(Take(), (Log{"Cutter enter Branch1", "Cutter enter Branch2", "Cutter exit Branch1",
                           "Cutter exit Branch2"}));
    // At x = 0.2 the cutter spans -0.3 to 0.7 and still covers part of where both branches were,
    // so a collider left behind would be entered or stayed on again.
    cutter.transform().SetLocalPosition({0.2f, 0, 0});
    Steps(3);
    EXPECT_EQ(cuts, 2) << "a cut branch cannot be touched again";
    EXPECT_EQ(b1.GetComponent<BoxCollider2D>(), nullptr);
    EXPECT_EQ(b2.GetComponent<BoxCollider2D>(), nullptr);
    EXPECT_TRUE(Take().empty());
}

TEST_F(ContactTest, DisablingAnotherColliderMidDeliveryDropsItsPendingMessages) {
    // The sensor's enter switches the second surface off before that pair's own enter is due:
    // the second surface is neither entered nor exited, the first is exited when it goes.
    auto& sensor = Make("Sensor", {0, 0}, true);
    auto& s1 = Make("S1", {0.4f, 0}, false);
    auto& s2 = Make("S2", {-0.4f, 0}, false);
    Recorder(sensor).onEnter = [&](Collider2D& other) {
        // Relies on the pair with S1 being delivered before the pair with S2, which follows the
        // order they were created in. The other way round, S2 would already have been entered.
        if (&other == &s1) s2.SetEnabled(false);
    };
    Steps();
    Log got = Take();
    EXPECT_EQ(std::count(got.begin(), got.end(), "Sensor enter S2"), 0)
        << testing::PrintToString(got);
    EXPECT_EQ(std::count(got.begin(), got.end(), "Sensor exit S2"), 0)
        << testing::PrintToString(got);
    // S1's own enter comes after the sensor's handler has run and must still arrive: only the pair
    // with the disabled collider is dropped.
    EXPECT_EQ(std::count(got.begin(), got.end(), "S1 enter Sensor"), 1);

    // Deactivating its own object inside its enter (a nozzle hidden while it refuels): the
    // handler's side gets its exit, the other side was never told anything.
    auto& nozzle = Make("Nozzle", {5, 0}, true);
    auto& van = Make("Van", {5, 0}, false);
    Recorder(nozzle).onEnter = [&](Collider2D&) { nozzle.gameObject().SetActive(false); };
    Steps();
    got = Take();
    // The sensor and S1 still overlap and log their stays in the same step, so only the lines
    // about the nozzle and the van are compared.
    std::vector<std::string> nozzleLines;
    for (const auto& line : got)
        if (line.find("Nozzle") != std::string::npos || line.find("Van") != std::string::npos)
            nozzleLines.push_back(line);
    EXPECT_EQ(nozzleLines, (Log{"Nozzle enter Van", "Nozzle exit Van"}));
    EXPECT_FALSE(world.Contacts().IsTouching(nozzle, van));
    EXPECT_EQ(world.Contacts().ContactCount(), 1u);  // sensor with S1
}

TEST_F(ContactTest, SlidingFromOneSurfaceToTheNextEndsTheFirstBeforeBeginningTheSecond) {
    auto& gun = Make<CircleCollider2D>("Gun", {0, 0}, true);
    gun.radius = 0.1f;
    Make("Left", {0, 0}, false);
    Make("Right", {2, 0}, false);
    Steps();
    Take();
    // Jumps from one box to the other between two steps. The facing edges are at 0.5 and 1.5, so
    // the old contact ends and the new one begins in the same step. A listener that remembers one
    // current surface would forget the new one if the exit came last.
    gun.transform().SetLocalPosition({2, 0, 0});
    Steps();
    EXPECT_EQ(Take(),
              (Log{"Gun exit Left", "Left exit Gun", "Gun enter Right", "Right enter Gun"}));
}

TEST_F(ContactTest, DisabledBehavioursHearContactsButNewObjectsWaitForTheNextStep) {
    auto& sensor = Make("Sensor", {0, 0}, true);
    // Switches off the recorder alone. The collider stays enabled, so the contact still forms and
    // the disabled behaviour must hear it.
    Recorder(sensor).SetEnabled(false);
    Make("Surface", {0, 0}, false);
    GameObject* spawned = nullptr;
    // Adds a trigger at the same spot while messages are being delivered. The pairs of this step
    // are already settled, so the bubble must neither join them nor upset the delivery.
    Recorder(sensor).onEnter = [&](Collider2D&) {
        spawned = &world.CreateObject("Bubble");
        spawned->AddComponent<ContactRecorder>().log = &log;
        spawned->AddComponent<BoxCollider2D>().isTrigger = true;
    };
    Steps();
    EXPECT_EQ(Take(), (Log{"Sensor enter Surface", "Surface enter Sensor"}));
    ASSERT_NE(spawned, nullptr);
    Steps();
    Log got = Take();
    // Entering the bubble runs the sensor's handler again, which makes a second object named
    // Bubble. That one waits for the step after, so the count is still one.
    EXPECT_EQ(std::count(got.begin(), got.end(), "Bubble enter Sensor"), 1)
        << testing::PrintToString(got);
    EXPECT_EQ(std::count(got.begin(), got.end(), "Bubble enter Surface"), 1);
}

TEST_F(ContactTest, ObjectsThatCannotHearContactsAreNotPairedWithEachOther) {
    // Two dirt patches over one another (a display, a collider, nothing with a trigger hook)
    // and a sensor over both: only the sensor's two contacts are worked out.
    auto patch = [&](const char* name) -> BoxCollider2D& {
        GameObject& g = world.CreateObject(name);
        auto& box = g.AddComponent<BoxCollider2D>();
        box.isTrigger = true;
        return box;
    };
    auto& mud = patch("Mud");
    auto& dust = patch("Dust");
    EXPECT_FALSE(mud.gameObject().HearsContacts());
    auto& sensor = Make<CircleCollider2D>("Sensor", {0, 0}, true);
    Steps();
    EXPECT_EQ(world.Contacts().ContactCount(), 2u);
    // Both patches are triggers at the same point, so by shape they do overlap. IsTouching reports
    // tracked contacts, and a pair that nobody can hear is not tracked.
    EXPECT_FALSE(world.Contacts().IsTouching(mud, dust));
    EXPECT_TRUE(world.Contacts().IsTouching(sensor, mud));
    Take();

    // A listener added to one patch: the pair begins at the next step, as a fresh contact.
    dust.gameObject().AddComponent<ContactRecorder>().log = &log;
    // The colliders have not moved; the new component alone makes the pair worth tracking.
    Steps();
    Log got = Take();
    EXPECT_EQ(std::count(got.begin(), got.end(), "Dust enter Mud"), 1)
        << testing::PrintToString(got);
    EXPECT_TRUE(world.Contacts().IsTouching(mud, dust));
    // Once the listener has gone (at the end of the frame), the pair is dropped again.
    world.Destroy(*dust.gameObject().GetComponent<ContactRecorder>());
    // The recorder is deleted at the end of the first frame, so the second step is the first one
    // that pairs without it.
    Steps(2);
    EXPECT_FALSE(dust.gameObject().HearsContacts());
    EXPECT_FALSE(world.Contacts().IsTouching(mud, dust));
    EXPECT_EQ(world.Contacts().ContactCount(), 2u);
}

// Overrides just one of the three trigger methods, which must be enough to count as hearing
// contacts.
struct ExitOnly : Behaviour {
    void OnTriggerExit2D(Collider2D&) override {}
};
struct FromExitOnly : ExitOnly {
    // Names Behaviour as its base and leaves out ExitOnly, so the inherited hook cannot be found
    // by following the reflected bases; it has to come from the C++ type itself.
    static void reflect(TypeBuilder<FromExitOnly>& t) { t.Base<Behaviour>(); }
};
// Overrides a method that has nothing to do with contacts, to show that this does not count as a
// hook.
struct Deaf : Behaviour {
    void Update() override {}
};

TEST(ContactHooksTest, AComponentHearsContactsWhenItsTypeOrABaseHasAHook) {
    TypeRegistry::Global().Add<FromExitOnly>("ContactHooksTest.FromExitOnly");
    World world;
    GameObject& g = world.CreateObject("G");
    EXPECT_FALSE(g.AddComponent<BoxCollider2D>().HearsContacts());
    EXPECT_FALSE(g.AddComponent<Deaf>().HearsContacts());
    EXPECT_FALSE(g.HearsContacts());
    EXPECT_TRUE(g.AddComponent<ExitOnly>().HearsContacts());
    // Made by name, as the scene loader does, from a type that inherits its hook.
    const TypeInfo* info = TypeRegistry::Global().Find("ContactHooksTest.FromExitOnly");
    ASSERT_NE(info, nullptr);
    // The new component belongs to no object yet, so its answer must come from its type alone.
    EXPECT_TRUE(info->create()->HearsContacts());
    // One component with a hook is enough for the object, although its collider and Deaf have
    // none.
    EXPECT_TRUE(g.HearsContacts());
}

TEST_F(ContactTest, SceneLoadEndsContactsWithoutMessages) {
    GameObject& keeper = world.CreateObject("Keeper");
    world.DontDestroyOnLoad(keeper);
    keeper.AddComponent<ContactRecorder>().log = &log;
    keeper.AddComponent<BoxCollider2D>().isTrigger = true;
    Make("Surface", {0, 0}, false);
    // Builds nothing, so after the load only what was marked to survive is left.
    world.SetSceneBuilder([](World&, int) {});
    Steps();
    Take();
    world.LoadScene(1);
    Steps();
    // Only exits are ruled out here; other lines from the step that carries out the load are
    // allowed.
    for (const std::string& line : Take()) EXPECT_EQ(line.find("exit"), std::string::npos) << line;
    EXPECT_EQ(world.Contacts().ContactCount(), 0u);
    // The keeper's collider survives the load and must stay registered, while the surface's goes
    // with its scene.
    EXPECT_EQ(world.Contacts().ColliderCount(), 1u);
    Steps(2);
    EXPECT_TRUE(Take().empty());
}

TEST_F(ContactTest, SweepFindsExactlyTheOverlappingPairs) {
    // Random boxes and circles, turned and scaled, checked pair by pair against the shapes; a
    // quarter of them listen, and only pairs with a listener on one side are worked out.
    Random rng(7);
    std::vector<Collider2D*> all;
    std::vector<bool> hears;
    for (int i = 0; i < 240; ++i) {
        GameObject& g = world.CreateObject("c" + std::to_string(i));
        // Listeners are i = 1, 5, 9 and so on, 60 of the 240.
        hears.push_back(i % 4 == 1);
        if (hears.back()) g.AddComponent<ContactRecorder>().log = &log;
        g.transform().SetLocalPosition({rng.Range(-6.0f, 6.0f), rng.Range(-12.0f, 12.0f), 0});
        g.transform().SetLocalEulerAngles({0, 0, rng.Range(0.0f, 360.0f)});
        g.transform().SetLocalScale({rng.Range(0.5f, 2.0f), rng.Range(0.5f, 2.0f), 1});
        Collider2D* c;
        if (i % 3 == 0) {
            auto& circle = g.AddComponent<CircleCollider2D>();
            circle.radius = rng.Range(0.1f, 0.8f);
            c = &circle;
        } else {
            auto& box = g.AddComponent<BoxCollider2D>();
            box.size = {rng.Range(0.1f, 2.0f), rng.Range(0.1f, 2.0f)};
            c = &box;
        }
        // Triggers have even numbers and listeners odd ones, so no listener is itself a trigger. A
        // tracked pair therefore joins a listener with a trigger, as 1 and 2 would if they
        // overlap, and two overlapping listeners must be left out.
        c->isTrigger = i % 2 == 0;
        all.push_back(c);
    }
    for (int round = 0; round < 2; ++round) {
        Steps();
        size_t expected = 0;
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j) {
                // The slow but plain answer for each pair: one side a trigger, one side listening,
                // and shapes that overlap. With j starting at i + 1 each of the 28,680 pairs is
                // looked at once.
                bool want = (all[i]->isTrigger || all[j]->isTrigger) && (hears[i] || hears[j]) &&
                            all[i]->Overlaps(*all[j]);
                expected += want;
                ASSERT_EQ(world.Contacts().IsTouching(*all[i], *all[j]), want) << i << " " << j;
            }
        EXPECT_EQ(world.Contacts().ContactCount(), expected);
        // Guards against a layout so sparse that the comparison would pass with hardly a contact
        // in it.
        EXPECT_GT(expected, 20u);
        // Spread them along x instead, so the sweep turns to the other axis.
        for (Collider2D* c : all) {
            // Swaps and stretches the axes: a field about 12 wide and 24 tall becomes 48 wide and
            // 6 tall. The second round also checks that pairs which came apart are dropped.
            Vec3 p = c->transform().LocalPosition();
            c->transform().SetLocalPosition({p.y * 2, p.x / 2, 0});
        }
    }
}

TEST(EngineTypesTest, SceneFilesCanNameCollidersAndTheCamera) {
    World world;  // registers the engine's types
    struct Case {
        const char* type;
        std::vector<std::string> fields;
    };
    // The names are compared in order, with enabled ahead of the fields that belong to the type
    // itself.
    const Case cases[] = {
        {"BoxCollider2D", {"enabled", "isTrigger", "offset", "size"}},
        {"CircleCollider2D", {"enabled", "isTrigger", "offset", "radius"}},
        {"Camera", {"enabled", "orthographicSize"}},
    };
    for (const Case& c : cases) {
        const TypeInfo* info = TypeRegistry::Global().Find(c.type);
        ASSERT_NE(info, nullptr) << c.type;
        ASSERT_TRUE(info->create) << c.type;
        std::vector<std::string> names;
        for (const FieldInfo& f : info->fields) names.push_back(f.name);
        EXPECT_EQ(names, c.fields) << c.type;
    }
    // A loaded box writes through its fields like any other component.
    const TypeInfo* box = TypeRegistry::Global().Find("BoxCollider2D");
    std::unique_ptr<Component> made = box->create();
    auto* typed = dynamic_cast<BoxCollider2D*>(made.get());
    // The fields are written through untyped addresses, so the object must first be known to be a
    // box, and each cast must name the field's real type.
    ASSERT_NE(typed, nullptr);
    *static_cast<Vec2*>(box->FindField("size")->address(typed)) = {2, 3};
    *static_cast<bool*>(box->FindField("isTrigger")->address(typed)) = true;
    EXPECT_EQ(typed->size, (Vec2{2, 3}));
    EXPECT_TRUE(typed->isTrigger);
}

}  // namespace
}  // namespace carspa

namespace carspa {
namespace {

// A point query limited to layers: the first live collider under the point whose object's
// layer is in the mask; nothing on other layers, disabled colliders or none at all.
TEST_F(ColliderShapeTest, PointQueryKeepsToItsLayers) {
    // Both boxes cover the same area and this one keeps layer 0, so the mask alone decides which
    // is found.
    BoxCollider2D& back = Box({{0, 0}}, {2, 2});
    BoxCollider2D& canvas = Box({{0, 0}}, {2, 2});
    canvas.gameObject().SetLayer(8);
    ContactSystem& contacts = world.Contacts();
    // Bit n of the mask stands for layer n. No step has run yet, so the query must see colliders
    // as soon as they are added.
    EXPECT_EQ(contacts.OverlapPoint({0.5f, 0.5f}, 1u << 8), &canvas);
    EXPECT_EQ(contacts.OverlapPoint({0.5f, 0.5f}, 1u << 0), &back);
    EXPECT_EQ(contacts.OverlapPoint({0.5f, 0.5f}, 1u << 3), nullptr);
    EXPECT_EQ(contacts.OverlapPoint({1.5f, 0.5f}, 1u << 8), nullptr) << "outside the box";
    canvas.SetEnabled(false);
    EXPECT_EQ(contacts.OverlapPoint({0.5f, 0.5f}, 1u << 8), nullptr);
    // With a 32-bit unsigned, 1u << 40 is undefined, so no mask could be written for an object
    // that kept layer 40.
    canvas.gameObject().SetLayer(40);
    EXPECT_EQ(canvas.gameObject().layer(), 0) << "out-of-range layers fall back to 0";
}

}  // namespace
}  // namespace carspa
