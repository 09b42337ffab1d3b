// Upright copies and fills drawn by SpanBlit against the same drawn by SDL's software renderer,
// pixel for pixel; then whole frames of trimmed art against whole rasters drawn by SDL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/SpanBlit.hpp"
#include "support/HeadlessFixture.hpp"

namespace carspa::test {
namespace {

constexpr int kW = 48, kH = 40;

// Natively SDL blends with its x86 SIMD blitters, which round exactly as SpanBlit does. The
// browser build's SDL has only its generic C blitters, which round a blend up to 3 steps of a
// channel away, so there the comparisons against SDL allow that much.
#ifdef __EMSCRIPTEN__
constexpr int kSdlRounding = 3;
#else
constexpr int kSdlRounding = 0;
#endif

// A target whose every pixel differs, so a blend shows which pixel it read.
uint32_t Background(int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>((x * 5) << 16 | (y * 6) << 8 | ((x * y) & 255));
}

// 24x20 art: a clear border three pixels wide, an opaque left half, a right half of every
// alpha (clear and opaque ones among them).
std::vector<uint32_t> Art(bool opaque) {
    std::vector<uint32_t> p(24 * 20, opaque ? 0xFF204060u : 0u);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x) {
            const uint32_t rgb =
                static_cast<uint32_t>((x * 10) << 16 | (y * 12) << 8 | (200 - x * 3));
            const bool inside = x >= 3 && x < 21 && y >= 3 && y < 17;
            uint32_t a = opaque ? 255 : inside ? (x < 12 ? 255 : (x * 41 + y * 13) % 256) : 0;
            if (!opaque && inside && x >= 12 && y == 9) a = 0;  // a clear gap inside a row
            if (opaque || inside) p[static_cast<size_t>(y * 24 + x)] = a << 24 | rgb;
        }
    return p;
}

// Largest difference of any colour channel between two frames, and where.
struct Difference {
    int most = 0, x = -1, y = -1;
};
Difference Compare(const uint32_t* a, int pitchA, const uint32_t* b, int pitchB, int w, int h) {
    Difference d;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = a[y * pitchA + x], q = b[y * pitchB + x];
            int worst = 0;
            for (int shift = 0; shift < 24; shift += 8)
                worst = std::max(worst, std::abs(static_cast<int>((p >> shift) & 255) -
                                                 static_cast<int>((q >> shift) & 255)));
            if (worst > d.most) d.most = worst, d.x = x, d.y = y;
        }
    return d;
}

// A copy of art drawn as SDL's renderer draws it: the part `src` of the art onto `dst`.
struct CopyCase {
    const char* name;
    SDL_Rect src;
    SDL_FRect dst;
    int flip;
    SDL_Color tint;
    bool blend, nearest, opaqueArt;
};

class SpanBlitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sdl_ = std::make_unique<SdlContext>(true);
        ASSERT_TRUE(sdl_->Ok()) << sdl_->Error();
        Reframe(kW, kH);
    }
    void TearDown() override { Reframe(0, 0); }
    // A frame of w x h pixels for SDL's software renderer to draw into (none at 0 x 0).
    void Reframe(int w, int h) {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (frame_) SDL_FreeSurface(frame_);
        renderer_ = nullptr, frame_ = nullptr;
        w_ = w, h_ = h;
        if (w == 0) return;
        frame_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_TRUE(frame_);
        renderer_ = SDL_CreateSoftwareRenderer(frame_);
        ASSERT_TRUE(renderer_);
    }
    void PaintBackground(uint32_t* pixels, int pitch) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) pixels[y * pitch + x] = Background(x, y);
    }
    uint32_t* Frame() { return static_cast<uint32_t*>(frame_->pixels); }
    int FramePitch() const { return frame_->pitch / 4; }
    // `c` drawn from `art` (artW x artH) over the background by SDL's renderer and by SpanBlit
    // from the art trimmed to what it shows, and how far the two frames differ.
    Difference CopyBoth(std::vector<uint32_t> art, int artW, int artH, const CopyCase& c) {
        SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_STREAMING, artW, artH);
        EXPECT_TRUE(texture);
        if (!texture) return {};
        SDL_UpdateTexture(texture, nullptr, art.data(), artW * 4);
        SDL_SetTextureScaleMode(texture, c.nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(texture, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(texture, c.tint.r, c.tint.g, c.tint.b);
        SDL_SetTextureAlphaMod(texture, c.tint.a);
        PaintBackground(Frame(), FramePitch());
        if (c.flip)
            SDL_RenderCopyExF(renderer_, texture, &c.src, &c.dst, 0, nullptr,
                              static_cast<SDL_RendererFlip>(c.flip));
        else
            SDL_RenderCopyF(renderer_, texture, &c.src, &c.dst);
        SDL_RenderFlush(renderer_);
        SDL_DestroyTexture(texture);

        const PixelImage whole{art.data(), artW, artH, artW};
        const ArtShape shape = MeasureShape(whole, 1);
        EXPECT_EQ(shape.opaque, c.opaqueArt);
        const PixelImage part{art.data() + shape.y * artW + shape.x, shape.w, shape.h, artW};
        const SpanRuns runs(part);
        std::vector<uint32_t> ours(static_cast<size_t>(w_ * h_));
        PaintBackground(ours.data(), w_);
        UprightDraw d;
        d.srcX = c.src.x, d.srcY = c.src.y, d.srcW = c.src.w, d.srcH = c.src.h;
        d.dstX = static_cast<int>(c.dst.x), d.dstY = static_cast<int>(c.dst.y);
        d.dstW = static_cast<int>(c.dst.w), d.dstH = static_cast<int>(c.dst.h);
        d.flipX = (c.flip & SDL_FLIP_HORIZONTAL) != 0, d.flipY = (c.flip & SDL_FLIP_VERTICAL) != 0;
        d.r = c.tint.r, d.g = c.tint.g, d.b = c.tint.b, d.a = c.tint.a;
        d.blend = c.blend, d.nearest = c.nearest;
        SpanBlitter blitter;
        blitter.Copy({part, shape.x, shape.y, &runs}, {ours.data(), w_, h_, w_}, d);
        return Compare(Frame(), FramePitch(), ours.data(), w_, w_, h_);
    }

    std::unique_ptr<SdlContext> sdl_;
    SDL_Surface* frame_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int w_ = 0, h_ = 0;
};

TEST_F(SpanBlitTest, CopiesMatchSdlsSoftwareRenderer) {
    const SDL_Color white{255, 255, 255, 255};
    const CopyCase cases[] = {
        {"1:1", {0, 0, 24, 20}, {10, 8, 24, 20}, 0, white, true, false, false},
        {"1:1 fractional position",
         {0, 0, 24, 20},
         {10.7f, 8.2f, 24, 20},
         0,
         white,
         true,
         false,
         false},
        {"1:1 past the left and top",
         {0, 0, 24, 20},
         {-7, -5, 24, 20},
         0,
         white,
         true,
         false,
         false},
        {"1:1 past the right and bottom",
         {0, 0, 24, 20},
         {35, 30, 24, 20},
         0,
         white,
         true,
         false,
         false},
        {"1:1 tinted",
         {0, 0, 24, 20},
         {10, 8, 24, 20},
         0,
         {200, 120, 255, 255},
         true,
         false,
         false},
        {"1:1 faded", {0, 0, 24, 20}, {10, 8, 24, 20}, 0, {255, 255, 255, 128}, true, false, false},
        {"1:1 tinted and faded",
         {0, 0, 24, 20},
         {10, 8, 24, 20},
         0,
         {90, 255, 30, 77},
         true,
         false,
         false},
        {"1:1 part (a fill)", {5, 2, 12, 15}, {10, 8, 12, 15}, 0, white, true, false, false},
        {"1:1 mirrored",
         {0, 0, 24, 20},
         {10, 8, 24, 20},
         SDL_FLIP_HORIZONTAL,
         white,
         true,
         false,
         false},
        {"1:1 upside down, part",
         {5, 2, 12, 15},
         {-3, 30, 12, 15},
         SDL_FLIP_VERTICAL,
         white,
         true,
         false,
         false},
        {"1:1 both flips, faded",
         {0, 0, 24, 20},
         {30, -4, 24, 20},
         SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL,
         {255, 255, 255, 200},
         true,
         false,
         false},
        {"1:1 opaque copy", {0, 0, 24, 20}, {10, 8, 24, 20}, 0, white, false, false, true},
        {"1:1 opaque copy tinted",
         {0, 0, 24, 20},
         {-10, 25, 24, 20},
         0,
         {100, 200, 50, 255},
         false,
         false,
         true},
        {"stretched up", {0, 0, 24, 20}, {5.5f, 3.7f, 37.3f, 29.9f}, 0, white, true, false, false},
        {"stretched down", {0, 0, 24, 20}, {2, 2, 15, 11}, 0, white, true, false, false},
        {"stretched past every edge",
         {0, 0, 24, 20},
         {-10.2f, -6, 70, 55},
         0,
         white,
         true,
         false,
         false},
        {"stretched part", {4, 3, 10, 12}, {20, 10, 23, 21}, 0, white, true, false, false},
        {"stretched mirrored",
         {0, 0, 24, 20},
         {5, 3, 37, 30},
         SDL_FLIP_HORIZONTAL,
         white,
         true,
         false,
         false},
        {"stretched upside down, faded",
         {0, 0, 24, 20},
         {5, 3, 31, 33},
         SDL_FLIP_VERTICAL,
         {255, 255, 255, 150},
         true,
         false,
         false},
        {"stretched tinted and faded",
         {0, 0, 24, 20},
         {5, 3, 37, 30},
         0,
         {90, 255, 30, 77},
         true,
         false,
         false},
        {"stretched opaque", {0, 0, 24, 20}, {-4, 6, 37, 30}, 0, white, false, false, true},
        {"nearest stretched", {0, 0, 24, 20}, {5, 3, 37, 30}, 0, white, true, true, false},
        {"nearest stretched tinted",
         {0, 0, 24, 20},
         {-6, 3, 50, 16},
         0,
         {90, 255, 30, 77},
         true,
         true,
         false},
        {"nearest mirrored",
         {0, 0, 24, 20},
         {5, 3, 37, 30},
         SDL_FLIP_HORIZONTAL,
         white,
         true,
         true,
         false},
        {"nearest shrunk, upside down",
         {0, 0, 24, 20},
         {9, 4, 17, 13},
         SDL_FLIP_VERTICAL,
         white,
         true,
         true,
         false},
        {"nearest part, mirrored and faded",
         {7, 2, 15, 16},
         {-3, 5, 41, 29},
         SDL_FLIP_HORIZONTAL,
         {255, 255, 255, 150},
         true,
         true,
         false},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Difference diff = CopyBoth(Art(c.opaqueArt), 24, 20, c);
        EXPECT_LE(diff.most, kSdlRounding) << "at (" << diff.x << ", " << diff.y << ")";
    }
}

