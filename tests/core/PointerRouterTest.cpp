#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/Behaviour.hpp"
#include "core/BoxCollider2D.hpp"
#include "core/Camera.hpp"
#include "core/CircleCollider2D.hpp"
#include "core/ContactSystem.hpp"
#include "core/GameObject.hpp"
#include "core/PointerRouter.hpp"
#include "core/World.hpp"

namespace carspa {
namespace {

using Log = std::vector<std::string>;

struct MouseRecorder : Behaviour {
    Log* log = nullptr;
    std::function<void()> onDown;
    void OnMouseDown() override {
        log->push_back(gameObject().name() + " down");
        if (onDown) onDown();
    }
    void OnMouseDrag() override { log->push_back(gameObject().name() + " drag"); }
    void OnMouseUp() override { log->push_back(gameObject().name() + " up"); }
};

// Takes presses in the top 200 pixels of the screen, like a button bar.
struct FakeUi : IUiPointerHandler {
    Log* log = nullptr;
    bool PointerDown(Vec2 s) override {
        log->push_back("ui offered " + std::to_string(static_cast<int>(s.y)));
        if (s.y >= 200) return false;
        log->push_back("ui down");
        return true;
    }
    void PointerDrag(Vec2) override { log->push_back("ui drag"); }
    void PointerUp(Vec2) override { log->push_back("ui up"); }
};

class PointerRouterTest : public ::testing::Test {
  public:  // the top-most cases build through the fixture
    void SetUp() override {
        // 1000 x 2000 pixels, size 5: the view is x -2.5..2.5, y -5..5, 200 pixels a unit.
        world.screenSize = {1000, 2000};
        GameObject& cam = world.CreateObject("Main Camera");
        cam.transform().SetLocalPosition({0, 0, -10});
        camera = &cam.AddComponent<Camera>();
    }
    static Vec2 Screen(Vec2 w) { return {500 + w.x * 200, 1000 - w.y * 200}; }

    BoxCollider2D& Make(const std::string& name, Vec3 at, GameObject* parent = nullptr) {
        GameObject& g = world.CreateObject(name, parent);
        g.transform().SetLocalPosition(at);
        g.AddComponent<MouseRecorder>().log = &log;
        return g.AddComponent<BoxCollider2D>();
    }
    void Frame(bool down, bool held, bool up, Vec2 worldPoint) {
        world.Step(1 / 60.0f, PointerState{down, held, up, Screen(worldPoint)});
    }
    void Down(Vec2 w) { Frame(true, true, false, w); }
    void Hold(Vec2 w) { Frame(false, true, false, w); }
    void Up(Vec2 w) { Frame(false, false, true, w); }
    Log Take() { return std::exchange(log, {}); }
    void ClearAllButCamera() {
        GameObject& root = world.SceneRoot();
        for (size_t i = 0; i < root.ChildCount(); ++i)
            if (&root.Child(i) != &camera->gameObject()) world.Destroy(root.Child(i));
        world.Step(1 / 60.0f);
        log.clear();
    }

