// The scratch-reveal mask: exact pixel counts of stamps and strokes on small masks, and the
// incremental hidden count against a full recount.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "render/RevealMask.hpp"

namespace carspa {
namespace {

using Mode = RevealMask::BrushMode;

size_t HiddenInRow(const RevealMask& m, int y) {
    size_t n = 0;
    for (int x = 0; x < m.Width(); ++x) n += m.IsHidden(x, y);
    return n;
}

TEST(RevealMask, FillAndClearSetEveryPixelAndTheComposedArt) {
    std::vector<uint32_t> art(4 * 3, 0xFF112233u);
    RevealMask m;
    m.Reset(4, 3, art.data());
    EXPECT_EQ(m.CountedPixels(), 12u);
    EXPECT_EQ(m.HiddenCount(), 0u);
    EXPECT_FLOAT_EQ(m.HiddenFraction(), 0.0f);
    m.Fill();
    EXPECT_EQ(m.HiddenCount(), 12u);
    EXPECT_FLOAT_EQ(m.HiddenFraction(), 1.0f);
    EXPECT_EQ(m.Pixels()[5], 0x00112233u) << "hidden: transparent, colour kept for filtering";
    Rect dirty = m.TakeDirty();
    EXPECT_EQ(dirty.w, 4);
    EXPECT_EQ(dirty.h, 3);
    EXPECT_FALSE(m.HasDirty());
    m.Clear();
    EXPECT_EQ(m.HiddenCount(), 0u);
    EXPECT_EQ(m.Pixels()[5], 0xFF112233u);
}

// Pixel centres within the radius: a disc of radius 1.5 at a pixel centre covers a 3x3 block
// (corners at distance 1.41); radius 1 at a pixel corner covers the four pixels around it.
TEST(RevealMask, StampCoversExactlyThePixelCentresWithinTheRadius) {
    struct Case {
        Vec2 centre;
        float radius;
        size_t shown;
    } cases[] = {
        {{5.5f, 5.5f}, 1.5f, 9},   // 3x3
        {{5.5f, 5.5f}, 1.0f, 5},   // plus sign (diagonals at 1.41 stay hidden)
        {{5.0f, 5.0f}, 1.0f, 4},   // 2x2 around a corner
        {{5.5f, 5.5f}, 0.4f, 1},   // one pixel
        {{0.0f, 0.0f}, 1.0f, 1},   // clipped at the mask's corner
        {{-5.0f, 5.0f}, 2.0f, 0},  // wholly outside
    };
    for (const Case& c : cases) {
        RevealMask m;
        m.Reset(10, 10, nullptr);
        m.Fill();
        m.Stamp(c.centre, c.radius, Mode::Restore);
        EXPECT_EQ(100 - m.HiddenCount(), c.shown)
            << c.centre.x << "," << c.centre.y << " r " << c.radius;
        EXPECT_EQ(m.HiddenCount(), m.RecountHidden());
    }
}

TEST(RevealMask, EraseHidesAndRestoreShowsAndRepeatsChangeNothing) {
    RevealMask m;
    m.Reset(10, 10, nullptr);
    m.Stamp({5.5f, 5.5f}, 1.5f, Mode::Erase);
    EXPECT_EQ(m.HiddenCount(), 9u);
    m.TakeDirty();
    m.Stamp({5.5f, 5.5f}, 1.5f, Mode::Erase);
    EXPECT_EQ(m.HiddenCount(), 9u);
    EXPECT_FALSE(m.HasDirty()) << "a stamp that changes nothing uploads nothing";
    m.Stamp({5.5f, 5.5f}, 1.0f, Mode::Restore);
    EXPECT_EQ(m.HiddenCount(), 4u) << "the four diagonal pixels stay hidden";
    Rect dirty = m.TakeDirty();
    EXPECT_EQ(dirty.x, 4);
    EXPECT_EQ(dirty.y, 4);
    EXPECT_EQ(dirty.w, 3);
    EXPECT_EQ(dirty.h, 3);
}

// A stroke joined between two frames covers the whole capsule: a horizontal segment of
// radius 1.5 along row centres shows 3 full rows between its ends, no gaps however far apart.
TEST(RevealMask, SegmentLeavesNoGaps) {
    RevealMask m;
    m.Reset(40, 10, nullptr);
    m.Fill();
    m.StampSegment({5.5f, 5.5f}, {34.5f, 5.5f}, 1.5f, Mode::Restore);
    for (int y : {4, 5, 6}) EXPECT_EQ(40 - HiddenInRow(m, y), 32u) << y;  // x 4..35
    for (int y : {3, 7}) EXPECT_EQ(HiddenInRow(m, y), 40u) << "row centres 2 away from the line";
    EXPECT_EQ(m.HiddenCount(), m.RecountHidden());

    // A diagonal stroke: every pixel centre within the radius of the segment, by brute force.
    RevealMask d;
    d.Reset(32, 32, nullptr);
    d.Fill();
    const Vec2 a{3.2f, 4.7f}, b{27.9f, 22.1f};
    const float r = 2.3f;
    d.StampSegment(a, b, r, Mode::Restore);
    size_t expected = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const Vec2 p{x + 0.5f, y + 0.5f}, ab = b - a;
            float t = Clamp01((p - a).Dot(ab) / ab.Dot(ab));
            const Vec2 q = a + ab * t;
            const bool inside = (p - q).Dot(p - q) <= r * r;
            expected += inside;
            EXPECT_EQ(!d.IsHidden(x, y), inside) << x << "," << y;
        }
    EXPECT_EQ(32u * 32u - d.HiddenCount(), expected);
}

// Only pixels the art covers count: transparent corners never have to be revealed.
TEST(RevealMask, TransparentArtDoesNotCount) {
    std::vector<uint32_t> art(10 * 10, 0x00000000u);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 5; ++x) art[static_cast<size_t>(y * 10 + x)] = 0xFFFF0000u;
    RevealMask m;
    m.Reset(10, 10, art.data());
    EXPECT_EQ(m.CountedPixels(), 50u);
    m.Fill();
    m.Stamp({7.5f, 5.5f}, 1.5f, Mode::Restore);  // over the empty half
    EXPECT_FLOAT_EQ(m.HiddenFraction(), 1.0f);
    m.Stamp({2.5f, 5.5f}, 1.5f, Mode::Restore);
    EXPECT_FLOAT_EQ(m.HiddenFraction(), 41.0f / 50.0f);
    // New art under the same mask: the count follows the new coverage.
    std::vector<uint32_t> full(10 * 10, 0xFF0000FFu);
    m.SetArt(full.data());
    EXPECT_EQ(m.CountedPixels(), 100u);
    EXPECT_EQ(m.HiddenCount(), 82u) << "both stamps showed their pixels, counted or not";
    EXPECT_EQ(m.Pixels()[static_cast<size_t>(5 * 10 + 2)], 0xFF0000FFu);
}

TEST(RevealMask, IncrementalCountEqualsRecountAfterRandomStrokes) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-10.0f, 138.0f), rad(0.3f, 12.0f);
    std::vector<uint32_t> art(128 * 96);
    for (size_t i = 0; i < art.size(); ++i) art[i] = (i % 7 == 0) ? 0x00FFFFFFu : 0xFF808080u;
    RevealMask m;
    m.Reset(128, 96, art.data());
    m.Fill();
    for (int i = 0; i < 400; ++i) {
        const Mode mode = (rng() % 3 == 0) ? Mode::Erase : Mode::Restore;
        m.StampSegment({pos(rng), pos(rng)}, {pos(rng), pos(rng)}, rad(rng), mode);
        ASSERT_EQ(m.HiddenCount(), m.RecountHidden()) << "stroke " << i;
    }
    EXPECT_GT(m.HiddenCount(), 0u);
    EXPECT_LT(m.HiddenCount(), m.CountedPixels());
}

}  // namespace
}  // namespace carspa