// 64x48 art as vector art rasterises: wide stretches of one colour (opaque, partly transparent,
// clear) broken by edges, stripes that change colour row by row or every few columns, a lone
// pixel of another colour and soft edges; with `opaque`, no pixel is clear or partly so.
std::vector<uint32_t> FlatArt(bool opaque) {
    constexpr int w = 64, h = 48;
    std::vector<uint32_t> p(w * h, opaque ? 0xFF406080u : 0u);
    auto fill = [&](int x0, int y0, int x1, int y1, auto colour) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) p[static_cast<size_t>(y * w + x)] = colour(x, y);
    };
    auto flat = [](uint32_t c) { return [c](int, int) { return c; }; };
    fill(2, 2, 62, 46, flat(0xFFE8D0A0u));
    fill(6, 10, 58, 16, flat(opaque ? 0xFF2050C0u : 0x782050C0u));
    fill(20, 22, 34, 30, flat(opaque ? 0xFF102030u : 0u));
    fill(4, 34, 60, 41, [](int, int y) { return 0xFF000000u | static_cast<uint32_t>(y * 5) << 8; });
    fill(40, 18, 56, 32,
         [](int x, int) { return 0xFF800000u | static_cast<uint32_t>(x / 3 * 20); });
    p[8 * w + 30] = 0xFFFF00FFu;
    if (!opaque) {
        fill(2, 2, 3, 46, flat(0x80E8D0A0u));
        fill(61, 2, 62, 46, flat(0x80E8D0A0u));
    }
    return p;
}

