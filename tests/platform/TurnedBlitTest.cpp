// The turned-image drawing on plain pixel buffers: where pixels land, what is blended, and that
// nothing outside the target is ever written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/TurnedBlit.hpp"

namespace carspa::test {
namespace {

constexpr uint32_t kBlue = 0xFF0000FFu;

// The drawing as it was first written, one pixel at a time with every texel looked at: the
// look the faster drawing must keep, pixel for pixel.
namespace reference {

constexpr uint32_t kLanes = 0x00FF00FFu;

// a + (b - a) * w / 256 on all four bytes at once, `w` 0..256.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t rb = (((a & kLanes) * (256 - w) + (b & kLanes) * w) >> 8) & kLanes;
    const uint32_t ag = (((a >> 8) & kLanes) * (256 - w) + ((b >> 8) & kLanes) * w) & ~kLanes;
    return rb | ag;
}

// The colour bytes of `c` times `m` / 255, per channel (a tint).
inline uint32_t Tint(uint32_t c, uint32_t mr, uint32_t mg, uint32_t mb) {
    const uint32_t r = (((c >> 16) & 0xFF) * mr + 127) / 255;
    const uint32_t g = (((c >> 8) & 0xFF) * mg + 127) / 255;
    const uint32_t b = ((c & 0xFF) * mb + 127) / 255;
    return (c & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

// `s` over `d` with coverage `a` (0..255); the result is opaque.
inline uint32_t Over(uint32_t s, uint32_t d, uint32_t a) {
    const uint32_t na = 255 - a;
    const uint32_t rb = (((s & kLanes) * a + (d & kLanes) * na + 0x00800080u) >> 8) & kLanes;
    const uint32_t g = (((s & 0xFF00u) * a + (d & 0xFF00u) * na + 0x8000u) >> 8) & 0xFF00u;
    return 0xFF000000u | rb | g;
}

}  // namespace reference

void OnePixelAtATime(const PixelImage& source, const PixelImage& target, const TurnedDraw& draw) {
    if (!source.pixels || !target.pixels || source.width <= 0 || source.height <= 0) return;
    const double det = static_cast<double>(draw.xEdge.x) * draw.yEdge.y -
                       static_cast<double>(draw.xEdge.y) * draw.yEdge.x;
    if (std::fabs(det) < 1e-6) return;  // a sliver: nothing covers a pixel centre
    const double sw = source.width, sh = source.height;
    // Source pixel coordinates as linear functions of target ones.
    const double sxdx = sw * draw.yEdge.y / det, sxdy = -sw * draw.yEdge.x / det;
    const double sydx = -sh * draw.xEdge.y / det, sydy = sh * draw.xEdge.x / det;
    const double ox = draw.origin.x, oy = draw.origin.y;

    // Rows the parallelogram can touch.
    const Vec2 corners[4] = {draw.origin, draw.origin + draw.xEdge,
                             draw.origin + draw.xEdge + draw.yEdge, draw.origin + draw.yEdge};
    float minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) minY = std::fmin(minY, c.y), maxY = std::fmax(maxY, c.y);
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(target.height, static_cast<int>(std::ceil(maxY)));

    const double lo[2] = {draw.srcX0, draw.srcY0}, hi[2] = {draw.srcX1, draw.srcY1};
    const double step[2] = {sxdx, sydx};
    const int lastX = source.width - 1, lastY = source.height - 1;
    const bool tinted = draw.r != 255 || draw.g != 255 || draw.b != 255;
    const uint32_t alphaScale = draw.a + 1u;  // (x * (a + 1)) >> 8 is x * a / 255, near enough
    const bool copy = !draw.blend && draw.a == 255;
    constexpr double kOne = 65536.0;

    for (int y = y0; y < y1; ++y) {
        const double dy = y + 0.5 - oy;
        // At the centre of pixel x: s = start + x * step (start is at x = 0's centre).
        const double start[2] = {(0.5 - ox) * sxdx + dy * sxdy, (0.5 - ox) * sydx + dy * sydy};
        double xlo = 0, xhi = target.width - 1;
        for (int k = 0; k < 2; ++k) {
            if (std::fabs(step[k]) < 1e-12) {
                if (start[k] < lo[k] || start[k] > hi[k]) xlo = 1, xhi = 0;
                continue;
            }
            double a = (lo[k] - start[k]) / step[k], b = (hi[k] - start[k]) / step[k];
            if (a > b) std::swap(a, b);
            xlo = std::max(xlo, a);
            xhi = std::min(xhi, b);
        }
        if (xlo > xhi) continue;
        const int xa = static_cast<int>(std::ceil(xlo - 1e-9));
        const int xb = static_cast<int>(std::floor(xhi + 1e-9));
        if (xa > xb) continue;
        // Texel centres sit at half pixels: sample at s - 0.5, in 16.16 fixed point.
        int32_t sx = static_cast<int32_t>(std::lround((start[0] + xa * sxdx - 0.5) * kOne));
        int32_t sy = static_cast<int32_t>(std::lround((start[1] + xa * sydx - 0.5) * kOne));
        const int32_t dsx = static_cast<int32_t>(std::lround(sxdx * kOne));
        const int32_t dsy = static_cast<int32_t>(std::lround(sydx * kOne));
        uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
        for (int x = xa; x <= xb; ++x, sx += dsx, sy += dsy) {
            const int fx = sx >> 16, fy = sy >> 16;
            const int ax = std::clamp(fx, 0, lastX), bx = std::clamp(fx + 1, 0, lastX);
            const int ay = std::clamp(fy, 0, lastY), by = std::clamp(fy + 1, 0, lastY);
            const uint32_t* top = source.pixels + static_cast<std::ptrdiff_t>(ay) * source.pitch;
            const uint32_t* bottom = source.pixels + static_cast<std::ptrdiff_t>(by) * source.pitch;
            const uint32_t p00 = top[ax], p01 = top[bx], p10 = bottom[ax], p11 = bottom[bx];
            if (!copy && ((p00 | p01 | p10 | p11) >> 24) == 0) continue;  // all clear
            const uint32_t wx = (static_cast<uint32_t>(sx) >> 8) & 0xFF;
            const uint32_t wy = (static_cast<uint32_t>(sy) >> 8) & 0xFF;
            uint32_t s =
                reference::Lerp(reference::Lerp(p00, p01, wx), reference::Lerp(p10, p11, wx), wy);
            if (tinted) s = reference::Tint(s, draw.r, draw.g, draw.b);
            if (copy) {
                out[x] = s | 0xFF000000u;
                continue;
            }
            const uint32_t a = ((s >> 24) * alphaScale) >> 8;
            if (a == 0) continue;
            out[x] = a == 255 ? (s | 0xFF000000u) : reference::Over(s, out[x], a);
        }
    }
}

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

// Art-like images: a solid disc with a soft rim on a clear ground, crossed by thin half-clear
// rays, with a few noisy texels; big enough for clear, solid and mixed blocks alike. Sparse:
// a small disc alone, with wide clear stretches around it. Flat: one colour for the disc and
// another for wider rays, as vector art is, so whole blocks are one colour. Broad: flat, with
// a disc that fills most of the image and a see-through band of one colour beside it, so a
// walk crosses long stretches of one colour, opaque and not.
enum class Style { kNoisy, kSparse, kFlat, kBroad };
std::vector<uint32_t> ArtLike(int w, int h, uint32_t seed, Style style = Style::kNoisy) {
    std::vector<uint32_t> p(static_cast<size_t>(w * h));
    const bool broad = style == Style::kBroad, flat = style == Style::kFlat || broad;
    const float cx = w * 0.45f, cy = h * 0.55f;
    const float radius = std::min(w, h) * (style == Style::kSparse ? 0.1f : broad ? 0.42f : 0.35f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            uint32_t alpha = d < radius       ? 255u
                             : d < radius + 3 ? static_cast<uint32_t>(255 * (radius + 3 - d) / 3)
                                              : 0u;
            uint32_t rgb =
                flat ? 0x3366CCu : (seed & 0xFFFFFFu) | (static_cast<uint32_t>(x * 7) << 16);
            if (style != Style::kSparse && alpha == 0 && (x + 2 * y) % 23 < (flat ? 9 : 3)) {
                alpha = flat ? 153 : 128;  // rays
                if (flat) rgb = 0xFFF3A6u;
            }
            if (broad && alpha == 0 && y < h / 3) alpha = 96, rgb = 0x20C060u;          // the band
            if (style == Style::kNoisy && (seed >> 24) < 3) alpha = seed >> 16 & 0xFF;  // noise
            p[static_cast<size_t>(y * w + x)] = alpha << 24 | (rgb & 0xFFFFFFu);
        }
    return p;
}

TEST(TurnedBlitTest, DrawsExactlyWhatTheOnePixelAtATimeDrawingDid) {
    struct Image {
        int w, h;
        bool opaque;
        Style style;
    };
    const Image images[] = {{1, 1, false, Style::kNoisy},      {1, 7, false, Style::kNoisy},
                            {9, 9, false, Style::kNoisy},      {37, 23, false, Style::kNoisy},
                            {130, 70, false, Style::kNoisy},   {61, 40, true, Style::kNoisy},
                            {150, 110, false, Style::kSparse}, {140, 100, false, Style::kFlat},
                            {61, 40, true, Style::kFlat},      {230, 170, false, Style::kBroad}};
    struct Turn {
        const char* name;
        float degrees, scale;
        bool mirrored;
        Vec2 centre;
    };
    const Turn turns[] = {
        {"17 degrees", 17, 1, false, {60, 50}},
        {"45 degrees, halved", 45, 0.5f, false, {61.3f, 49.7f}},
        {"quarter turn", 90, 1, false, {60, 50}},
        {"133 degrees, enlarged", 133, 2.3f, false, {60, 50}},
        {"271 degrees, mirrored", 271, 1.1f, true, {58.5f, 51.2f}},
        {"upright, mirrored", 0, 1, true, {60.25f, 50.5f}},
        {"half off the target", 200, 1.7f, false, {5, 95}},
    };
    struct Look {
        const char* name;
        uint8_t r, g, b, a;
        float fill;  // share of the width drawn
    };
    const Look looks[] = {{"plain", 255, 255, 255, 255, 1},
                          {"tinted", 250, 90, 20, 255, 1},
                          {"faded", 255, 255, 255, 140, 1},
                          {"half filled", 255, 255, 255, 255, 0.5f},
                          {"invisible", 255, 255, 255, 0, 1}};
    constexpr int tw = 120, th = 100;
    uint32_t seed = 1;
    for (const Image& image : images) {
        std::vector<uint32_t> pixels = ArtLike(image.w, image.h, seed++, image.style);
        if (image.opaque)
            for (uint32_t& p : pixels) p |= 0xFF000000u;
        const PixelImage source{pixels.data(), image.w, image.h, image.w};
        const TexelBlocks blocks(source);
        for (const Turn& turn : turns)
            for (const Look& look : looks) {
                const float a = turn.degrees * kDegToRad, s = turn.scale;
                const Vec2 x{std::cos(a) * s, std::sin(a) * s};
                const Vec2 y = Vec2{-x.y, x.x} * (turn.mirrored ? -1.0f : 1.0f);
                TurnedDraw d;
                d.xEdge = x * static_cast<float>(image.w),
                d.yEdge = y * static_cast<float>(image.h);
                d.origin = turn.centre - d.xEdge * 0.5f - d.yEdge * 0.5f;
                d.srcX0 = static_cast<float>(image.w) * (1 - look.fill);
                d.srcX1 = static_cast<float>(image.w), d.srcY1 = static_cast<float>(image.h);
                d.r = look.r, d.g = look.g, d.b = look.b, d.a = look.a;
                d.blend = !image.opaque;
                std::vector<uint32_t> want = ArtLike(tw, th, 99);
                for (uint32_t& p : want) p |= 0xFF000000u;
                std::vector<uint32_t> plain = want, measured = want;
                OnePixelAtATime(source, {want.data(), tw, th, tw}, d);
                BlitTurned(source, {plain.data(), tw, th, tw}, d);
                BlitTurned(source, {measured.data(), tw, th, tw}, d, &blocks);
                int wrong = 0, wrongMeasured = 0, first = -1;
                for (size_t i = 0; i < want.size(); ++i) {
                    wrong += plain[i] != want[i];
                    wrongMeasured += measured[i] != want[i];
                    if (first < 0 && (plain[i] != want[i] || measured[i] != want[i]))
                        first = static_cast<int>(i);
                }
                EXPECT_EQ(wrong + wrongMeasured, 0)
                    << image.w << "x" << image.h << ", " << turn.name << ", " << look.name << ": "
                    << wrong << " pixels differ, " << wrongMeasured << " with blocks; first at "
                    << first % tw << "," << first / tw;
            }
    }
}

// A raster keeps only its part that is not clear (and a clear pixel around it); drawn with its
// place in the whole image, the part gives the whole image's pixels exactly.
TEST(TurnedBlitTest, APartOfAnImageDrawsExactlyAsTheWholeImage) {
    constexpr int w = 150, h = 110, tw = 120, th = 100;
    std::vector<uint32_t> whole = ArtLike(w, h, 7, Style::kSparse);
    // Soft rays reaching to the right edge too, so the part touches one side of the image.
    for (int y = 40; y < 60; ++y)
        for (int x = 100; x < w; ++x) whole[static_cast<size_t>(y * w + x)] = 0x80C03060u;
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (whole[static_cast<size_t>(y * w + x)] >> 24)
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1),
                y1 = std::max(y1, y + 1);
    x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
    x1 = std::min(w, x1 + 1), y1 = std::min(h, y1 + 1);
    ASSERT_TRUE(x0 > 0 && y0 > 0 && x1 == w && y1 < h) << "the fixture trims three sides";
    // The part in a buffer of its own, a wider pitch filled with opaque junk: a read past the
    // part's edges shows.
    const int pw = x1 - x0, ph = y1 - y0, pitch = pw + 5;
    std::vector<uint32_t> kept(static_cast<size_t>(pitch * ph), 0xFF00FF00u);
    for (int y = 0; y < ph; ++y)
        std::copy_n(whole.begin() + (y0 + y) * w + x0, pw, kept.begin() + y * pitch);
    const PixelImage wholeImage{whole.data(), w, h, w}, part{kept.data(), pw, ph, pitch};
    const TexelBlocks partBlocks(part);
    struct Case {
        const char* name;
        float degrees, scale;
        bool mirrored;
        uint8_t r, a;
        float fill;
    };
    const Case cases[] = {{"17 degrees", 17, 1, false, 255, 255, 1},
                          {"133 degrees, enlarged, tinted", 133, 2.3f, false, 90, 255, 1},
                          {"271 degrees, mirrored, faded", 271, 1.1f, true, 255, 140, 1},
                          {"40 degrees, halved, part filled", 40, 0.5f, false, 255, 255, 0.6f}};
    for (const Case& c : cases) {
        const float a = c.degrees * kDegToRad;
        const Vec2 x{std::cos(a) * c.scale, std::sin(a) * c.scale};
        const Vec2 y = Vec2{-x.y, x.x} * (c.mirrored ? -1.0f : 1.0f);
        TurnedDraw d;
        d.xEdge = x * static_cast<float>(w), d.yEdge = y * static_cast<float>(h);
        d.origin = Vec2{61.3f, 49.7f} - d.xEdge * 0.5f - d.yEdge * 0.5f;
        d.srcX0 = static_cast<float>(w) * (1 - c.fill);
        d.srcX1 = static_cast<float>(w), d.srcY1 = static_cast<float>(h);
        d.r = c.r, d.a = c.a;
        std::vector<uint32_t> ground = ArtLike(tw, th, 99);
        for (uint32_t& p : ground) p |= 0xFF000000u;
        std::vector<uint32_t> want = ground, got = ground, gotMeasured = ground;
        BlitTurned(wholeImage, {want.data(), tw, th, tw}, d);
        TurnedDraw onPart = d;
        onPart.imageWidth = w, onPart.imageHeight = h, onPart.partX = x0, onPart.partY = y0;
        BlitTurned(part, {got.data(), tw, th, tw}, onPart);
        BlitTurned(part, {gotMeasured.data(), tw, th, tw}, onPart, &partBlocks);
        int wrong = 0, wrongMeasured = 0, drawn = 0, first = -1;
        for (size_t i = 0; i < want.size(); ++i) {
            wrong += got[i] != want[i];
            wrongMeasured += gotMeasured[i] != want[i];
            drawn += want[i] != ground[i];
            if (first < 0 && (got[i] != want[i] || gotMeasured[i] != want[i]))
                first = static_cast<int>(i);
        }
        EXPECT_EQ(wrong + wrongMeasured, 0)
            << c.name << ": " << wrong << " pixels differ, " << wrongMeasured
            << " with blocks; first at " << first % tw << "," << first / tw << std::hex << " "
            << (first >= 0 ? want[first] : 0) << " " << (first >= 0 ? got[first] : 0);
        EXPECT_GT(drawn, 100) << c.name << ": the fixture draws something";
    }
}

TEST(TurnedBlitTest, BlocksCountTheTexelsAfterThem) {
    // 16x16, clear but for one solid texel at (8, 3): the first column of the second block
    // and the last one the first block's samples read.
    std::vector<uint32_t> pixels(16 * 16, 0);
    pixels[3 * 16 + 8] = 0xFF102030u;
    const TexelBlocks clearButOne({pixels.data(), 16, 16, 16});
    EXPECT_EQ(clearButOne.At(0, 0), TexelBlocks::kMixed);
    EXPECT_EQ(clearButOne.At(8, 0), TexelBlocks::kMixed);
    EXPECT_EQ(clearButOne.At(0, 8), TexelBlocks::kClear);
    EXPECT_EQ(clearButOne.At(15, 15), TexelBlocks::kClear);
    EXPECT_EQ(clearButOne.Reach(15, 15), 0) << "next to a block that is not clear";
    EXPECT_EQ(clearButOne.Reach(0, 0), 0) << "a mixed block reaches nowhere";

    std::vector<uint32_t> solid(16 * 16, 0xFF000000u);
    solid[8 * 16 + 15] = 0x80000000u;  // in the bottom-right block, and the top-right's last row
    const TexelBlocks almostSolid({solid.data(), 16, 16, 16});
    EXPECT_EQ(almostSolid.At(0, 0), TexelBlocks::kSolid | TexelBlocks::kUniform);
    EXPECT_EQ(almostSolid.At(0, 8), TexelBlocks::kSolid | TexelBlocks::kUniform);
    EXPECT_EQ(almostSolid.At(8, 0), TexelBlocks::kMixed);
    EXPECT_EQ(almostSolid.At(8, 8), TexelBlocks::kMixed);
    EXPECT_EQ(almostSolid.Colour(3, 3), 0xFF000000u);

    // One colour but for a texel in the first column of the second block: the first block's
    // samples read it too.
    std::vector<uint32_t> flat(16 * 16, 0x99FFF3A6u);
    flat[5 * 16 + 8] = 0x99FFF3A7u;
    const TexelBlocks almostFlat({flat.data(), 16, 16, 16});
    EXPECT_EQ(almostFlat.At(0, 0), TexelBlocks::kMixed);
    EXPECT_EQ(almostFlat.At(0, 8), TexelBlocks::kUniform);
    EXPECT_EQ(almostFlat.Colour(0, 8), 0x99FFF3A6u);
    EXPECT_FALSE(almostSolid.Fits({solid.data(), 16, 15, 16})) << "measured from another size";

    // 48x8: one colour, but the middle block is another and the last is clear. The flat
    // stretch reaches up to the block before a change, whatever kind of change.
    std::vector<uint32_t> strip(48 * 8, 0xFF3366CCu);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 48; ++x) {
            if (x >= 24 && x < 32) strip[static_cast<size_t>(y * 48 + x)] = 0xFF3366CDu;
            if (x >= 40) strip[static_cast<size_t>(y * 48 + x)] = 0;
        }
    const TexelBlocks stripBlocks({strip.data(), 48, 8, 48});
    EXPECT_EQ(stripBlocks.At(0, 0), TexelBlocks::kSolid | TexelBlocks::kUniform);
    EXPECT_EQ(stripBlocks.Reach(0, 0), 8) << "the block after it is as it is, the next not";
    EXPECT_EQ(stripBlocks.Reach(8, 0), 0) << "next to a block of another colour";
    EXPECT_EQ(stripBlocks.Reach(24, 0), 0);
    EXPECT_EQ(stripBlocks.Reach(40, 0), 0) << "next to a block that is not clear";
}

}  // namespace
}  // namespace carspa::test
