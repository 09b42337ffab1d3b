// The window's own pacing when the renderer does not wait for the display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/FramePacer.hpp"

namespace carspa::test {
namespace {

// Frames that each take `work` seconds from start to present, paced for `count` frames: the
// time the last one starts.
double RunFrames(FramePacer& pacer, double work, int count, double start = 0) {
    double now = start;
    for (int i = 0; i < count; ++i) {
        now += work;
        now += pacer.WaitAfterPresent(now);
    }
    return now;
}

TEST(FramePacerTest, HoldsFastFramesToTheDisplayRateWithoutDrift) {
    for (const double hz : {60.0, 75.0, 144.0}) {
        FramePacer pacer(hz);
        // 6 ms frames (the software renderer's usual cost) would run at ~170 fps unpaced.
        const double first = RunFrames(pacer, 0.006, 1);
        const double last = RunFrames(pacer, 0.006, 600, first);
        EXPECT_NEAR((last - first) / 600, 1.0 / hz, 1e-9) << hz << " Hz";
    }
}

TEST(FramePacerTest, UnknownRateIsSixtyHertz) {
    EXPECT_DOUBLE_EQ(FramePacer(0).Period(), 1.0 / 60);
    EXPECT_DOUBLE_EQ(FramePacer(-1).Period(), 1.0 / 60);
}

TEST(FramePacerTest, ASlowFrameIsNotFollowedByABurst) {
    FramePacer pacer(60);
    double now = RunFrames(pacer, 0.005, 10);
    now += 0.050;  // one frame takes three periods
    EXPECT_EQ(pacer.WaitAfterPresent(now), 0);
    // The next fast frames are each a whole period apart again, not squeezed to catch up.
    const double before = now;
    now = RunFrames(pacer, 0.005, 3, now);
    EXPECT_NEAR(now - before, 3.0 / 60, 1e-9);
}

TEST(FramePacerTest, RestartForgetsTheGrid) {
    FramePacer pacer(60);
    RunFrames(pacer, 0.005, 5);
    pacer.Restart();
    // Back after a long pause: no wait owed to the old grid, and the new one starts here.
    EXPECT_EQ(pacer.WaitAfterPresent(100.0), 0);
    EXPECT_NEAR(pacer.WaitAfterPresent(100.005), 1.0 / 60 - 0.005, 1e-9);
}

TEST(FramePacerTest, OnlyAnAcceleratedRendererIsTrustedWithVsync) {
    struct Case {
        unsigned flags;
        bool waits;
    };
    const Case cases[] = {
        {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC, true},
        {SDL_RENDERER_ACCELERATED, false},
        {SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC, false},
        {SDL_RENDERER_SOFTWARE, false},
    };
    for (const Case& c : cases) EXPECT_EQ(PresentWaitsForDisplay(c.flags), c.waits) << c.flags;
}

}  // namespace
}  // namespace carspa::test