// A pop-up's pulse stretches its art by a few percent, a grow-in by any amount: most of what is
// drawn is one colour, which must come out exactly as SDL samples and blends it.
TEST_F(SpanBlitTest, StretchesOfFlatArtMatchSdlsSoftwareRenderer) {
    Reframe(120, 96);
    const SDL_Color white{255, 255, 255, 255};
    const SDL_Rect all{0, 0, 64, 48};
    auto at = [](float x, float y, float scale) { return SDL_FRect{x, y, 64 * scale, 48 * scale}; };
    const CopyCase cases[] = {
        {"1.02", all, at(20.3f, 15.6f, 1.02f), 0, white, true, false, false},
        {"1.05", all, at(19, 14.2f, 1.05f), 0, white, true, false, false},
        {"1.1", all, at(17.8f, 13.1f, 1.1f), 0, white, true, false, false},
        {"0.93", all, at(25, 18, 0.93f), 0, white, true, false, false},
        {"2.4", all, at(-20, -10, 2.4f), 0, white, true, false, false},
        {"1.07 mirrored", all, at(18, 14, 1.07f), SDL_FLIP_HORIZONTAL, white, true, false, false},
        {"1.07 upside down, faded",
         all,
         at(18, 14, 1.07f),
         SDL_FLIP_VERTICAL,
         {255, 255, 255, 150},
         true,
         false,
         false},
        {"1.07 tinted and faded", all, at(18, 14, 1.07f), 0, {90, 255, 30, 77}, true, false, false},
        {"2.2 past every edge, both flips", all, at(-12.5f, -9, 2.2f),
         SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL, white, true, false, false},
        {"1.08 part", {10, 6, 40, 30}, {30, 20, 43.2f, 32.4f}, 0, white, true, false, false},
        {"1.04 opaque", all, at(19, 15, 1.04f), 0, white, false, false, true},
        {"1.04 opaque tinted, mirrored",
         all,
         at(19, 15, 1.04f),
         SDL_FLIP_HORIZONTAL,
         {100, 200, 50, 255},
         false,
         false,
         true},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Difference diff = CopyBoth(FlatArt(c.opaqueArt), 64, 48, c);
        EXPECT_LE(diff.most, kSdlRounding) << "at (" << diff.x << ", " << diff.y << ")";
    }
}

TEST_F(SpanBlitTest, BlendedFillsMatchSdlsSoftwareRenderer) {
    struct Case {
        SDL_FRect rect;
        SDL_Color colour;
    };
    const Case cases[] = {
        {{0, 0, kW, kH}, {0, 0, 0, 140}},                // a dimming layer over everything
        {{5.6f, 7.2f, 20.9f, 9.5f}, {250, 30, 90, 77}},  // fractional edges
        {{-8, -3, 20, 12}, {10, 200, 255, 255}},         // opaque, past the top left
        {{40, 35, 30, 30}, {128, 128, 128, 1}},          // past the bottom right, nearly clear
        {{12, 12, 0.4f, 0.6f}, {255, 255, 0, 200}},      // under a pixel: SDL still fills one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.rect.x << "," << c.rect.y << " " << c.rect.w << "x" << c.rect.h);
        PaintBackground(Frame(), FramePitch());
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
        SDL_RenderFillRectF(renderer_, &c.rect);
        SDL_RenderFlush(renderer_);
        std::vector<uint32_t> ours(kW * kH);
        PaintBackground(ours.data(), kW);
        const int x = static_cast<int>(c.rect.x), y = static_cast<int>(c.rect.y);
        SpanBlitter::Fill({ours.data(), kW, kH, kW}, x, y,
                          x + std::max(1, static_cast<int>(c.rect.w)),
                          y + std::max(1, static_cast<int>(c.rect.h)), c.colour.r, c.colour.g,
                          c.colour.b, c.colour.a);
        const Difference diff = Compare(Frame(), FramePitch(), ours.data(), kW, kW, kH);
        EXPECT_LE(diff.most, kSdlRounding) << "at (" << diff.x << ", " << diff.y << ")";
    }
}

TEST(SpanRuns, SplitRowsIntoOpaqueAndPartlyTransparentRunsAndSkipClearOnes) {
    // One row: 2 clear, 3 partial, 10 opaque, 2 opaque (too short alone), 1 partial, 2 clear.
    std::vector<uint32_t> row;
    for (uint32_t a : {0u, 0u, 9u, 200u, 1u}) row.push_back(a << 24);
    for (int i = 0; i < 10; ++i) row.push_back(0xFF000000u);
    for (uint32_t a : {0u, 255u, 255u, 40u, 0u, 0u}) row.push_back(a << 24);
    const SpanRuns runs(
        PixelImage{row.data(), static_cast<int>(row.size()), 1, static_cast<int>(row.size())});
    ASSERT_EQ(runs.RowEnd(0) - runs.RowBegin(0), 3);
    const SpanRuns::Run* r = runs.RowBegin(0);
    EXPECT_EQ(r[0].x, 2);
    EXPECT_EQ(r[0].length, 3);
    EXPECT_FALSE(r[0].opaque);
    EXPECT_EQ(r[1].x, 5);
    EXPECT_EQ(r[1].length, 10);
    EXPECT_TRUE(r[1].opaque);
    EXPECT_EQ(r[2].x, 16);
    EXPECT_EQ(r[2].length, 3);
    EXPECT_FALSE(r[2].opaque);
    EXPECT_EQ(runs.RowFirst(0), 2);
    EXPECT_EQ(runs.RowStop(0), 19);

    const ArtShape shape = MeasureShape({row.data(), static_cast<int>(row.size()), 1, 0}, 1);
    EXPECT_EQ(shape.x, 1);
    EXPECT_EQ(shape.w, 19);
    EXPECT_FALSE(shape.opaque);
    std::vector<uint32_t> clear(16, 0x00FFFFFFu);
    EXPECT_EQ(MeasureShape({clear.data(), 4, 4, 4}, 1).w, 0) << "all clear: nothing to keep";
}

