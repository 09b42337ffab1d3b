// Big draws in bands of rows side by side: every row once, and the pixels one pass gives.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

#include "core/compat/Threads.hpp"
#include "platform/RowBands.hpp"
#include "platform/TurnedBlit.hpp"

namespace carspa {
namespace {

// The same job runs fifty times per case, counting the visits to each row and the calls to the
// function, so a lost or doubled band shows up even if it depends on thread timing.
TEST(RowBandsTest, EveryRowIsDrawnOnceWhateverTheSplit) {
    if (!kHaveThreads) GTEST_SKIP() << "no threads in this build: one band";
    RowBands bands(3);
    ASSERT_EQ(bands.Helpers(), 3);
    // The expected count is the rows divided by minRows, rounded down, and with three helpers it
    // stops at 12: 1920 / 64 would allow 30 but gives 12, 7 / 1 gives 7, 100 / 64 gives 1, and an
    // empty range makes no call.
    struct Case {
        int y0, y1, minRows, bands;
    } cases[] = {
        {0, 1920, 64, 12}, {100, 107, 1, 7}, {5, 9, 2, 2}, {0, 100, 64, 1}, {7, 7, 1, 0},
    };
    for (const Case& c : cases) {
        // Bands run on several threads at once, so the counters are atomic; 2000 entries leave
        // rows beyond each range that must stay at zero.
        std::vector<std::atomic<int>> seen(2000);
        std::atomic<int> calls{0};
        auto fn = [&](int a, int b) {
            ++calls;
            for (int y = a; y < b; ++y) ++seen[static_cast<size_t>(y)];
        };
        for (int repeat = 0; repeat < 50; ++repeat) {  // the helpers wake for each job
            for (auto& s : seen) s = 0;
            calls = 0;
            // The counts are read straight after this, so Run must not return before its last band
            // is done.
            bands.Run(c.y0, c.y1, c.minRows, fn);
            for (int y = 0; y < 2000; ++y)
                ASSERT_EQ(seen[static_cast<size_t>(y)], y >= c.y0 && y < c.y1 ? 1 : 0)
                    << c.y0 << ".." << c.y1 << " row " << y;
            EXPECT_EQ(calls, c.bands);
        }
    }
}

// A big turned draw cut into bands: the pixels of one pass, to the bit.
TEST(RowBandsTest, ATurnedDrawInBandsIsTheOnePassPicture) {
    constexpr int sw = 300, sh = 200, tw = 640, th = 640;
    std::vector<uint32_t> src(static_cast<size_t>(sw * sh));
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x)
            src[static_cast<size_t>(y * sw + x)] =
                ((x / 8 + y / 8) % 3 == 0 ? 0u : (x * 255 / sw) << 24) | (x * 7 % 256) << 16 |
                (y * 5 % 256) << 8 | ((x + y) % 256);
    const PixelImage source{src.data(), sw, sh, sw};
    const TexelBlocks blocks(source);
    TurnedDraw d;
    const float a = 0.6f;
    // The origin is the centre (320, 320) less half of each edge, so the 500 x 300 box turns about
    // the middle of the target.
    d.origin = {320 - 250 * std::cos(a) + 150 * std::sin(a),
                320 - 250 * std::sin(a) - 150 * std::cos(a)};
    d.xEdge = {500 * std::cos(a), 500 * std::sin(a)};
    d.yEdge = {-300 * std::sin(a), 300 * std::cos(a)};
    d.srcX1 = sw, d.srcY1 = sh;
    // Both buffers start from the same backdrop, as the copy is taken before anything is drawn.
    std::vector<uint32_t> once(static_cast<size_t>(tw * th), 0xFF204060u), banded = once;
    BlitTurned(source, {once.data(), tw, th, tw}, d, &blocks);
    RowBands bands(3);
    const PixelImage target{banded.data(), tw, th, tw};
    // Each band gets the whole target and the same draw, limited only by its row range, so bands
    // write separate rows.
    auto rows = [&](int y0, int y1) { BlitTurned(source, target, d, &blocks, y0, y1); };
    bands.Run(0, th, 16, rows);
    EXPECT_TRUE(once == banded);
    // Without this, two untouched buffers would also compare equal.
    EXPECT_NE(once, std::vector<uint32_t>(once.size(), 0xFF204060u)) << "something was drawn";
}

}  // namespace
}  // namespace carspa
