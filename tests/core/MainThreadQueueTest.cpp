// Outside services' callbacks reach the game at the start of a frame, in order, after their
// delay, and never inside the call that posted them.
#include <gtest/gtest.h>

#include <string>

#include "core/World.hpp"

namespace carspa {
namespace {

TEST(MainThreadQueue, RunsAtTheStartOfTheFrameDueInOrder) {
    World world;
    std::string seen;
    world.MainThread().Post([&] { seen += "b"; }, 0.5);
    world.MainThread().Post([&] { seen += "a"; });
    world.MainThread().Post([&] { seen += "c"; }, 0.5);
    EXPECT_EQ(seen, "") << "nothing runs inside Post";
    world.Step(1.0f / 60);
    EXPECT_EQ(seen, "a");
    world.Advance(0.45f);
    EXPECT_EQ(seen, "a");
    world.Advance(0.1f);
    EXPECT_EQ(seen, "abc");
    EXPECT_EQ(world.MainThread().Pending(), 0u);
}

TEST(MainThreadQueue, WorkPostedWhileDrainingWaitsForTheNextFrame) {
    World world;
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        world.MainThread().Post(again);
    };
    world.MainThread().Post(again);
    world.Step(1.0f / 60);
    EXPECT_EQ(runs, 1);
    world.Step(1.0f / 60);
    EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace carspa