// A paint mask's runs follow its strokes: rows measured again where the pixels changed come out
// as a fresh measure of the whole image would, whatever the change does to the stretches
// around it (splits them, joins them, makes an opaque run too short to copy).
TEST(SpanRuns, UpdatedWhereThePixelsChangedTheyMatchAFreshMeasure) {
    constexpr int w = 61, h = 9;
    // Rows of stretches: clear gaps, long opaque runs, soft edges.
    std::vector<uint32_t> pixels(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int k = (x + 3 * y) % 20;
            const uint32_t a = k < 3 ? 0u : k < 5 ? 90u : k < 17 ? 255u : 200u;
            pixels[static_cast<size_t>(y * w + x)] = a << 24 | 0x405060u;
        }
    const PixelImage image{pixels.data(), w, h, w};
    SpanRuns runs(image);
    struct Change {
        const char* name;
        int x0, y0, x1, y1;
        uint32_t alpha;
    };
    const Change changes[] = {
        {"a clear cut splits a stretch", 20, 1, 22, 4, 0},
        {"an opaque stroke joins stretches across a gap", 0, 2, 40, 3, 255},
        {"a soft dab shortens an opaque run below a copy's length", 9, 0, 11, 9, 120},
        {"beside a stretch, touching it", 44, 5, 45, 6, 255},
        {"a pixel at the right edge", 60, 8, 61, 9, 30},
        {"the whole image cleared", 0, 0, w, h, 0},
        {"one opaque pixel on a clear row", 30, 4, 31, 5, 255},
        {"an opaque block grows back", 25, 3, 45, 7, 255},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        for (int y = c.y0; y < c.y1; ++y)
            for (int x = c.x0; x < c.x1; ++x)
                pixels[static_cast<size_t>(y * w + x)] = c.alpha << 24 | 0x102030u;
        runs.Update(image, c.x0, c.y0, c.x1, c.y1);
        const SpanRuns fresh(image);
        ASSERT_EQ(runs.Height(), fresh.Height());
        for (int y = 0; y < h; ++y) {
            ASSERT_EQ(runs.RowEnd(y) - runs.RowBegin(y), fresh.RowEnd(y) - fresh.RowBegin(y))
                << "row " << y;
            for (const SpanRuns::Run *a = runs.RowBegin(y), *b = fresh.RowBegin(y);
                 a != runs.RowEnd(y); ++a, ++b) {
                EXPECT_EQ(a->x, b->x) << "row " << y;
                EXPECT_EQ(a->length, b->length) << "row " << y;
                EXPECT_EQ(a->opaque, b->opaque) << "row " << y;
            }
        }
    }
}

