/*
 * Drives tweens through the frames of a World and checks the values they write, when they complete
 * and when they stop. The ease curves are checked first, as plain functions, and later
 * expectations use them to work out values in mid-flight. The fixture gives each test a fresh
 * world and one component to own its callbacks. A test makes a tween, sets it up through the
 * returned handle, moves time on with Step or Advance, and then reads the target. Nothing moves
 * between steps, so the settings chained after creation are in place before the first update.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/Component.hpp"
#include "core/Ease.hpp"
#include "core/GameObject.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"

namespace carspa {
namespace {

// The step for tests that count frames by hand: 30 of them make 0.5 s, 18 make 0.3 s.
constexpr float kFrame = 1.0f / 60.0f;

// --- eases -----------------------------------------------------------------------------------

struct EaseCase {
    Ease ease;
    // The expected curve values at t = 0.25 and t = 0.5. OutQuad, for example, is 1 - (1 - t)^2,
    // so a quarter of the way in it stands at 1 - 0.5625 = 0.4375.
    float quarter, half;
};

class EaseCurve : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseCurve, StartsAtZeroEndsAtOneAndBendsAsNamed) {
    const EaseCase c = GetParam();
    EXPECT_FLOAT_EQ(Evaluate(c.ease, 0), 0);
    // A tolerance is needed at the end: at t = 1 the back curve is left with (s + 1) - s, which
    // float rounding may put slightly off 1. At t = 0 the result is compared as an ordinary float
    // match.
    EXPECT_NEAR(Evaluate(c.ease, 1), 1, 1e-6);
    EXPECT_NEAR(Evaluate(c.ease, 0.25f), c.quarter, 1e-5);
    EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.half, 1e-5);
    // Outside 0..1 the curve holds its end values.
    EXPECT_FLOAT_EQ(Evaluate(c.ease, -1), 0);
    EXPECT_NEAR(Evaluate(c.ease, 2), 1, 1e-6);
}

// The back curves: t^2 ((s+1) t - s) and its mirror, s = 1.70158.
INSTANTIATE_TEST_SUITE_P(Tweens, EaseCurve,
                         ::testing::Values(EaseCase{Ease::Linear, 0.25f, 0.5f},
                                           EaseCase{Ease::InQuad, 0.0625f, 0.25f},
                                           EaseCase{Ease::OutQuad, 0.4375f, 0.75f},
                                           EaseCase{Ease::InOutQuad, 0.125f, 0.5f},
                                           EaseCase{Ease::InBack, -0.0641365f, -0.0876975f},
                                           EaseCase{Ease::OutBack, 0.8174097f, 1.0876975f}));

// --- fixture ---------------------------------------------------------------------------------

class TweenTest : public ::testing::Test {
  protected:
    TweenManager& tweens() { return world.Tweens(); }
    Transform& NewNode(const char* name = "Node", Vec3 at = {}) {
        Transform& t = world.CreateObject(name).transform();
        t.SetLocalPosition(at);
        return t;
    }
    /// A FloatTo on `value`, keyed on its address.
    Tween FloatOn(float& value, float end, float duration) {
        // Both lambdas hold a reference to the float, so it must outlive every step taken while
        // the tween runs. The address is also the key by which tests find or kill the tween.
        return tweens().FloatTo(
            &value, [&value] { return value; }, [&value](float v) { value = v; }, end, duration);
    }
    // Declared before owner, because members are initialised in order of declaration and owner is
    // created inside this world.
    World world;
    /// Owns the completion callbacks of the tests.
    Component& owner = world.CreateObject("Owner").AddComponent<Component>();
};

TEST_F(TweenTest, OneSecondTweenCompletesOnTheFrameThatReachesOneSecondExactlyOnce) {
    // Float frame times do not sum to exactly 1 s (50 x 0.02f falls just short).
    for (int fps : {60, 50, 30, 144}) {
        World w;
        Transform& t = w.CreateObject("Node").transform();
        const float dt = 1.0f / static_cast<float>(fps);
        std::vector<uint64_t> completedOn;
        // Hides the fixture's owner on purpose: this loop steps its own world w, so the callback's
        // owner has to be an object of w.
        Component& owner = t.gameObject().AddComponent<Component>();
        w.Tweens().LocalMoveX(t, 10, 1).OnComplete(
            owner, [&] { completedOn.push_back(w.time().frameCount); });
        // One frame short of a second: the value must still be below its end and nothing may have
        // completed. The single step after the checks is the one that must finish the tween.
        for (int i = 1; i < fps; ++i) w.Step(dt);
        EXPECT_LT(t.LocalPosition().x, 10) << fps << " fps";
        EXPECT_TRUE(completedOn.empty()) << fps << " fps";
        w.Step(dt);
        EXPECT_EQ(t.LocalPosition().x, 10) << fps << " fps";
        // A second full second of frames gives a repeated completion the chance to show. The
        // vector must then hold one entry, the frame number itself: at 50 fps that is 50, neither
        // 51 nor 50 twice.
        for (int i = 0; i < fps; ++i) w.Step(dt);
        EXPECT_EQ(completedOn, std::vector<uint64_t>{static_cast<uint64_t>(fps)}) << fps << " fps";
        EXPECT_EQ(w.Tweens().ActiveCount(), 0);
    }
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    float v = 0;
    FloatOn(v, 1, 1);
    world.Advance(0.5f);
    // OutQuad gives 0.75 at half time, far enough from the 0.5 of a linear tween for the check to
    // tell them apart.
    EXPECT_NEAR(v, Evaluate(Ease::OutQuad, 0.5f), 1e-4);
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

TEST_F(TweenTest, KillStopsWhereItIsWithoutCompleting) {
    Transform& t = NewNode();
    GameObject& go = t.gameObject();
    bool completed = false;
    Tween move = tweens().LocalMove(t, {10, 10, 0}, 1).OnComplete(owner, [&] { completed = true; });
    tweens().Scale(t, 2.0f, 1);
    world.Advance(0.5f);
    // The position is kept to compare after the kill: a tween still running would use the next
    // second to carry the node on to 10.
    const Vec3 at = t.LocalPosition();
    ASSERT_GT(at.x, 0);
    EXPECT_TRUE(tweens().IsTweening(t));
    EXPECT_TRUE(tweens().IsTweening(go));

    // The count covers both tweens on the node, the move and the scale, although the call names
    // the object and the tweens were made on its transform.
    EXPECT_EQ(tweens().Kill(&go), 2);  // an object stands for its node
    world.Advance(1);
    EXPECT_EQ(t.LocalPosition(), at);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(tweens().IsTweening(t));
    EXPECT_EQ(tweens().ActiveCount(), 0);

    // The handle outlives its tween; calls on it do nothing.
    EXPECT_FALSE(move.IsActive());
    // Each setter returns a handle even when the tween is gone, so a whole chain can be called on
    // a dead one. The second OnComplete must not run either, which the last check of the flag
    // shows.
    move.SetEase(Ease::Linear)
        .SetDelay(1)
        .SetLoops(3)
        .OnComplete(owner, [&] { completed = true; })
        .Kill();
    // A default-made handle, never tied to a tween, takes the same calls.
    Tween().SetEase(Ease::InBack).Kill();
    world.Advance(1);
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, KillByHandleLeavesOtherTweensOnTheTarget) {
    Transform& t = NewNode();
    Tween x = tweens().LocalMoveX(t, 10, 1).SetEase(Ease::Linear);
    tweens().LocalMoveY(t, 10, 1).SetEase(Ease::Linear);
    world.Advance(0.5f);
    x.Kill();
    EXPECT_FALSE(x.IsActive());
    EXPECT_TRUE(tweens().IsTweening(t));
    world.Advance(0.5f);
    // x stays where the linear tween stood at half time, 5 of 10, while y goes on to its end.
    EXPECT_NEAR(t.LocalPosition().x, 5, 1e-3);
    EXPECT_EQ(t.LocalPosition().y, 10);
}

// --- loops -----------------------------------------------------------------------------------

struct LoopCase {
    std::string name;
    LoopType type;
    // How many times the tween runs; -1 repeats without end.
    int loops;
    // The duration is that of one loop, not of the whole tween: three loops of 0.5 s finish at 1.5
    // s.
    float end, duration;
    // Times must ascend, since the test advances by the difference between neighbours.
    std::vector<std::pair<float, float>> checkpoints;  // (seconds since start, value)
    bool completes;
};

// TweenTest is already a gtest Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class TweenLoops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, PassThroughTheExpectedValues) {
    const LoopCase& c = GetParam();
    float v = 0;
    int completions = 0;
    FloatOn(v, c.end, c.duration)
        .SetEase(Ease::Linear)
        .SetLoops(c.loops, c.type)
        .OnComplete(owner, [&] { ++completions; });
    float elapsed = 0;
    for (auto [at, expected] : c.checkpoints) {
        world.Advance(at - elapsed);
        elapsed = at;
        EXPECT_NEAR(v, expected, 1e-3) << "at " << at << " s";
    }
    // Two more seconds let a finite tween show a second completion and an endless one show a false
    // end. The callback belongs to the whole tween, so three loops still count one completion.
    world.Advance(2);
    EXPECT_EQ(completions, c.completes ? 1 : 0);
    EXPECT_EQ(tweens().IsTweening(&v), !c.completes);
}

// A yoyo runs forward on even loops, counted from 0, and backward on odd ones. With 0.5 s loops,
// 10.25 s is 20.5 loops: loop 20 runs forward and is half done, so the value is 0.5. At 60 s, 120
// loops are complete and the value is back at 0.
INSTANTIATE_TEST_SUITE_P(
    Tweens, TweenLoops,
    ::testing::Values(
        // Three loops of -100 degrees: -300 in 1.5 s, like the car's wheels.
        LoopCase{"Incremental",
                 LoopType::Incremental,
                 3,
                 -100,
                 0.5f,
                 {{0.25f, -50}, {0.5f, -100}, {0.75f, -150}, {1.25f, -250}, {1.5f, -300}},
                 true},
        LoopCase{"EndlessIncremental",
                 LoopType::Incremental,
                 -1,
                 -50,
                 0.3f,
                 {{0.3f, -50}, {3, -500}, {30, -5000}},
                 false},
        // Two yo-yo loops: there and back, ending exactly where it began.
        LoopCase{"Yoyo",
                 LoopType::Yoyo,
                 2,
                 1,
                 0.2f,
                 {{0.1f, 0.5f}, {0.2f, 1}, {0.3f, 0.5f}, {0.4f, 0}},
                 true},
        LoopCase{
            "YoyoOdd", LoopType::Yoyo, 3, 1, 0.2f, {{0.3f, 0.5f}, {0.5f, 0.5f}, {0.6f, 1}}, true},
        LoopCase{"EndlessYoyo",
                 LoopType::Yoyo,
                 -1,
                 1,
                 0.5f,
                 {{0.5f, 1}, {1, 0}, {10.25f, 0.5f}, {10.5f, 1}, {60, 0}, {60.25f, 0.5f}},
                 false},
        LoopCase{
            "Restart", LoopType::Restart, 2, 10, 0.5f, {{0.25f, 5}, {0.75f, 5}, {1, 10}}, true},
        // A frame longer than a loop still counts every loop.
        LoopCase{"ShortLoops", LoopType::Incremental, 4, 1, 0.01f, {{0.1f, 4}}, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(TweenTest, EndlessYoyoPulseKeepsPulsingAfterItsDelay) {
    // The Next button's pulse: 1 -> 0.9 and back for ever, after 1.5 s.
    Transform& t = NewNode();
    tweens()
        .Scale(t, 0.9f, 0.5f)
        .SetEase(Ease::InOutQuad)
        .SetDelay(1.5f)
        .SetLoops(-1, LoopType::Yoyo);
    world.Advance(1.5f);
    // The delay has just run out, so the scale has not moved yet.
    EXPECT_FLOAT_EQ(t.LocalScale().x, 1);
    // Both start at the opposite extreme, so each has to be reached by a sampled frame. The 600
    // frames are 10 s, or ten trips down and back of 1 s each.
    float lowest = 1, highest = 0;
    for (int i = 0; i < 600; ++i) {
        world.Step(kFrame);
        lowest = std::min(lowest, t.LocalScale().x);
        highest = std::max(highest, t.LocalScale().x);
    }
    EXPECT_NEAR(lowest, 0.9f, 1e-3);
    EXPECT_NEAR(highest, 1, 1e-3);
    EXPECT_TRUE(tweens().IsTweening(t));
}

// --- delay and start value ---------------------------------------------------------------------

TEST_F(TweenTest, DelayedTweenStartsFromTheValueWhenTheDelayEnds) {
    Transform& t = NewNode("Holder", {1, 0, 0});
    tweens().LocalMoveX(t, 10, 1).SetEase(Ease::Linear).SetDelay(1);
    world.Advance(0.5f);
    EXPECT_EQ(t.LocalPosition().x, 1);
    t.SetLocalPosition({4, 2, 0});  // moved by something else while it waits
    world.Advance(0.5f);
    EXPECT_NEAR(t.LocalPosition().x, 4, 1e-4);  // it has just begun, from where the node is now
    EXPECT_EQ(t.LocalPosition().y, 2);
    world.Advance(0.5f);
    // Half of the way from 4 to 10. A start value read when the tween was made would have given
    // 5.5, half of the way from 1.
    EXPECT_NEAR(t.LocalPosition().x, 7, 1e-3);
    world.Advance(0.5f);
    EXPECT_EQ(t.LocalPosition(), (Vec3{10, 2, 0}));
}

TEST_F(TweenTest, NewTweenOnABusyValueContinuesFromWhereTheOtherGotTo) {
    // A progress bar: a second fill tween while the first still runs.
    float fill = 0;
    FloatOn(fill, 0.5f, 0.5f);
    world.Advance(0.25f);
    // OutQuad is at 0.75 at half time, so fill is 0.375 here. A second tween that began again from
    // 0 would stand near 0.066 after one frame and fail the lower bound; one that jumped ahead
    // would fail the upper.
    const float before = fill;
    FloatOn(fill, 1, 0.5f);
    world.Step(kFrame);
    EXPECT_GE(fill, before);
    EXPECT_LT(fill, before + 0.1f);
    world.Advance(0.5f);
    EXPECT_EQ(fill, 1);
}

TEST_F(TweenTest, InstantFadeThenFadeInMadeTogetherRunInOrder) {
    // The engine-view fade: alpha to 0 in 0.001 s and to 1 in 1 s, both at once.
    float alpha = 1;
    FloatOn(alpha, 0, 0.001f);
    bool opaque = false;
    FloatOn(alpha, 1, 1).SetEase(Ease::Linear).OnComplete(owner, [&] { opaque = true; });
    world.Step(kFrame);
    // The short fade ends within this frame, and the second tween takes the resulting 0 as its
    // start. It has also used the whole frame: 1/60, not 1/60 less the 0.001 s of the first fade.
    // Had it started from the old alpha of 1, it would have stayed at 1.
    EXPECT_NEAR(alpha, kFrame, 1e-4);
    world.Advance(1 - kFrame);
    EXPECT_EQ(alpha, 1);
    EXPECT_TRUE(opaque);
}

// --- transform kinds -------------------------------------------------------------------------

TEST_F(TweenTest, TransformKindsReachTheirEnds) {
    GameObject& parent = world.CreateObject("Parent");
    parent.transform().SetLocalPosition({1, 1, 0});
    parent.transform().SetLocalScale({2, 2, 1});
    Transform& t = world.CreateObject("Child", &parent).transform();
    Transform& u = NewNode("Other", {0, 0, 5});
    parent.SetActive(false);  // tweens run on inactive objects too

    tweens().Move(t, {5, 7, 0}, 1);
    tweens().LocalRotateZ(t, -100, 1);
    tweens().Scale(t, 0.5f, 1);
    tweens().LocalMoveX(u, 3, 1);
    tweens().LocalMoveY(u, -2, 0.5f);
    tweens().LocalRotate(u, {0, 0, 25.75f}, 1);
    tweens().Scale(u, {2, 3, 1}, 1);
    // The delay keeps this clear of the LocalMoveY on the same node, which is over after 0.5 s. It
    // therefore starts from y = -2 and its end of 4 is the one that remains.
    tweens().MoveY(u, 4, 1).SetDelay(1);
    world.Advance(2);

    // Move aims at a world position. The parent stands at (1, 1) with scale 2, so world x = 5
    // needs a local x of (5 - 1) / 2 = 2.
    EXPECT_NEAR(t.Position().x, 5, 1e-4);
    EXPECT_NEAR(t.Position().y, 7, 1e-4);
    EXPECT_NEAR(t.LocalPosition().x, 2, 1e-4);  // solved through the parent's scale
    // The angle is kept as it was given, at -100, and is not wrapped round to 260.
    EXPECT_EQ(t.LocalEulerAngles(), (Vec3{0, 0, -100}));
    // The single number given to Scale goes to all three axes, z included.
    EXPECT_EQ(t.LocalScale(), (Vec3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(u.LocalPosition(), (Vec3{3, 4, 5}));  // axis tweens leave the other axes alone
    EXPECT_EQ(u.LocalEulerAngles(), (Vec3{0, 0, 25.75f}));
    EXPECT_EQ(u.LocalScale(), (Vec3{2, 3, 1}));
    EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStart) {
    Transform& t = NewNode("N", {2, 0, 0});
    // The 3 is added to the start of 2, so x ends at 5; as an absolute end it would stop at 3.
    tweens().LocalMoveX(t, 3, 0.5f).SetRelative();
    world.Advance(0.5f);
    EXPECT_EQ(t.LocalPosition().x, 5);
}

TEST_F(TweenTest, VectorAndColorTweensGoThroughTheirSetters) {
    Vec3 v{};
    Color c = Color::White();
    tweens().VectorTo(
        &v, [&] { return v; }, [&](Vec3 x) { v = x; }, {1, 2, 3}, 0.5f);
    tweens()
        .ColorTo(
            &c, [&] { return c; }, [&](Color x) { c = x; }, c.WithAlpha(0), 0.5f)
        .SetEase(Ease::Linear);
    // Half time of both tweens. Only the colour is checked here, because it is linear and its
    // alpha must be at 0.5; the vector uses the default ease and is checked at its end.
    world.Advance(0.25f);
    EXPECT_NEAR(c.a, 0.5f, 1e-3);
    EXPECT_EQ(c.r, 1);
    world.Advance(0.25f);
    EXPECT_EQ(v, (Vec3{1, 2, 3}));
    EXPECT_EQ(c, Color::White().WithAlpha(0));
}

// --- jump and shake ------------------------------------------------------------------------

struct JumpCase {
    int jumps;
    Ease ease;
};

class TweenJump : public TweenTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(TweenJump, RisesByThePowerMidArcAndLandsExactlyOnTheTarget) {
    const auto [jumps, ease] = GetParam();
    const Vec3 from{0.3f, 1.7f, 0}, to{10, -2.88f, 0};
    Transform& t = NewNode("Tool", from);
    int landed = 0;
    tweens().LocalJump(t, to, 1, jumps, 1).SetEase(ease).OnComplete(owner, [&] { ++landed; });
    // Gives 60, 30 and 20 frames for one, two and three jumps. A new case needs a jump count that
    // divides 60 into an even number, or the half arcs below are cut short and the samples miss
    // the top.
    const int framesPerArc = 60 / jumps;
    for (int arc = 0; arc < jumps; ++arc) {
        world.Advance(framesPerArc / 2 * kFrame);
        // The ease bends only the travel between the two ends; the arcs stay equally long in time.
        // For two linear jumps the middle of arc 1 is at 0.75, where the line is at 1.7 - 0.75 *
        // 4.58 = -1.735, so the node should be near -0.735.
        const float line = Lerp(from.y, to.y, Evaluate(ease, (arc + 0.5f) / jumps));
        EXPECT_NEAR(t.LocalPosition().y - line, 1, 0.02f) << "arc " << arc;
        world.Advance(framesPerArc / 2 * kFrame);
        // The last arc is left out because its landing is checked exactly after the loop.
        if (arc + 1 < jumps) {
            const float between = Lerp(from.y, to.y, Evaluate(ease, (arc + 1.0f) / jumps));
            EXPECT_NEAR(t.LocalPosition().y, between, 0.02f) << "after arc " << arc;
        }
    }
    EXPECT_EQ(t.LocalPosition(), to);
    EXPECT_EQ(landed, 1);
}

INSTANTIATE_TEST_SUITE_P(Tweens, TweenJump,
                         ::testing::Values(JumpCase{1, Ease::Linear}, JumpCase{1, kDefaultEase},
                                           JumpCase{2, Ease::Linear},
                                           JumpCase{3, Ease::InOutQuad}));

TEST_F(TweenTest, ShakeStaysWithinItsStrengthAndEndsBackAtTheStart) {
    const Vec3 start{1, 2, 3};
    Transform& t = NewNode("Bubble", start);
    bool done = false;
    tweens().ShakePosition(t, 0.5f, 0.2f, 20, 90, true).OnComplete(owner, [&] { done = true; });
    float farthest = 0;
    // Covers 29 of the 30 frames in 0.5 s, so that every sample falls inside the shake. The step
    // after the loop is the one that must put the node back exactly and complete.
    for (int i = 0; i < 29; ++i) {
        world.Step(kFrame);
        const Vec3 d = t.LocalPosition() - start;
        EXPECT_EQ(d.z, 0);
        farthest = std::max(farthest, d.Length());
        EXPECT_LE(d.Length(), 0.2f + 1e-5);
    }
    // Without a lower bound, a shake that never moved the node would pass every check above.
    EXPECT_GT(farthest, 0.05f);  // it did shake
    EXPECT_FALSE(done);
    world.Step(kFrame);
    EXPECT_EQ(t.LocalPosition(), start);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, ShakeReplaysWithTheSameSeed) {
    // Each call builds its own world and seeds it before the shake is made, so two runs share
    // nothing but the seed.
    auto path = [](uint64_t seed) {
        World w;
        w.random().Seed(seed);
        Transform& t = w.CreateObject("B").transform();
        w.Tweens().ShakePosition(t, 0.3f, 0.02f, 5, 1, true);  // the bubble's shake
        std::vector<float> xs;
        // 18 frames are the full 0.3 s, so the node is back at the origin when the loop ends.
        for (int i = 0; i < 18; ++i) {
            w.Step(kFrame);
            xs.push_back(t.LocalPosition().x);
        }
        EXPECT_EQ(t.LocalPosition(), Vec3{});
        return xs;
    };
    EXPECT_EQ(path(7), path(7));
    EXPECT_NE(path(7), path(8));
}

// --- lifetime and re-entry -------------------------------------------------------------------

struct Gauge : Component {
    float fill = 0;
};

TEST_F(TweenTest, TweensDieWithTheirObjectOrComponent) {
    GameObject& car = world.CreateObject("Car");
    Gauge& gauge = world.CreateObject("Bar").AddComponent<Gauge>();
    bool completed = false;
    // The callback's owner outlives the car, so if the callback stays silent it is because the
    // target died, not the owner.
    tweens().LocalMoveX(car.transform(), 10, 1).OnComplete(owner, [&] { completed = true; });
    tweens().LocalJump(car.transform(), {1, 1, 0}, 1, 1, 1);
    // The setter writes into the component: after it is gone that would be a use after free.
    tweens().FloatTo(
        &gauge, [&gauge] { return gauge.fill; }, [&gauge](float v) { gauge.fill = v; }, 1, 1);
    world.Advance(0.25f);
    world.Destroy(car);
    world.Destroy(gauge);
    // The count is the move and the jump on the car, plus the gauge's fill.
    EXPECT_EQ(tweens().ActiveCount(), 3);  // destroys happen at the end of the frame
    world.Step(kFrame);
    EXPECT_EQ(tweens().ActiveCount(), 0);
    world.Advance(1);
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, CompletionCanStartANewTweenOnTheSameTarget) {
    // A scroll run: down to 0, and when it arrives back up to 1.
    float scroll = 1;
    int legs = 0;
    FloatOn(scroll, 0, 0.5f).SetEase(Ease::Linear).OnComplete(owner, [&] {
        ++legs;
        tweens().Kill(&scroll);  // nothing left to kill: the finished tween is already gone
        FloatOn(scroll, 1, 0.5f).SetEase(Ease::Linear).OnComplete(owner, [&] { ++legs; });
    });
    world.Advance(0.5f);
    EXPECT_EQ(legs, 1);
    EXPECT_EQ(scroll, 0);  // the new tween starts next frame
    EXPECT_TRUE(tweens().IsTweening(&scroll));
    // The way back takes its full 0.5 s from the arrival, so after half of that scroll is at 0.5.
    world.Advance(0.25f);
    EXPECT_NEAR(scroll, 0.5f, 1e-3);
    world.Advance(0.25f);
    EXPECT_EQ(scroll, 1);
    EXPECT_EQ(legs, 2);
}

TEST_F(TweenTest, KillsFromInsideCallbacksAndSettersAreSafe) {
    float a = 0, b = 0, c = 0;
    bool bDone = false;
    // a's completion kills b, which would otherwise complete in the same frame.
    FloatOn(a, 1, 0.5f).OnComplete(owner, [&] { tweens().Kill(&b); });
    FloatOn(b, 1, 0.5f).OnComplete(owner, [&] { bDone = true; });
    // c's setter kills its own tween and makes a replacement on the same value.
    int writes = 0;
    tweens().FloatTo(
        &c, [&] { return c; },
        [&](float v) {
            c = v;
            // The replacement writes through FloatOn's own setter, which does not count, so writes
            // must stay at 3. The swap has to come early enough for the new 0.5 s tween to end
            // within the 0.6 s advanced below.
            if (++writes == 3) {
                tweens().Kill(&c);
                FloatOn(c, -1, 0.5f);
            }
        },
        1, 1);
    world.Advance(0.6f);
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(bDone);
    EXPECT_LT(b, 1);
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(c, -1);

    // Everything killed from a callback, then a fresh start in the same callback.
    float d = 0;
    FloatOn(d, 1, 0.1f).OnComplete(owner, [&] {
        tweens().KillAll();
        FloatOn(d, 5, 0.1f);
    });
    // Far too long to finish in the test, so the final count of 0 proves that KillAll removed it,
    // while d reaching 5 proves that the tween made right after KillAll survived.
    FloatOn(a, 9, 10);
    world.Advance(0.2f);
    EXPECT_EQ(d, 5);
    EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, PoolReusesSlotsWithoutConfusingOldHandles) {
    float v = 0;
    Tween old = FloatOn(v, 1, 0.1f);
    world.Advance(0.2f);
    Tween fresh = FloatOn(v, 2, 0.1f);  // likely the same slot
    // The old tween has finished and its slot may now belong to the fresh one. The stale handle
    // must not reach it, and v arriving at 2 shows that it did not.
    old.Kill();
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsActive());
    world.Advance(0.2f);
    EXPECT_EQ(v, 2);
}

}  // namespace
}  // namespace carspa
