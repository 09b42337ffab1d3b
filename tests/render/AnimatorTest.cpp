/*
 * Drives animators through named states by stepping a World by hand, so what shows depends on the
 * number of steps and not on real time. The fixture builds one object with a still state, a
 * looping one, a one-shot copy of it and a keyframed one; tests play a state, step the world, then
 * read the sprite id, transform or alpha.
 */
#include <gtest/gtest.h>

#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/World.hpp"
#include "render/Animator.hpp"
#include "render/Image.hpp"
#include "render/SpriteRenderer.hpp"

namespace carspa {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class AnimatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Ids start at 1, which leaves 0 for Shown() to report when no sprite is set.
        for (uint32_t i = 0; i < 4; ++i) frames[i].id = i + 1;
        GameObject& o = world.CreateStaged("Scissors");
        sr = &o.AddComponent<SpriteRenderer>();
        anim = &o.AddComponent<Animator>();
        AnimatorState idle;
        idle.name = "idle";
        idle.frames = {&frames[0]};
        AnimatorState move;
        move.name = "move";
        move.frames = {&frames[1], &frames[2], &frames[3]};
        move.frameRate = 10;
        AnimatorState snap = move;
        snap.name = "snap";
        snap.loop = false;
        AnimatorState fade;
        fade.name = "fade";
        // Each key gives time, position, turn, scale and alpha, so halfway (0.5 s) is x 1, 45
        // degrees, scale 1.5, alpha 0.5.
        fade.keys = {{0, {0, 0, 0}, 0, Vec3::One(), 1}, {1, {2, 0, 0}, 90, {2, 2, 1}, 0}};
        fade.animateAlpha = fade.animatePosition = fade.animateRotation = fade.animateScale = true;
        fade.loop = false;
        // The states go in before the object wakes, since waking shows the first of them.
        anim->states = {idle, move, snap, fade};
        o.SetParent(nullptr);  // wakes: the default state shows
    }
    uint32_t Shown() const { return sr->sprite ? sr->sprite->id : 0; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kDt);
    }
    World world;
    Sprite frames[4];
    SpriteRenderer* sr = nullptr;
    Animator* anim = nullptr;
};

TEST_F(AnimatorTest, SpriteFramesAdvanceOnTheVirtualClock) {
    EXPECT_EQ(anim->CurrentState(), "idle");
    EXPECT_EQ(Shown(), 1u);
    anim->Play("move");
    EXPECT_EQ(Shown(), 2u) << "a new state shows its first frame at once";
    // At 10 frames per second each frame shows for 6 steps of 1/60 s; three frames loop.
    const struct {
        int steps;
        // Running totals are 5, 6, 12, 17 and 18 steps: either side of a change, then the wrap
        // back to sprite 2.
        uint32_t shown;
    } timeline[] = {{5, 2}, {1, 3}, {6, 4}, {5, 4}, {1, 2}};
    for (const auto& t : timeline) {
        Frames(t.steps);
        EXPECT_EQ(Shown(), t.shown) << "at " << world.time().time << " s";
    }
    anim->Play("move");
    Frames(6);
    EXPECT_EQ(Shown(), 3u) << "playing the running state carries on";
}

TEST_F(AnimatorTest, OneShotHoldsSpeedScalesAndRebindResets) {
    anim->Play("snap");
    // One second is well past the 0.3 s the three frames take; a looping state would have moved
    // off sprite 4 by then.
    Frames(60);
    EXPECT_EQ(Shown(), 4u) << "a one-shot state holds its last frame";
    anim->Play("move");
    anim->speed = 0;
    Frames(30);
    EXPECT_EQ(Shown(), 2u) << "speed 0 holds the pose";
    anim->speed = 2;
    // Three steps are 0.05 s, doubled to 0.1 s: exactly one frame at 10 per second.
    Frames(3);
    EXPECT_EQ(Shown(), 3u);
    anim->SetEnabled(false);
    Frames(30);
    EXPECT_EQ(Shown(), 3u) << "a disabled animator does not advance";
    anim->Rebind();
    EXPECT_EQ(anim->CurrentState(), "idle");
    EXPECT_EQ(Shown(), 1u);
}

TEST_F(AnimatorTest, KeyframesInterpolateTransformAndAlpha) {
    anim->Play("fade");
    Frames(30);
    const Transform& t = anim->transform();
    EXPECT_NEAR(t.LocalPosition().x, 1, 1e-3f);
    EXPECT_NEAR(t.LocalEulerAngles().z, 45, 1e-2f);
    EXPECT_NEAR(t.LocalScale().x, 1.5f, 1e-3f);
    EXPECT_NEAR(sr->color.a, 0.5f, 1e-3f);
    // Now 1.5 s in, beyond the last key at 1 s, so the end values must hold.
    Frames(60);
    EXPECT_NEAR(sr->color.a, 0, 1e-6f);
    EXPECT_NEAR(t.LocalPosition().x, 2, 1e-6f);
}

TEST_F(AnimatorTest, UnknownStateIsAnErrorNamingItAndChangesNothing) {
    LogCapture log;
    // Leaves the default state first, so that a fall back to idle would be noticed.
    anim->Play("move");
    anim->Play("mvoe");
    EXPECT_TRUE(log.Contains("mvoe")) << log.Text();
    EXPECT_TRUE(log.Contains("/Scissors")) << log.Text();
    EXPECT_EQ(anim->CurrentState(), "move");
}

TEST(AnimatorImageTest, DrivesAnImageToo) {
    World world;
    Sprite a, b;
    GameObject& o = world.CreateStaged("Hand");
    Image& img = o.AddComponent<Image>();
    Animator& anim = o.AddComponent<Animator>();
    AnimatorState s;
    s.name = "rub";
    s.frames = {&a, &b};
    s.frameRate = 2;
    anim.states = {s};
    o.SetParent(nullptr);
    EXPECT_EQ(img.sprite, &a);
    // At 2 frames per second the second sprite shows from 0.5 s to 1 s.
    world.Advance(0.55f);
    EXPECT_EQ(img.sprite, &b);
}

}  // namespace
}  // namespace carspa