// Whole frames: art trimmed to what it shows and drawn by SpanBlit, against the same art kept
// whole and drawn by SDL (what the game drew before), for fills, flips, turns, tints.
class TrimmedFrameTest : public HeadlessFixture {
  protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        sdlDisplay_ = Display::CreateHeadless(kW, kH);
        ASSERT_TRUE(sdlDisplay_);
        sdlRenderer_ = std::make_unique<SdlRenderer>(sdlDisplay_->Renderer(), root_.string(),
                                                     sdlDisplay_->Offscreen());
        sdlRenderer_->UseSdlCopies(true);
        sdlRenderer_->Textures().KeepWholeRasters(true);
        // Mostly clear art: a disc, a half-transparent bar, nothing near the canvas edges.
        WriteArt("badge.svg",
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
                 "<circle cx=\"55\" cy=\"45\" r=\"28\" fill=\"#e04020\"/>"
                 "<rect x=\"30\" y=\"62\" width=\"44\" height=\"16\" fill=\"#2060ff\" "
                 "fill-opacity=\"0.5\"/></svg>");
        WriteArt("back.svg",
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\">"
                 "<rect width=\"20\" height=\"10\" fill=\"#30a050\"/>"
                 "<rect y=\"10\" width=\"20\" height=\"10\" fill=\"#c0c0f0\"/></svg>");
        badge_.path = "art/badge.svg", badge_.width = 100, badge_.height = 100;
        back_.path = "art/back.svg", back_.width = 20, back_.height = 20;
    }
    void TearDown() override {
        sdlRenderer_.reset();
        sdlDisplay_.reset();
        HeadlessFixture::TearDown();
    }
    // A backdrop, then `quad`'s badge over it.
    void Draw(const DrawQuad& badge) {
        list_.Clear();
        list_.clearColor = Color::FromBytes(20, 20, 40);
        DrawQuad& back = list_.AddQuad();
        back.sprite = &back_;
        SetRect(back, 0, 0, kW, kH);
        DrawQuad& q = list_.AddQuad();
        q = badge;
        q.sprite = &badge_;
    }
    Difference RenderBoth() {
        renderer_->Render(list_);
        sdlRenderer_->Render(list_);
        SDL_RenderFlush(display_->Renderer());
        SDL_RenderFlush(sdlDisplay_->Renderer());
        const SDL_Surface* a = display_->Offscreen();
        const SDL_Surface* b = sdlDisplay_->Offscreen();
        const auto* pa = static_cast<const uint32_t*>(a->pixels);
        const auto* pb = static_cast<const uint32_t*>(b->pixels);
        return Compare(pa, a->pitch / 4, pb, b->pitch / 4, kW, kH);
    }
    static constexpr int kW = 200, kH = 160;
    std::unique_ptr<Display> sdlDisplay_;
    std::unique_ptr<SdlRenderer> sdlRenderer_;
    Sprite badge_, back_;
    DrawList list_;
};

