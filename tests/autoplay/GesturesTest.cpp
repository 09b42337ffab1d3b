// The hand's timetable: a chain of gestures keeps exact game time at any frame rate, each
// starting when the last was due to end, and its presses and releases carry those moments.
#include <gtest/gtest.h>

#include <vector>

#include "autoplay/Gestures.hpp"
#include "core/World.hpp"

namespace carspa {
namespace {

PointerScript RestTapRestTap(World& world) {
    CARSPA_YIELD_ALL(Gestures::Rest(world, 0.5));
    CARSPA_YIELD_ALL(Gestures::Tap(world, {10, 10}));
    CARSPA_YIELD_ALL(Gestures::Rest(world, 0.3));
    CARSPA_YIELD_ALL(Gestures::Tap(world, {10, 10}));
}

TEST(GesturesTest, AChainOfGesturesKeepsItsTimetableAtAnyFrameRate) {
    constexpr double kTap = Gestures::kTapSeconds;
    const std::vector<double> expected{0.5, 0.5 + kTap, 0.8 + kTap, 0.8 + 2 * kTap};
    for (int fps : {30, 60, 144}) {
        World world;
        const float dt = 1.0f / static_cast<float>(fps);
        std::vector<double> stamps;  // presses and releases
        auto script = RestTapRestTap(world);
        while (script.Next()) {
            const PointerState s = script.Current();
            if (s.down || s.up) {
                stamps.push_back(s.at);
                // Each reaches the game on the first frame at or after its moment.
                EXPECT_GE(world.time().time + 1e-9, s.at) << fps << " fps";
                EXPECT_LT(world.time().time, s.at + dt + 1e-6) << fps << " fps";
            }
            world.Step(dt, s);
        }
        ASSERT_EQ(stamps.size(), expected.size()) << fps << " fps";
        for (size_t i = 0; i < stamps.size(); ++i)
            EXPECT_NEAR(stamps[i], expected[i], 1e-6) << fps << " fps, change " << i;
    }
}

}  // namespace
}  // namespace carspa
