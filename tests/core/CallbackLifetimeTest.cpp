// Callbacks a component schedules die with it: a tween's completion, a timed sequence and a
// delayed call never run into a component that has been deleted, even when the tween moves
// another object that lives on. Run under AddressSanitizer in CI, where a callback reaching
// freed memory aborts the test.
#include <gtest/gtest.h>

#include <utility>

#include "core/Behaviour.hpp"
#include "core/ComponentWeak.hpp"
#include "core/GameObject.hpp"
#include "core/OwnedCallback.hpp"
#include "core/Transform.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"

namespace carspa {
namespace {

int gCallbacksRun = 0;

// Writes into its own members from every callback, so a call after deletion is a write
// into freed memory.
struct Scheduler : Behaviour {
    int done = 0;
    void Finish() {
        ++done;
        ++gCallbacksRun;
    }
    void MoveOther(Transform& other) {
        world().Tweens().LocalMoveX(other, 5, 1).OnComplete(*this, [this] { Finish(); });
    }
    Routine WaitThenFinish() {
        co_await WaitForSeconds{1};
        Finish();
    }
    static void reflect(TypeBuilder<Scheduler>& t) {
        t.Base<Behaviour>().Method("Finish", &Scheduler::Finish);
    }
};

class CallbackLifetimeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gCallbacksRun = 0;
        TypeRegistry::Global().Add<Scheduler>("Scheduler");
    }
    World world;
    GameObject& other = world.CreateObject("Other");
    GameObject& holder = world.CreateObject("Holder");
    Scheduler& scheduler = holder.AddComponent<Scheduler>();
};

enum class Pending { Tween, Sequence, DelayedCall };

TEST_F(CallbackLifetimeTest, DestroyingTheComponentCancelsWhatItScheduledWhileItsObjectsLiveOn) {
    for (Pending pending : {Pending::Tween, Pending::Sequence, Pending::DelayedCall}) {
        SCOPED_TRACE(static_cast<int>(pending));
        World w;
        GameObject& moved = w.CreateObject("Moved");
        GameObject& owner = w.CreateObject("Owner");
        Scheduler& s = owner.AddComponent<Scheduler>();
        switch (pending) {
            case Pending::Tween:
                s.MoveOther(moved.transform());
                break;
            case Pending::Sequence:
                s.StartCoroutine(s.WaitThenFinish());
                break;
            case Pending::DelayedCall:
                s.Invoke("Finish", 1);
                break;
        }
        w.Advance(0.5f);
        w.Destroy(s);  // only the component: both objects stay
        w.Advance(1.0f);
        EXPECT_EQ(gCallbacksRun, 0);
        EXPECT_EQ(owner.GetComponent<Scheduler>(), nullptr);
        if (pending == Pending::Tween) {
            EXPECT_FLOAT_EQ(moved.transform().LocalPosition().x, 5) << "the tween itself ran on";
        }
    }
}

TEST_F(CallbackLifetimeTest, ALivingOwnerGetsEveryCallback) {
    scheduler.MoveOther(other.transform());
    scheduler.StartCoroutine(scheduler.WaitThenFinish());
    scheduler.Invoke("Finish", 1);
    world.Advance(1.5f);
    EXPECT_EQ(scheduler.done, 3);
}

TEST_F(CallbackLifetimeTest, AStoredCallbackAndAWeakReferenceGoQuietWhenTheirComponentIsDeleted) {
    // A service keeping a reward for its requester, as an ad would.
    int granted = 0;
    OwnedCallback<void(int)> reward(scheduler, [&granted](int coins) { granted += coins; });
    ComponentWeak<Scheduler> weak(scheduler);
    EXPECT_TRUE(reward(10));
    EXPECT_EQ(weak.Get(), &scheduler);
    OwnedCallback<void(int)> copy = reward;
    world.Destroy(holder);
    EXPECT_EQ(weak.Get(), &scheduler) << "still there until the end of the frame";
    world.Step(1.0f / 60);
    EXPECT_EQ(weak.Get(), nullptr);
    EXPECT_FALSE(weak);
    EXPECT_FALSE(reward(10));
    EXPECT_FALSE(copy.Live());
    EXPECT_EQ(granted, 10);
    // Run once and let go, for one-shot answers.
    Scheduler& next = other.AddComponent<Scheduler>();
    OwnedCallback<void(int)> once(next, [&granted](int coins) { granted += coins; });
    EXPECT_TRUE(std::exchange(once, {})(5));
    EXPECT_FALSE(once(5));
    EXPECT_EQ(granted, 15);
    EXPECT_FALSE(OwnedCallback<void()>{}()) << "an empty callback runs nothing";
}

}  // namespace
}  // namespace carspa
