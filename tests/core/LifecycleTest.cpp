/*
 * Checks when a World calls the hooks of a behaviour, and what happens to its coroutines, delayed
 * calls and event listeners as objects are switched off, destroyed or carried across scene loads.
 * A Probe component writes its hooks to the shared gLog, and the tests compare that log after
 * driving time with Step (one frame) or Advance (a span). Destruction and scene loads take effect
 * at the end of a frame, so those tests step once before they look. The last test stands apart and
 * checks transform arithmetic under a turned, scaled parent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Behaviour.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/SceneEvent.hpp"
#include "core/World.hpp"

namespace carspa {
namespace {

// Shared by all probes and outlives each test's World, so SetUp has to clear it before a test
// compares whole logs.
std::vector<std::string> gLog;

struct Probe : Behaviour {
    std::string id = "p";
    int hits = 0;
    void Awake() override { gLog.push_back(id + ".Awake"); }
    void OnEnable() override { gLog.push_back(id + ".OnEnable"); }
    void Start() override { gLog.push_back(id + ".Start"); }
    // Counted but not logged: an entry per frame would break the exact log comparisons.
    void Update() override { ++updates; }
    void OnDisable() override { gLog.push_back(id + ".OnDisable"); }
    void OnDestroy() override { gLog.push_back(id + ".OnDestroy"); }
    void Hit() {
        ++hits;
        gLog.push_back(id + ".Hit");
    }
    void Add(int n) { hits += n; }
    // Counts first and waits afterwards, so it ticks at 0, 0.5, 1.0 seconds and so on. It never
    // finishes by itself; only something outside can stop it.
    Routine Ticker() {
        for (;;) {
            ++ticks;
            co_await WaitForSeconds{0.5f};
        }
    }
    int updates = 0;
    int ticks = 0;
    // Invoke and SceneEvent find methods by these strings, so a method left out here can't be
    // called by name even though it exists in C++.
    static void reflect(TypeBuilder<Probe>& t) {
        t.Base<Behaviour>()
            .Field("id", &Probe::id)
            .Method("Hit", &Probe::Hit)
            .Method("Add", &Probe::Add);
    }
};

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gLog.clear();
        TypeRegistry::Global().Add<Probe>("Probe");
    }
    World world;
};

TEST_F(LifecycleTest, AwakeOnceEnableEachTimeStartBeforeFirstUpdate) {
    GameObject& go = world.CreateObject("A");
    Probe& p = go.AddComponent<Probe>();
    // In a live scene AddComponent has already run Awake and OnEnable by the time it returns;
    // Start waits for the next Step.
    EXPECT_EQ(gLog, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    world.Step(1 / 60.f);
    EXPECT_EQ(gLog.back(), "p.Start");
    EXPECT_EQ(p.updates, 1);
    // Switching off and on again calls OnDisable and OnEnable at once, but the next frame brings
    // no second Awake or Start.
    go.SetActive(false);
    go.SetActive(true);
    world.Step(1 / 60.f);
    EXPECT_EQ(gLog, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.OnDisable",
                                              "p.OnEnable"}));
    EXPECT_EQ(p.updates, 2);
    world.Destroy(go);
    EXPECT_NE(world.Find("A"), nullptr) << "destroy waits for the end of the frame";
    world.Step(1 / 60.f);
    EXPECT_EQ(world.Find("A"), nullptr);
    EXPECT_EQ(gLog.back(), "p.OnDestroy");
}

TEST_F(LifecycleTest, DisabledBehaviourStillAwakesButNeitherEnablesNorStarts) {
    GameObject& go = world.CreateStaged("A");
    Probe& p = go.AddComponent<Probe>();
    p.SetEnabled(false);
    EXPECT_TRUE(gLog.empty()) << "nothing wakes outside a live scene";
    // A null parent puts the staged object into the live scene, which is when Awake runs. OnEnable
    // and Start are held back until the behaviour is enabled.
    go.SetParent(nullptr);
    world.Step(1 / 60.f);
    EXPECT_EQ(gLog, (std::vector<std::string>{"p.Awake"}));
    p.SetEnabled(true);
    world.Step(1 / 60.f);
    EXPECT_EQ(gLog, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start"}));
}

TEST_F(LifecycleTest, InactiveParentKeepsChildAsleepUntilActivated) {
    GameObject& parent = world.CreateObject("Level");
    parent.SetActive(false);
    GameObject& child = parent.CreateChild("Car");
    child.AddComponent<Probe>();
    EXPECT_TRUE(gLog.empty());
    // activeInHierarchy takes the parents into account, while activeSelf is the child's own switch
    // and stays true. Activating the parent is therefore enough to wake the child.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    parent.SetActive(true);
    EXPECT_EQ(gLog, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    EXPECT_EQ(world.Find("/Level/Car"), &child);
    EXPECT_EQ(child.Path(), "/Level/Car");
}

TEST_F(LifecycleTest, SequencesEndOnDeactivationNotOnDisable) {
    GameObject& go = world.CreateObject("A");
    Probe& p = go.AddComponent<Probe>();
    p.StartCoroutine(p.Ticker());
    EXPECT_EQ(p.ticks, 1) << "the first step runs at once";
    // One second holds two waits of 0.5, so the count goes from 1 to 3, and from 3 to 5 in the
    // next second.
    world.Advance(1.0f);
    EXPECT_EQ(p.ticks, 3);
    p.SetEnabled(false);
    world.Advance(1.0f);
    EXPECT_EQ(p.ticks, 5) << "disabling the behaviour does not stop its sequences";
    go.SetActive(false);
    world.Advance(1.0f);
    EXPECT_EQ(p.ticks, 5);
    go.SetActive(true);
    world.Advance(1.0f);
    EXPECT_EQ(p.ticks, 5) << "a stopped sequence does not come back";
}

TEST_F(LifecycleTest, DelayedCallsByNameSurviveDeactivationNotDestruction) {
    GameObject& go = world.CreateObject("A");
    Probe& p = go.AddComponent<Probe>();
    p.Invoke("Hit", 1.0f);
    go.SetActive(false);
    // Stops just short of the one-second delay; the next 0.1 s passes it. The call arrives
    // although the object is still inactive.
    world.Advance(0.95f);
    EXPECT_EQ(p.hits, 0);
    world.Advance(0.1f);
    EXPECT_EQ(p.hits, 1);

    p.Invoke("Hit", 1.0f);
    EXPECT_TRUE(p.IsInvoking("Hit"));
    world.Destroy(go);
    world.Advance(2.0f);
    // Counts log entries instead of reading p.hits, because p is destroyed along with its object.
    // The single entry is from the first Invoke.
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "p.Hit"), 1);
}

TEST_F(LifecycleTest, UnknownDelayedCallIsAnErrorNamingIt) {
    LogCapture log;
    GameObject& go = world.CreateObject("Panel");
    Probe& p = go.AddComponent<Probe>();
    p.Invoke("OpenClaimTol", 0.5f);
    // The error comes from Invoke itself, before any time passes, and gives both the method name
    // and the object's path. Nothing is left pending.
    EXPECT_TRUE(log.Contains("OpenClaimTol")) << log.Text();
    EXPECT_TRUE(log.Contains("/Panel")) << log.Text();
    EXPECT_FALSE(p.IsInvoking("OpenClaimTol"));
}

TEST_F(LifecycleTest, SceneEventRunsListenersInOrderPastAFailure) {
    LogCapture log;
    GameObject& a = world.CreateObject("A");
    Probe& p = a.AddComponent<Probe>();
    GameObject& b = world.CreateObject("B");
    SceneEvent ev;
    ev.listeners.push_back(SceneEventListener::Calling(p, "Hit"));
    // No method has this name, so this listener fails in the middle of the list, and the two after
    // it show that the run goes on.
    ev.listeners.push_back(SceneEventListener::Calling(a, "Nope"));
    // The target is the GameObject, yet Add belongs to its Probe: the lookup reaches the object's
    // components as well as its own methods such as SetActive.
    ev.listeners.push_back(SceneEventListener::Calling(a, "Add", MethodArg::Int(5)));
    ev.listeners.push_back(SceneEventListener::Calling(b, "SetActive", MethodArg::Bool(false)));
    ev.Invoke();
    // One from Hit plus five from Add.
    EXPECT_EQ(p.hits, 6);
    EXPECT_FALSE(b.activeSelf());
    EXPECT_TRUE(log.Contains("Nope"));
    // Check returns an empty string for a listener that can be called and a message for one that
    // can't.
    EXPECT_NE(SceneEvent::Check(ev.listeners[1]), "");
    EXPECT_EQ(SceneEvent::Check(ev.listeners[2]), "");
}

TEST_F(LifecycleTest, PersistentObjectsSurviveSceneLoads) {
    int built = 0;
    // The object is named after the index, so finding "Scene2" later proves that the builder ran
    // with the index given to LoadScene.
    world.SetSceneBuilder([&](World& w, int index) {
        ++built;
        w.CreateObject("Scene" + std::to_string(index));
    });
    GameObject& keep = world.CreateObject("SaveSystem");
    world.DontDestroyOnLoad(keep);
    // Carries a Probe so that its removal by the load shows up in the log as the final OnDestroy.
    world.CreateObject("Old").AddComponent<Probe>();
    world.LoadScene(2);
    EXPECT_NE(world.Find("Old"), nullptr) << "the load waits for the end of the frame";
    world.Step(1 / 60.f);
    EXPECT_EQ(world.ActiveSceneIndex(), 2);
    EXPECT_EQ(world.Find("Old"), nullptr);
    EXPECT_NE(world.Find("Scene2"), nullptr);
    EXPECT_EQ(world.Find("SaveSystem"), &keep);
    EXPECT_TRUE(keep.IsPersistent());
    EXPECT_EQ(gLog.back(), "p.OnDestroy");
}

TEST(TransformTest, WorldPlacementRoundTrips) {
    World world;
    GameObject& parent = world.CreateObject("P");
    parent.transform().SetLocalPosition({2, 1, 0});
    parent.transform().SetLocalEulerAngles({0, 0, 90});
    parent.transform().SetLocalScale({2, 2, 1});
    GameObject& child = parent.CreateChild("C");
    child.transform().SetLocalPosition({1, 0, 0});
    // The child's (1, 0) is scaled to (2, 0), turned 90 degrees to (0, 2), then moved by (2, 1) to
    // give (2, 3).
    Vec3 w = child.transform().Position();
    EXPECT_NEAR(w.x, 2, 1e-5);
    EXPECT_NEAR(w.y, 3, 1e-5);
    child.transform().SetPosition({0, 0, 0});
    // Going back reverses those steps: (0, 0) less (2, 1) is (-2, -1), turned back it is (-1, 2),
    // and halved it is (-0.5, 1).
    Vec3 back = parent.transform().InverseTransformPoint({0, 0, 0});
    EXPECT_NEAR(child.transform().LocalPosition().x, back.x, 1e-5);
    EXPECT_NEAR(child.transform().Position().x, 0, 1e-5);
    EXPECT_NEAR(child.transform().EulerAngles().z, 90, 1e-5);
    // The second argument keeps the world placement, so what the parent supplied moves into the
    // child's local values: position 0 and scale 2.
    child.SetParent(nullptr, true);
    EXPECT_NEAR(child.transform().LocalPosition().y, 0, 1e-5);
    EXPECT_NEAR(child.transform().LocalScale().x, 2, 1e-5);
}

}  // namespace
}  // namespace carspa
