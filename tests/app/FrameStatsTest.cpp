#include <gtest/gtest.h>

#include <sstream>

#include "app/FrameStats.hpp"

namespace carspa {
namespace {

FrameStats::Frame Frame(uint64_t number, double ms, int scene) {
    FrameStats::Frame f;
    f.number = number;
    f.gameTime = static_cast<double>(number) / 60.0;
    f.updateMs = ms;
    f.drawn = true;
    f.scene = scene;
    return f;
}

// Each scene change is reported with the frame that built the scene, the hold before its first
// drawn frame and its first frames; the first scene (built before the loop) has only a hold.
TEST(FrameStatsTest, SceneChangesCarryTheirLoadHoldAndFirstFrames) {
    FrameStats stats;
    FrameStats::Frame first = Frame(1, 5, 0);
    first.heldMs = 40;
    stats.Add(first);
    stats.Add(Frame(2, 20, 0));
    FrameStats::Frame load = Frame(3, 9, 1);
    load.notes.sceneLoads = 1;
    load.notes.sceneLoadMs = 6;
    stats.Add(load);
    FrameStats::Frame held = Frame(4, 4, 1);
    held.heldMs = 70;
    held.notes.synths = 2;
    held.notes.synthMs = 3.5;
    stats.Add(held);
    for (uint64_t n = 5; n < 5 + FrameStats::kFramesAfterLoad + 10; ++n)
        stats.Add(Frame(n, n == 6 ? 30 : n == 5 + FrameStats::kFramesAfterLoad ? 50 : 3, 1));

    const auto& changes = stats.SceneChanges();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].scene, 0);
    EXPECT_EQ(changes[0].frame, 0u);
    EXPECT_DOUBLE_EQ(changes[0].holdMs, 40);
    EXPECT_EQ(changes[0].after, 3);  // up to the frame that built the next scene
    EXPECT_DOUBLE_EQ(changes[0].afterMaxMs, 20);
    EXPECT_EQ(changes[0].afterLate, 1);

    EXPECT_EQ(changes[1].scene, 1);
    EXPECT_EQ(changes[1].frame, 3u);
    EXPECT_DOUBLE_EQ(changes[1].loadMs, 6);
    EXPECT_DOUBLE_EQ(changes[1].frameMs, 9);
    EXPECT_DOUBLE_EQ(changes[1].holdMs, 70);
    // The held frame and the ones after it, up to the limit: the 50 ms frame past it is not
    // among them.
    EXPECT_EQ(changes[1].after, FrameStats::kFramesAfterLoad);
    EXPECT_DOUBLE_EQ(changes[1].afterMaxMs, 30);
    EXPECT_EQ(changes[1].afterLate, 1);

    std::ostringstream out;
    stats.Print(out);
    EXPECT_NE(out.str().find("scene 1 at 0.05 s (#3): load 6.0 ms in a 9.0 ms frame, hold 70.0 ms"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("main thread: 2 clips in 1 frames, 3.5 ms in all"), std::string::npos)
        << out.str();
}

}  // namespace
}  // namespace carspa