TEST_F(TrimmedFrameTest, TrimmedArtDrawsTheSamePixelsAsWholeArtThroughSdl) {
    struct Case {
        const char* name;
        float x, y, w, h, angle;
        bool filled;
        FillMethod method;
        int origin;
        float amount;
        bool flipX, flipY;
        Color tint;
        int tolerance;
    };
    const Color white = Color::White(), faded{1, 0.8f, 0.5f, 0.6f};
    const Case cases[] = {
        {"1:1", 20, 10, 100, 100, 0, false, FillMethod::Horizontal, 0, 1, false, false, white, 0},
        {"1:1 past the left edge", -40, 30, 100, 100, 0, false, FillMethod::Horizontal, 0, 1, false,
         false, white, 0},
        {"1:1 past the bottom right", 140, 100, 100, 100, 0, false, FillMethod::Horizontal, 0, 1,
         false, false, faded, 0},
        {"stretched", 10, 5, 130, 90, 0, false, FillMethod::Horizontal, 0, 1, false, false, white,
         0},
        {"mirrored", 20, 10, 100, 100, 0, false, FillMethod::Horizontal, 0, 1, true, false, faded,
         0},
        {"upside down, stretched", 20, 10, 120, 110, 0, false, FillMethod::Horizontal, 0, 1, false,
         true, white, 0},
        {"horizontal fill empty", 20, 10, 100, 100, 0, true, FillMethod::Horizontal, 0, 0, false,
         false, white, 0},
        {"horizontal fill part", 20, 10, 100, 100, 0, true, FillMethod::Horizontal, 0, 0.55f, false,
         false, white, 0},
        {"horizontal fill from the right", 20, 10, 100, 100, 0, true, FillMethod::Horizontal, 1,
         0.3f, false, false, faded, 0},
        {"horizontal fill full", 20, 10, 100, 100, 0, true, FillMethod::Horizontal, 0, 1, false,
         false, white, 0},
        {"vertical fill part", 20, 10, 100, 100, 0, true, FillMethod::Vertical, 0, 0.4f, false,
         false, white, 0},
        {"vertical fill part, stretched", 20, 10, 90, 140, 0, true, FillMethod::Vertical, 1, 0.7f,
         false, false, white, 0},
        {"radial fill empty", 20, 10, 100, 100, 0, true, FillMethod::Radial360, 0, 0, false, false,
         white, 0},
        {"radial fill full", 20, 10, 100, 100, 0, true, FillMethod::Radial360, 0, 1, false, false,
         white, 0},
        {"turned", 30, 15, 100, 100, 30, false, FillMethod::Horizontal, 0, 1, false, false, white,
         0},
        {"turned and mirrored, part filled", 30, 15, 100, 100, -50, true, FillMethod::Horizontal, 0,
         0.6f, true, false, faded, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawQuad q;
        SetRect(q, c.x, c.y, c.w, c.h);
        if (c.angle != 0) {
            const Vec2 centre{c.x + c.w / 2, c.y + c.h / 2};
            const float a = c.angle * kDegToRad;
            for (Vec2& p : q.corners) {
                const Vec2 d = p - centre;
                p = centre + Vec2{d.x * std::cos(a) - d.y * std::sin(a),
                                  d.x * std::sin(a) + d.y * std::cos(a)};
            }
        }
        q.filled = c.filled, q.fillMethod = c.method, q.fillOrigin = c.origin,
        q.fillAmount = c.amount;
        q.flipX = c.flipX, q.flipY = c.flipY;
        q.tint = c.tint;
        Draw(q);
        const Difference diff = RenderBoth();
        EXPECT_LE(diff.most, c.tolerance + kSdlRounding)
            << "at (" << diff.x << ", " << diff.y << ")";
    }
    // The badge is mostly clear: its texture keeps only the part that is not (the backdrop is
    // opaque, kept whole by both; the badge's other sizes drew from its one raster).
    const size_t badgeWhole = 100u * 100u * 4u;
    EXPECT_LT(renderer_->Textures().TextureBytes(),
              sdlRenderer_->Textures().TextureBytes() - badgeWhole / 4);
}

// A paint mask changes under the brush: drawn through its runs, kept current only where it
// changed, it shows what SDL draws from the whole texture, frame after frame.
TEST_F(TrimmedFrameTest, PixelSpritesDrawWhatSdlDrawsAsTheirPixelsChange) {
    constexpr int w = 40, h = 30;
    std::vector<uint32_t> px(static_cast<size_t>(w * h), 0);
    Sprite mask;
    mask.width = w, mask.height = h;
    mask.pixels = px.data();
    mask.pixelsRevision = Sprite::FreshRevision();
    auto paint = [&](int x0, int y0, int x1, int y1, uint32_t colour) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) px[static_cast<size_t>(y * w + x)] = colour;
        mask.dirty = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
                      static_cast<float>(y1 - y0)};
        ++mask.pixelsRevision;
    };
    paint(5, 4, 35, 26, 0xFF3080C0u);  // the car's shape, opaque
    struct Stroke {
        const char* name;
        int x0, y0, x1, y1;
        uint32_t colour;
    };
    const Stroke strokes[] = {{"a soft stroke across the shape's edge", 2, 10, 14, 13, 0x80E02020u},
                              {"a clear scratch through it", 18, 0, 20, 30, 0},
                              {"an opaque dab in the clear ground", 36, 1, 39, 3, 0xFF20C020u},
                              {"the scratch painted over", 17, 8, 22, 20, 0xFFFFFFFFu}};
    struct Look {
        float x, y, dw, dh;
        bool flipX;
        Color tint;
    };
    const Look looks[] = {{30, 20, w, h, false, Color::White()},
                          {12, 7, 130, 100, false, Color::White()},
                          {50, 40, 90, 70, true, Color{1, 0.7f, 0.4f, 0.8f}}};
    for (const Stroke& stroke : strokes) {
        SCOPED_TRACE(stroke.name);
        paint(stroke.x0, stroke.y0, stroke.x1, stroke.y1, stroke.colour);
        for (const Look& look : looks) {
            list_.Clear();
            DrawQuad& back = list_.AddQuad();
            back.sprite = &back_;
            SetRect(back, 0, 0, kW, kH);
            DrawQuad& q = list_.AddQuad();
            q.sprite = &mask;
            SetRect(q, look.x, look.y, look.dw, look.dh);
            q.flipX = look.flipX;
            q.tint = look.tint;
            const Difference diff = RenderBoth();
            EXPECT_LE(diff.most, kSdlRounding)
                << look.dw << "x" << look.dh << " at (" << diff.x << ", " << diff.y << ")";
        }
    }
}

