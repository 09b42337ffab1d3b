// A held tool's follow of the finger: the same as the per-frame rule at 60 fps, and the same
// path through game time at any other frame step.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Follow.hpp"

namespace carspa {
namespace {

// The rule tools are tuned with: each 1/60 s frame, cover `s` of the gap to where the finger
// is at the frame's end.
Vec3 PerFrameRule(float s, Vec3 position, Vec3 finger) {
    return position + (finger - position) * s;
}

// A finger that starts still, speeds up, turns and stops: where it is after `frame` frames of
// 1/60 s (a straight line between those samples).
Vec3 Finger(int frame) {
    const float f = static_cast<float>(frame);
    if (frame < 5) return {0, 0, 0};
    if (frame < 20) return {(f - 5) * (f - 5) * 0.01f, 0, 0};
    if (frame < 40) return {2.25f, (f - 20) * 0.1f, 0};
    return {2.25f, 2, 0};
}

TEST(Follow, AtSixtyFpsItLandsWhereThePerFrameRulePutsTheTool) {
    for (float s : {0.1f, 0.3f, 0.35f, 0.8f}) {
        const FollowRate rate = FollowRate::Of(s);
        Vec3 ruled{}, followed{};
        for (int i = 1; i <= 60; ++i) {
            ruled = PerFrameRule(s, ruled, Finger(i));
            followed = rate.Followed(followed, Finger(i - 1), Finger(i), 1.0 / 60);
            ASSERT_NEAR(followed.x, ruled.x, 1e-5f) << "speed " << s << " frame " << i;
            ASSERT_NEAR(followed.y, ruled.y, 1e-5f) << "speed " << s << " frame " << i;
        }
    }
}

TEST(Follow, OneLongStepAndManyShortOnesAlongALineMeetAtTheSameMoment) {
    const FollowRate rate = FollowRate::Of(0.3f);
    const Vec3 start{1, -2, 0}, from{0, 0, 0}, to{3, 1.5f, 0};
    const Vec3 once = rate.Followed(start, from, to, 0.1);
    for (int steps : {2, 3, 7, 14}) {
        Vec3 at = start;
        for (int i = 0; i < steps; ++i) {
            const float a = static_cast<float>(i) / steps, b = static_cast<float>(i + 1) / steps;
            at = rate.Followed(at, from + (to - from) * a, from + (to - from) * b, 0.1 / steps);
        }
        EXPECT_NEAR(at.x, once.x, 1e-5f) << steps << " steps";
        EXPECT_NEAR(at.y, once.y, 1e-5f) << steps << " steps";
    }
}

TEST(Follow, TheEndsOfTheSpeedRangeNeverMoveOrLandOnTheFinger) {
    const Vec3 start{1, 1, 0}, from{0, 0, 0}, to{2, 0, 0};
    for (float s : {0.0f, -1.0f}) {
        const Vec3 at = FollowRate::Of(s).Followed(start, from, to, 0.1);
        EXPECT_EQ(at.x, start.x);
        EXPECT_EQ(at.y, start.y);
    }
    for (float s : {1.0f, 3.0f}) {
        const Vec3 at = FollowRate::Of(s).Followed(start, from, to, 0.1);
        EXPECT_EQ(at.x, to.x);
        EXPECT_EQ(at.y, to.y);
    }
    const Vec3 still = FollowRate::Of(0.5f).Followed(start, from, to, 0);
    EXPECT_EQ(still.x, start.x) << "no time, no move";
}

}  // namespace
}  // namespace carspa
