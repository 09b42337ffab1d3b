// The turned-image drawing on plain pixel buffers: where pixels land, what is blended, and that
// nothing outside the target is ever written.
#include <gtest/gtest.h>

#include <vector>

#include "platform/TurnedBlit.hpp"

namespace carspa::test {
namespace {

constexpr uint32_t kBlue = 0xFF0000FFu;

// A w x h image whose pixel (x, y) is a distinct opaque colour.
std::vector<uint32_t> Numbered(int w, int h) {
    std::vector<uint32_t> p(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[static_cast<size_t>(y * w + x)] = 0xFF000000u | (y << 8) | x;
    return p;
}

TEST(TurnedBlitTest, QuarterTurnsAndMirrorsPutEachPixelWhereTheEdgesSay) {
    constexpr int w = 6, h = 4;
    std::vector<uint32_t> src = Numbered(w, h);
    const PixelImage source{src.data(), w, h, w};
    struct Case {
        const char* name;
        Vec2 origin, xEdge, yEdge;
        int (*tx)(int x, int y);  // where source pixel (x, y) lands
        int (*ty)(int x, int y);
    };
    const Case cases[] = {
        {"upright",
         {0, 0},
         {w, 0},
         {0, h},
         [](int x, int) { return x; },
         [](int, int y) { return y; }},
        {"quarter clockwise",
         {h, 0},
         {0, w},
         {-h, 0},
         [](int, int y) { return h - 1 - y; },
         [](int x, int) { return x; }},
        {"mirrored",
         {w, 0},
         {-w, 0},
         {0, h},
         [](int x, int) { return w - 1 - x; },
         [](int, int y) { return y; }},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> dst(8 * 8, kBlue);
        const PixelImage target{dst.data(), 8, 8, 8};
        TurnedDraw d;
        d.origin = c.origin, d.xEdge = c.xEdge, d.yEdge = c.yEdge;
        d.srcX1 = w, d.srcY1 = h;
        BlitTurned(source, target, d);
        int covered = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t got = dst[static_cast<size_t>(c.ty(x, y) * 8 + c.tx(x, y))];
                EXPECT_EQ(got, src[static_cast<size_t>(y * w + x)])
                    << c.name << " at " << x << "," << y;
            }
        for (uint32_t p : dst) covered += p != kBlue;
        EXPECT_EQ(covered, w * h) << c.name << ": nothing beyond the image is touched";
    }
}

TEST(TurnedBlitTest, HalfOffTheTargetWritesOnlyInsideIt) {
    // The target is the middle of a bigger buffer (pitch wider than it): the margin must stay.
    constexpr int side = 64, margin = 16, pitch = side + 2 * margin;
    std::vector<uint32_t> buffer(static_cast<size_t>(pitch * pitch), kBlue);
    const PixelImage target{buffer.data() + margin * pitch + margin, side, side, pitch};
    std::vector<uint32_t> src(100 * 100, 0xFFFF0000u);
    const PixelImage source{src.data(), 100, 100, 100};
    // Turned 30 degrees about a point near the target's corner, mostly outside it.
    TurnedDraw d;
    d.origin = {-40, -60};
    d.xEdge = {86.6f, 50};
    d.yEdge = {-50, 86.6f};
    d.srcX1 = 100, d.srcY1 = 100;
    BlitTurned(source, target, d);
    int inside = 0;
    for (int y = 0; y < pitch; ++y)
        for (int x = 0; x < pitch; ++x) {
            const bool inTarget =
                x >= margin && x < margin + side && y >= margin && y < margin + side;
            const uint32_t p = buffer[static_cast<size_t>(y * pitch + x)];
            if (!inTarget) {
                ASSERT_EQ(p, kBlue) << "wrote outside the target at " << x << "," << y;
            }
            inside += inTarget && p != kBlue;
        }
    EXPECT_GT(inside, 500);
}

TEST(TurnedBlitTest, BlendsTintsAndDrawsOnlyTheFilledPart) {
    std::vector<uint32_t> src(8 * 8, 0x80FF0000u);  // red at half alpha
    const PixelImage source{src.data(), 8, 8, 8};
    auto draw = [&](TurnedDraw d) {
        std::vector<uint32_t> dst(8 * 8, kBlue);
        d.xEdge = {8, 0}, d.yEdge = {0, 8};
        if (d.srcX1 == 0) d.srcX1 = 8, d.srcY1 = 8;
        BlitTurned(source, {dst.data(), 8, 8, 8}, d);
        return dst;
    };
    const std::vector<uint32_t> half = draw({});
    EXPECT_EQ(half[0] & 0xFFFFFFu, 0x80007Fu) << std::hex << half[0];

    TurnedDraw faded;
    faded.a = 0;
    for (uint32_t p : draw(faded)) EXPECT_EQ(p, kBlue) << "a fully faded image draws nothing";

    TurnedDraw tinted;
    tinted.r = 0;  // red tinted to black, still half covering
    EXPECT_EQ(draw(tinted)[0] & 0xFFFFFFu, 0x00007Fu) << std::hex << draw(tinted)[0];

    TurnedDraw leftHalf;
    leftHalf.srcX1 = 4, leftHalf.srcY1 = 8;
    const std::vector<uint32_t> part = draw(leftHalf);
    EXPECT_NE(part[3], kBlue);
    EXPECT_EQ(part[4], kBlue) << "the unfilled part stays as it was";
}

}  // namespace
}  // namespace carspa::test
