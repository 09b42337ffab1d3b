// Polygon art filled as geometry against the same art rasterised by the SVG rasteriser and
// drawn as a raster (copied, or turned), pixel for pixel over a busy background.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ShapeFill.hpp"
#include "platform/SpanBlit.hpp"
#include "platform/SvgDocument.hpp"
#include "platform/TurnedBlit.hpp"
#include "support/HeadlessFixture.hpp"

namespace carspa::test {
namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

std::vector<uint8_t> SunRays() {
    std::ifstream in(BuiltContent() / "art/ui/sun_rays.svg", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Overlapping fills at several opacities, an outline with a hole wound the other way, a
// star of many edges, a flat bar of the box's width, and a polygon reaching out of the box.
std::string Mixed(bool reachingOut = true) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120\" height=\"80\" "
           "viewBox=\"0 0 60 40\">"
           "<rect x=\"0\" y=\"0\" width=\"60\" height=\"6\" fill=\"#2B2A4C\" opacity=\"0.35\"/>"
           "<path d=\"M 4 8 L 40 10 L 22 37 Z M 14 14 L 22 28 L 30 15 Z\" fill=\"#3FA9F5\"/>"
           "<polygon points=\"30,9 33.5,17 42,17.5 35.5,23 37.6,31.6 30,27 22.4,31.6 24.5,23 "
           "18,17.5 26.5,17\" fill=\"#FF6FB1\" fill-opacity=\"0.8\"/>"
           "<polygon points=\"" +
           std::string(reachingOut ? "50,20 70,30 48,45" : "50,20 58,30 48,38") +
           "\" fill=\"#8EDB3B\" opacity=\"0.5\"/></svg>";
}

struct Frame {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    Frame(int width, int height) : w(width), h(height), pixels(static_cast<size_t>(w * h)) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[static_cast<size_t>(y * w + x)] =
                    0xFF000000u | static_cast<uint32_t>((x * 5 & 255) << 16 | (y * 6 & 255) << 8 |
                                                        ((x * y) & 255));
    }
    PixelImage Image() { return {pixels.data(), w, h, w}; }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * w + x)]; }
};

// The rasteriser's picture of `bytes` at w x h, as 0xAARRGGBB.
std::vector<uint32_t> Raster(const std::vector<uint8_t>& bytes, int w, int h) {
    SDL_Surface* made = RasteriseSvg(bytes, {w, h});
    EXPECT_TRUE(made);
    if (!made) return {};
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(made, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(made);
    EXPECT_EQ(argb->w, w);
    EXPECT_EQ(argb->h, h);
    std::vector<uint32_t> out(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        std::memcpy(out.data() + y * w, static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch,
                    static_cast<size_t>(w) * 4);
    SDL_FreeSurface(argb);
    return out;
}

int Channels(uint32_t p, uint32_t q) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((p >> shift) & 255) -
                                         static_cast<int>((q >> shift) & 255)));
    return worst;
}

// Where the raster is the same over a pixel and the pixels around it (`reach` either way):
// inside a fill (or clear), away from every edge.
bool Inside(const std::vector<uint32_t>& raster, int w, int h, int x, int y, int reach) {
    const uint32_t p = raster[static_cast<size_t>(y * w + x)];
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const int ax = std::clamp(x + dx, 0, w - 1), ay = std::clamp(y + dy, 0, h - 1);
            if (raster[static_cast<size_t>(ay * w + ax)] != p) return false;
        }
    return true;
}

struct Tint {
    uint8_t r, g, b, a;
};
constexpr Tint kTints[] = {{255, 255, 255, 255}, {255, 255, 255, 128}, {200, 100, 255, 200}};

ShapeDraw Upright(int x, int y, int w, int h, Tint t, bool flipX = false, bool flipY = false) {
    ShapeDraw d;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    d.corners = {Vec2{fx, fy}, Vec2{fx + static_cast<float>(w), fy},
                 Vec2{fx + static_cast<float>(w), fy + static_cast<float>(h)},
                 Vec2{fx, fy + static_cast<float>(h)}};
    d.flipX = flipX, d.flipY = flipY;
    d.r = t.r, d.g = t.g, d.b = t.b, d.a = t.a;
    return d;
}

// The differences of two frames over the pixels `inside` says are away from every edge (which
// must be equal) and over the rest.
struct Agreement {
    int inside = 0, insideWorst = 0;  ///< pixels inside, and the largest difference there
    int edgeWorst = 0, edgeOff = 0;   ///< on edges: the largest difference, pixels off by 2 or more
};
template <typename Inside>
Agreement Compare(const Frame& a, const Frame& b, Inside inside) {
    Agreement out;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            const int diff = Channels(a.At(x, y), b.At(x, y));
            if (inside(x, y)) {
                ++out.inside;
                out.insideWorst = std::max(out.insideWorst, diff);
            } else {
                out.edgeWorst = std::max(out.edgeWorst, diff);
                out.edgeOff += diff > 1;
            }
        }
    return out;
}