// Text is drawn from its runs like art: the same pixels as SDL's copy of the whole texture,
// outlined, tinted, faded, wrapped, at fractional positions, past the frame's edges.
TEST_F(TrimmedFrameTest, TextDrawsWhatSdlDraws) {
    struct Case {
        const char* name;
        const char* text;
        FontFace face;
        float size, x, y, w, outline, alpha;
        TextAlign align;
    };
    const Case cases[] = {
        {"a title, outlined", "Car Spa!", FontFace::Title, 34, 7.3f, 20.6f, 180, 3, 1,
         TextAlign::Center},
        {"body text, wrapped, faded", "Tap to wash the car", FontFace::Body, 22, 10, 60, 120, 0,
         0.55f, TextAlign::Left},
        {"past the left and bottom edges", "1250", FontFace::Title, 48, -21.5f, 125, 100, 2, 1,
         TextAlign::Right},
    };
    auto frame = [&] {
        const SDL_Surface* f = display_->Offscreen();
        std::vector<uint32_t> pixels(static_cast<size_t>(kW * kH));
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                pixels[static_cast<size_t>(y * kW + x)] =
                    static_cast<const uint32_t*>(f->pixels)[y * (f->pitch / 4) + x] & 0xFFFFFFu;
        return pixels;
    };
    list_.Clear();
    DrawQuad& backdrop = list_.AddQuad();
    backdrop.sprite = &back_;
    SetRect(backdrop, 0, 0, kW, kH);
    renderer_->Render(list_);
    const std::vector<uint32_t> bare = frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list_.Clear();
        DrawQuad& back = list_.AddQuad();
        back.sprite = &back_;
        SetRect(back, 0, 0, kW, kH);
        DrawText& t = list_.AddText();
        t.text = c.text;
        t.face = c.face;
        t.pixelSize = c.size;
        t.box = {c.x, c.y, c.w, 40};
        t.align = c.align;
        t.color = Color{1, 0.85f, 0.2f, c.alpha};
        t.outline = c.outline;
        t.outlineColor = Color::FromBytes(120, 30, 10);
        const Difference diff = RenderBoth();
        EXPECT_LE(diff.most, kSdlRounding) << "at (" << diff.x << ", " << diff.y << ")";
        const std::vector<uint32_t> drawn = frame();
        int inked = 0;
        for (size_t i = 0; i < drawn.size(); ++i) inked += drawn[i] != bare[i];
        EXPECT_GT(inked, 150) << "the text shows";
    }
}

// SDL's textured triangles shift the art by a texel or two at their seams; a radial fill is the
// whole copy, drawn only where the sweep covers.
TEST_F(TrimmedFrameTest, RadialFillShowsTheWholeCopyInsideItsSweepOnly) {
    DrawQuad q;
    SetRect(q, 20, 10, 100, 100);
    q.filled = true;
    q.fillMethod = FillMethod::Radial360;
    auto frame = [&](float amount, int origin) {
        q.fillAmount = amount, q.fillOrigin = origin;
        Draw(q);
        renderer_->Render(list_);
        const SDL_Surface* s = display_->Offscreen();
        std::vector<uint32_t> pixels(static_cast<size_t>(kW * kH));
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                pixels[static_cast<size_t>(y * kW + x)] =
                    static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFFu;
        return pixels;
    };
    const std::vector<uint32_t> backdrop = frame(0, 0), whole = frame(1, 0);
    struct Case {
        float amount;
        int origin;
        int inX, inY, outX, outY;  // inside the sweep and outside it, both on the disc
    };
    // Clockwise on screen from the origin: a quarter from the bottom is the bottom left,
    // 0.6 from the top reaches past the bottom but not the top left.
    const Case cases[] = {{0.25f, 0, 60, 70, 90, 70}, {0.6f, 2, 95, 55, 55, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << " from " << c.origin);
        const std::vector<uint32_t> part = frame(c.amount, c.origin);
        int drawn = 0;
        for (size_t i = 0; i < part.size(); ++i) {
            ASSERT_TRUE(part[i] == backdrop[i] || part[i] == whole[i])
                << "pixel " << i % kW << ", " << i / kW;
            drawn += part[i] != backdrop[i];
        }
        auto at = [&](const std::vector<uint32_t>& p, int x, int y) {
            return p[static_cast<size_t>(y * kW + x)];
        };
        EXPECT_NE(at(whole, c.inX, c.inY), at(backdrop, c.inX, c.inY));
        EXPECT_EQ(at(part, c.inX, c.inY), at(whole, c.inX, c.inY)) << "inside the sweep";
        EXPECT_EQ(at(part, c.outX, c.outY), at(backdrop, c.outX, c.outY)) << "outside it";
        EXPECT_GT(drawn, 0);
    }
}

}  // namespace
}  // namespace carspa::test