    World world;
    Camera* camera = nullptr;
    Log log;
};

TEST_F(PointerRouterTest, PressDragsEveryHeldFrameEvenOffTheColliderAndReleasesAnywhere) {
    Make("Sponge", {1, 1, 0});
    Down({1.2f, 0.8f});
    EXPECT_EQ(Take(), (Log{"Sponge down"})) << "the press frame delivers only the press";
    Hold({1.2f, 0.8f});  // not moving still drags
    Hold({-2, -4});      // far off the collider
    Hold({-2, -4});
    EXPECT_EQ(Take(), (Log{"Sponge drag", "Sponge drag", "Sponge drag"}));
    Up({-2, -4});
    EXPECT_EQ(Take(), (Log{"Sponge up"}));
    Hold({1, 1});  // held again without a new press: nothing
    Up({1, 1});
    EXPECT_TRUE(Take().empty());

    Frame(true, false, true, {1, 1});  // press and release inside one frame
    EXPECT_EQ(Take(), (Log{"Sponge down", "Sponge up"}));

    Down({0, -3});  // on nothing: dragging onto the tool later does not pick it up
    Hold({1, 1});
    Up({1, 1});
    EXPECT_TRUE(Take().empty());
}

TEST_F(PointerRouterTest, UiIsOfferedThePressFirst) {
    FakeUi ui;
    ui.log = &log;
    world.Pointer().SetUiHandler(&ui);
    Make("Tool", {0, 4.5f, 0});  // under the button bar: screen y 100
    Down({0, 4.5f});
    Hold({0, 0});
    Up({0, 0});
    EXPECT_EQ(Take(), (Log{"ui offered 100", "ui down", "ui drag", "ui up"}));

    Make("Car", {0, -1, 0});
    Down({0, -1});
    Hold({0, 4.5f});  // dragging over the bar leaves the press with the car
    Up({0, 4.5f});
    EXPECT_EQ(Take(), (Log{"ui offered 1200", "Car down", "Car drag", "Car up"}));

    // Taking the UI away mid-press drops its press without further calls.
    Down({0, 4.5f});
    world.Pointer().SetUiHandler(nullptr);
    Hold({0, 4.5f});
    Up({0, 4.5f});
    EXPECT_EQ(Take(), (Log{"ui offered 100", "ui down"}));
}

TEST_F(PointerRouterTest, DisabledOrInactiveCollidersCannotBeHit) {
    auto& top = Make("Top", {0, 0, -1});
    auto& below = Make("Below", {0, 0, 0});
    top.SetEnabled(false);
    EXPECT_EQ(world.Pointer().HitTest(Screen({0, 0})), &below);
    top.SetEnabled(true);
    top.gameObject().SetActive(false);
    EXPECT_EQ(world.Pointer().HitTest(Screen({0, 0})), &below);
    below.size = {0, 0};  // a reset collider
    EXPECT_EQ(world.Pointer().HitTest(Screen({0, 0})), nullptr);
    Down({0, 0});
    Up({0, 0});
    EXPECT_TRUE(Take().empty());
}

TEST_F(PointerRouterTest, TopMostIsNearestTheCameraThenLaterInTheTree) {
    struct Case {
        const char* name;
        // Builds the candidates and returns the name of the one that should win.
        std::function<std::string(PointerRouterTest&)> build;
    };
    const Case cases[] = {
        {"smaller z wins over order",
         [](PointerRouterTest& t) {
             t.Make("Near", {0, 0, -2});
             t.Make("Far", {0, 0, 1});
             return std::string("Near");
         }},
        {"equal z: the later sibling",
         [](PointerRouterTest& t) {
             t.Make("First", {0, 0, 0});
             t.Make("Second", {0, 0, 0});
             return std::string("Second");
         }},
        {"equal z: a child over its parent",
         [](PointerRouterTest& t) {
             auto& car = t.Make("Car", {0, 0, 0});
             GameObject& later = t.world.CreateObject("Later");
             later.transform().SetLocalPosition({5, 0, 0});  // far away, only to be later
             t.Make("Door", {0, 0, 0}, &car.gameObject());
             return std::string("Door");
         }},
        {"equal z: deeper in a later branch",
         [](PointerRouterTest& t) {
             GameObject& a = t.world.CreateObject("A");
             GameObject& b = t.world.CreateObject("B");
             t.Make("InB", {0, 0, 0}, &b);
             t.Make("InA", {0, 0, 0}, &a);
             return std::string("InB");
         }},
        {"the z of the world position counts",
         [](PointerRouterTest& t) {
             GameObject& raised = t.world.CreateObject("Raised");
             raised.transform().SetLocalPosition({0, 0, -3});
             t.Make("InRaised", {0, 0, 1}, &raised);  // world z -2
             t.Make("Flat", {0, 0, -1});
             return std::string("InRaised");
         }},
    };
    for (const Case& c : cases) {
        ClearAllButCamera();
        std::string want = c.build(*this);
        Collider2D* hit = world.Pointer().HitTest(Screen({0, 0}));
        ASSERT_NE(hit, nullptr) << c.name;
        EXPECT_EQ(hit->gameObject().name(), want) << c.name;
        Down({0, 0});
        Up({0, 0});
        EXPECT_EQ(Take(), (Log{want + " down", want + " up"})) << c.name;
    }
}

TEST_F(PointerRouterTest, PressBelongsToTheObjectNotItsCollider) {
    // A tool whose collider is switched off mid-press (it is being sent home) is still let go.
    auto& tool = Make("Tool", {0, 0, 0});
    Down({0, 0});
    tool.SetEnabled(false);
    Hold({1, 1});
    Up({1, 1});
    EXPECT_EQ(Take(), (Log{"Tool down", "Tool drag", "Tool up"}));
    tool.SetEnabled(true);

    // Deactivated mid-press: the press ends quietly, also after it is active again.
    Down({0, 0});
    tool.gameObject().SetActive(false);
    Hold({0, 0});
    tool.gameObject().SetActive(true);
    Hold({0, 0});
    Up({0, 0});
    EXPECT_EQ(Take(), (Log{"Tool down"}));

    // Destroyed by its own press handler: quiet, and nothing dangles.
    tool.gameObject().GetComponent<MouseRecorder>()->onDown = [&] {
        world.Destroy(tool.gameObject());
    };
    Down({0, 0});
    Hold({0, 0});
    Up({0, 0});
    EXPECT_EQ(Take(), (Log{"Tool down"}));
    EXPECT_EQ(world.Pointer().PressedObject(), nullptr);
}

TEST_F(PointerRouterTest, DisabledBehavioursStillHearThePressAndNoCameraMeansNoHit) {
    auto& tool = Make("Tool", {0, 0, 0});
    tool.gameObject().GetComponent<MouseRecorder>()->SetEnabled(false);
    Down({0, 0});
    Up({0, 0});
    EXPECT_EQ(Take(), (Log{"Tool down", "Tool up"}));

    camera->SetEnabled(false);
    EXPECT_EQ(world.mainCamera, nullptr);
    Down({0, 0});
    Up({0, 0});
    EXPECT_TRUE(Take().empty());
}

// A press made between frames reaches the game with the next frame, stamped with its moment:
// what it starts counts from then, never from a time outside the frame it arrived in.
TEST_F(PointerRouterTest, APressStartsWhatItStartsAtItsOwnMoment) {
    auto& tool = Make("Tool", {0, 0, 0});
    double startedAt = -1;
    tool.gameObject().GetComponent<MouseRecorder>()->onDown = [&] {
        startedAt = world.time().eventTime;
    };
    for (int i = 0; i < 10; ++i) world.Step(0.1f);
    struct Case {
        const char* what;
        bool stamped;
        double offset;    // of the stamp from the frame's start
        double expected;  // of what the press started
    } cases[] = {{"no stamp: the frame's start", false, 0, 0},
                 {"between frames", true, -0.03, -0.03},
                 {"from the future: the frame's start", true, 5, 0},
                 {"long ago: one clamped frame back", true, -1, -1.0 / 3.0}};
    for (const Case& c : cases) {
        const double frameStart = world.time().time;
        PointerState press{true, true, false, Screen({0, 0})};
        if (c.stamped) press.at = frameStart + c.offset;
        world.Step(0.1f, press);
        EXPECT_NEAR(startedAt, frameStart + c.expected, 1e-5) << c.what;
        Up({0, 0});
        Take();
    }
}

struct Dragger : Behaviour {
    void OnMouseDrag() override {
        const Vec2 s = world().pointer().position;
        transform().SetPosition({(s.x - 500) / 200, (1000 - s.y) / 200, 0});
    }
};

struct EnterClock : Behaviour {
    double enteredAt = -1;
    void OnTriggerEnter2D(Collider2D&) override { enteredAt = world().time().eventTime; }
};

// Contact steps within a long frame see the held object where it was at each step's time, so
// a fast stroke at a low frame rate still meets what it crossed.
TEST_F(PointerRouterTest, ContactStepsSeeTheHeldObjectMoveThroughTheFrame) {
    auto& tool = Make("Tool", {0, 0, 0});
    tool.size = {0.5f, 0.5f};
    tool.isTrigger = true;
    tool.gameObject().AddComponent<Dragger>();
    GameObject& target = world.CreateObject("Target");
    target.transform().SetLocalPosition({1, 0, 0});
    target.AddComponent<BoxCollider2D>().size = {0.5f, 0.5f};
    EnterClock& clock = target.AddComponent<EnterClock>();

    world.Step(0.1f, PointerState{true, true, false, Screen({0, 0})});
    // One 0.1 s frame carries the finger from x 0 to 2: steps at 0.12 .. 0.2 see the tool at
    // 0.4, 0.8, 1.2, 1.6, 2; it meets the target (x 1, both half a unit wide) from 0.14 s.
    world.Step(0.1f, PointerState{false, true, false, Screen({2, 0})});
    EXPECT_NEAR(clock.enteredAt, 0.14, 1e-4);
    EXPECT_FLOAT_EQ(tool.transform().Position().x, 2);
    const BoxCollider2D* body = target.GetComponent<BoxCollider2D>();
    EXPECT_FALSE(world.Contacts().IsTouching(tool, *body));
    // The touch has ended by the frame's end, and is still told when it began.
    EXPECT_NEAR(world.Contacts().TouchBeganAt(body, &tool), 0.14, 1e-4);
}

// Under a scaled, turned parent the held object's world position comes back through its
// local one with different last bits. The contact steps inside the frame must still give it
// back to where the finger put it by the frame's end, not leave it where the last step saw it.
TEST_F(PointerRouterTest, TheHeldObjectEndsTheFrameWhereTheFingerPutIt) {
    GameObject& rig = world.CreateObject("Rig");
    rig.transform().SetLocalPosition({0.13f, -0.07f, 0});
    rig.transform().SetLocalScale({0.37f, 0.37f, 1});
    rig.transform().SetLocalEulerAngles({0, 0, 23});
    auto& tool = Make("Tool", {0, 0, 0}, &rig);
    tool.size = {0.5f, 0.5f};
    tool.isTrigger = true;
    tool.gameObject().AddComponent<Dragger>();
    world.Step(0.05f, PointerState{true, true, false, Screen({0.13f, -0.07f})});
    ASSERT_EQ(world.Pointer().PressedObject(), &tool.gameObject());
    // 0.05 s frames against 0.02 s contact steps: most frames end between steps.
    for (int i = 1; i <= 20; ++i) {
        const Vec2 finger{0.07f * static_cast<float>(i), 0.031f * static_cast<float>(i)};
        world.Step(0.05f, PointerState{false, true, false, Screen(finger)});
        const Vec3 at = tool.transform().Position();
        ASSERT_NEAR(at.x, finger.x, 1e-4) << "frame " << i;
        ASSERT_NEAR(at.y, finger.y, 1e-4) << "frame " << i;
    }
}

}  // namespace
}  // namespace carspa