// Upright at the raster's own size, the fill draws what copying the raster draws: exactly,
// away from the edges, and within a few steps on them. Where fills overlap (and where the rays
// meet in the middle) the raster holds them blended into one another and the fill blends each
// in turn, so a step or two apart; art that overlaps is only drawn this way unfaded.
TEST(ShapeFillTest, UprightAtTheRastersSizeItDrawsWhatCopyingTheRasterDraws) {
    ASSERT_EQ(SDL_Init(0), 0);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int w, h;
        // How far apart inside (overlapping fills); on edges, at worst (the rays' middle) and
        // how many pixels by more than a step.
        int insideSteps, edgeSteps, edgePixels;
    };
    const Case cases[] = {
        {"sun rays at their own size", SunRays(), 400, 400, 0, 16, 40},
        {"sun rays small", SunRays(), 137, 137, 0, 16, 40},
        {"sun rays panel-sized", SunRays(), 1140, 1140, 0, 16, 40},
        {"mixed fills", Bytes(Mixed()), 120, 80, 2, 8, 240},
        {"mixed fills at half", Bytes(Mixed()), 60, 40, 2, 8, 120},
    };
    SpanBlitter blitter;
    ShapeFiller filler;
    for (const Case& c : cases) {
        FlatShapes shapes;
        ASSERT_TRUE(ReadFlatShapes(c.bytes, shapes)) << c.what;
        std::vector<uint32_t> raster = Raster(c.bytes, c.w, c.h);
        ASSERT_FALSE(raster.empty());
        EXPECT_EQ(shapes.overlapping, c.insideSteps > 0);
        for (const Tint t : kTints) {
            if (shapes.overlapping && t.a != 255) continue;
            SCOPED_TRACE(std::string(c.what) + " tint a " + std::to_string(t.a));
            // Placed off the target's corner, so the clipping is crossed too.
            const int ox = -7, oy = 5, tw = c.w + 3, th = c.h;
            Frame copied(tw, th), filled(tw, th);
            UprightDraw d;
            d.srcW = d.dstW = c.w, d.srcH = d.dstH = c.h;
            d.dstX = ox, d.dstY = oy;
            d.r = t.r, d.g = t.g, d.b = t.b, d.a = t.a;
            blitter.Copy({{raster.data(), c.w, c.h, c.w}, 0, 0, nullptr}, copied.Image(), d);
            filler.Fill(shapes, filled.Image(), Upright(ox, oy, c.w, c.h, t));
            const Agreement a = Compare(copied, filled, [&](int x, int y) {
                const int rx = x - ox, ry = y - oy;
                return rx < 0 || rx >= c.w || ry < 0 || ry >= c.h ||
                       Inside(raster, c.w, c.h, rx, ry, 1);
            });
            EXPECT_GT(a.inside, tw * th / 2);
            EXPECT_LE(a.insideWorst, c.insideSteps);
            EXPECT_LE(a.edgeWorst, c.edgeSteps);
            EXPECT_LE(a.edgeOff, c.edgePixels) << "edge pixels off by more than a step";
        }
    }
}

