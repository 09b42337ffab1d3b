// Waits that follow one another (a sequence's wait, a delayed call, a tween, another wait) keep
// exact game time at any frame step: each link starts when the one before was due, not at the
// frame that noticed it, so the chain ends on the first frame at or after the sum of its links.
#include <gtest/gtest.h>

#include <string>

#include "core/Behaviour.hpp"
#include "core/GameObject.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"

namespace carspa {
namespace {

struct Chain : Behaviour {
    float value = 0;
    double endedAt = -1;       // the time the last link stands at
    double endedInFrame = -1;  // the frame that ran it
    Routine First() {
        co_await WaitForSeconds{0.35f};
        Invoke("Second", 0.27f);
    }
    void Second() {
        world()
            .Tweens()
            .FloatTo(
                this, [this] { return value; }, [this](float v) { value = v; }, 1, 0.31f)
            .OnComplete(*this, [this] { StartCoroutine(Last()); });
    }
    Routine Last() {
        co_await WaitForSeconds{0.23f};
        endedAt = world().time().eventTime;
        endedInFrame = world().time().time;
    }
    static void reflect(TypeBuilder<Chain>& t) {
        t.Base<Behaviour>().Method("Second", &Chain::Second);
    }
};

TEST(TimedChainTest, AChainOfWaitsEndsOnTheFirstFrameAfterTheSumOfItsLinks) {
    TypeRegistry::Global().Add<Chain>("TimedChainTest.Chain");
    constexpr double kSum = 0.35 + 0.27 + 0.31 + 0.23;
    for (int fps : {30, 50, 60, 144}) {
        World world;
        Chain& chain = world.CreateObject("Chain").AddComponent<Chain>();
        chain.StartCoroutine(chain.First());
        const float dt = 1.0f / static_cast<float>(fps);
        for (int i = 0; i < 3 * fps && chain.endedAt < 0; ++i) world.Step(dt);
        ASSERT_GE(chain.endedAt, 0) << fps << " fps";
        EXPECT_NEAR(chain.endedAt, kSum, 1e-4) << fps << " fps: the links' own times add up";
        // Losing the overshoot at each of the four links would end up to four frames late.
        EXPECT_GE(chain.endedInFrame, kSum - 1e-4) << fps << " fps";
        EXPECT_LT(chain.endedInFrame, kSum + dt) << fps << " fps";
        EXPECT_FLOAT_EQ(chain.value, 1);
    }
}

struct Race : Behaviour {
    std::string order;
    Routine Wait() {
        co_await WaitForSeconds{0.5f};
        order += "sequence ";
    }
    void Call() { order += "call "; }
    static void reflect(TypeBuilder<Race>& t) { t.Base<Behaviour>().Method("Call", &Race::Call); }
};

TEST(TimedChainTest, WithinAFrameSequencesAndDelayedCallsRunInTheOrderTheyWereDue) {
    TypeRegistry::Global().Add<Race>("TimedChainTest.Race");
    World world;
    Race& race = world.CreateObject("Race").AddComponent<Race>();
    race.Invoke("Call", 0.45f);
    race.StartCoroutine(race.Wait());
    race.Invoke("Call", 0.55f);
    world.Step(0.6f);  // one long frame (clamped to 1/3 s) ...
    world.Step(0.3f);  // ... then one that covers all three
    EXPECT_EQ(race.order, "call sequence call ");
}

}  // namespace
}  // namespace carspa