// Turned, mirrored and scaled through its corners, the fill draws what the rasteriser makes of
// the art turned, mirrored and scaled the same way (a raster of that picture, copied): its
// edges as the rasteriser's, wherever they fall.
TEST(ShapeFillTest, AtAnyTurnAndMirrorItDrawsWhatTheRasteriserDrawsOfTheArtSoTurned) {
    ASSERT_EQ(SDL_Init(0), 0);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        float scale, degrees;
        bool flipX, flipY;
        int insideSteps, edgeSteps, edgePixels;  // as upright
    };
    const Case cases[] = {
        {"sun rays turning", SunRays(), 0.7f, 33, false, false, 0, 16, 40},
        {"sun rays a quarter turn, mirrored", SunRays(), 0.5f, 90, true, false, 0, 16, 40},
        {"sun rays upside down", SunRays(), 0.45f, -137, false, true, 0, 16, 40},
        {"mixed fills turned and mirrored", Bytes(Mixed(false)), 2.5f, 21, true, true, 2, 8, 300},
    };
    constexpr int kSide = 300;
    SpanBlitter blitter;
    ShapeFiller filler;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlatShapes shapes;
        ASSERT_TRUE(ReadFlatShapes(c.bytes, shapes));
        SvgFrame frame;
        ASSERT_TRUE(ReadSvgFrame(c.bytes, frame));
        const std::string doc(c.bytes.begin(), c.bytes.end());
        const std::string body = doc.substr(frame.rootEnd, doc.rfind("</svg>") - frame.rootEnd);
        // The art's box centred on the target, turned about its centre.
        const float cx = kSide / 2.0f + 0.3f, cy = kSide / 2.0f - 0.2f;
        const float bx = shapes.boxX + shapes.boxW / 2, by = shapes.boxY + shapes.boxH / 2;
        char transform[256];
        std::snprintf(transform, sizeof(transform),
                      "translate(%.9g %.9g) rotate(%.9g) scale(%.9g %.9g) translate(%.9g %.9g)", cx,
                      cy, c.degrees, c.scale * (c.flipX ? -1 : 1), c.scale * (c.flipY ? -1 : 1),
                      -bx, -by);
        const std::string side = std::to_string(kSide);
        const std::string turned = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + side +
                                   "\" height=\"" + side + "\" viewBox=\"0 0 " + side + " " + side +
                                   "\"><g transform=\"" + transform + "\">" + body + "</g></svg>";
        const std::vector<uint32_t> raster = Raster(Bytes(turned), kSide, kSide);
        ASSERT_FALSE(raster.empty());

        ShapeDraw d;
        const float a = c.degrees * kDegToRad, co = std::cos(a), si = std::sin(a);
        const float hw = shapes.boxW / 2 * c.scale, hh = shapes.boxH / 2 * c.scale;
        const Vec2 local[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
        for (size_t i = 0; i < 4; ++i)
            d.corners[i] = {cx + local[i].x * co - local[i].y * si,
                            cy + local[i].x * si + local[i].y * co};
        d.flipX = c.flipX, d.flipY = c.flipY;
        Frame copied(kSide, kSide), filled(kSide, kSide);
        UprightDraw copy;
        copy.srcW = copy.dstW = copy.srcH = copy.dstH = kSide;
        blitter.Copy({{const_cast<uint32_t*>(raster.data()), kSide, kSide, kSide}, 0, 0, nullptr},
                     copied.Image(), copy);
        filler.Fill(shapes, filled.Image(), d);
        const Agreement g = Compare(
            copied, filled, [&](int x, int y) { return Inside(raster, kSide, kSide, x, y, 1); });
        EXPECT_GT(g.inside, kSide * kSide / 2);
        EXPECT_LE(g.insideWorst, c.insideSteps);
        EXPECT_LE(g.edgeWorst, c.edgeSteps);
        EXPECT_LE(g.edgeOff, c.edgePixels) << "edge pixels off by more than a step";
    }
}

// Art blown up far past the target (a zoom, a panel flying in from far away) covers what it
// covers of the target, no more and no less, and nothing overflows.
TEST(ShapeFillTest, ArtFarLargerThanTheTargetDrawsJustWhatFallsOnIt) {
    FlatShapes shapes;
    ASSERT_TRUE(
        ReadFlatShapes(Bytes("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
                             "<rect width=\"10\" height=\"10\" fill=\"#ff0000\"/>"
                             "<path d=\"M 10 0 H 20 V 10 H 10 Z\" fill=\"#0000ff\"/></svg>"),
                       shapes));
    ShapeFiller filler;
    // Scales whose corners floats hold exactly; at the last they cannot, so only its colours
    // are checked.
    for (const float scale : {0x1p10f, 0x1p20f, 0x1p30f}) {
        SCOPED_TRACE(scale);
        const bool exact = scale < 0x1p21f;
        Frame frame(40, 30);
        // The line between the two halves falls on the target's column 16.
        const float x = 16 - 10 * scale, y = 15 - 5 * scale;
        filler.Fill(shapes, frame.Image(),
                    Upright(0, 0, 1, 1, {255, 255, 255, 255}));  // a dot first: scratch in use
        ShapeDraw d;
        d.corners = {Vec2{x, y}, Vec2{x + 20 * scale, y}, Vec2{x + 20 * scale, y + 10 * scale},
                     Vec2{x, y + 10 * scale}};
        filler.Fill(shapes, frame.Image(), d);
        int wrong = 0;
        for (int py = 0; py < frame.h; ++py)
            for (int px = 0; px < frame.w; ++px)
                wrong += exact ? frame.At(px, py) != (px < 16 ? 0xFFFF0000u : 0xFF0000FFu)
                               : frame.At(px, py) != 0xFFFF0000u && frame.At(px, py) != 0xFF0000FFu;
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
}  // namespace carspa::test
