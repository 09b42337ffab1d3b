// Draws small lists headless and reads the pixels back.
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "core/Log.hpp"
#include "core/compat/Threads.hpp"
#include "platform/PngCodec.hpp"
#include "support/HeadlessFixture.hpp"

namespace carspa::test {
namespace {

class RendererTest : public HeadlessFixture {
  protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        list_.clearColor = Color::Black();
    }
    Sprite FileSprite(const std::string& name, float w = 100, float h = 100) {
        Sprite s;
        s.path = "art/" + name;
        s.width = w;
        s.height = h;
        return s;
    }
    // A frame of one sprite drawn as a square from the top left corner.
    void DrawSquare(const Sprite& sprite, float size) {
        list_.Clear();
        DrawQuad& q = list_.AddQuad();
        q.sprite = &sprite;
        SetRect(q, 0, 0, size, size);
        renderer_->Render(list_);
    }
    // A frame of one "H" drawn as `text` says over the whole frame; then the rows with a pixel
    // whose channel `channel` is over half, looking at every `step`th column.
    int LitRowsOfH(DrawText text, int Rgb::*channel, int step) {
        list_.Clear();
        DrawText& t = list_.AddText();
        t = std::move(text);
        t.text = "H";
        t.box = {0, 0, kW, kH};
        renderer_->Render(list_);
        int rows = 0;
        for (int y = 0; y < kH; ++y) {
            bool lit = false;
            for (int x = 0; x < kW && !lit; x += step) lit = Pixel(x, y).*channel > 128;
            rows += lit;
        }
        return rows;
    }
    DrawList list_;
};

TEST_F(RendererTest, SpriteTintAndHalfAlphaBlendOverWhatIsBelow) {
    WriteArt("red.svg", SolidSvg("#ff0000"));
    WriteArt("white.svg", SolidSvg("#ffffff"));
    const Sprite red = FileSprite("red.svg"), white = FileSprite("white.svg");

    DrawQuad& a = list_.AddQuad();
    a.sprite = &red;
    SetRect(a, 10, 10, 80, 80);
    // A half-transparent blue-tinted white sprite, half over the red one and half over black.
    DrawQuad& b = list_.AddQuad();
    b.sprite = &white;
    b.tint = {0, 0, 1, 0.5f};
    SetRect(b, 50, 50, 80, 80);
    renderer_->Render(list_);

    EXPECT_THAT(Pixel(30, 30), NearRgb(255, 0, 0, 3));    // the sprite alone
    EXPECT_THAT(Pixel(70, 70), NearRgb(128, 0, 128, 6));  // blended over red
    EXPECT_THAT(Pixel(110, 110), NearRgb(0, 0, 128, 6));  // blended over the clear colour
    EXPECT_THAT(Pixel(5, 5), NearRgb(0, 0, 0, 0));        // outside everything
    EXPECT_THAT(Pixel(150, 150), NearRgb(0, 0, 0, 0));
}

TEST_F(RendererTest, RotatedQuadCoversItsDiamondOnly) {
    DrawQuad& q = list_.AddQuad();  // solid, no sprite
    q.tint = Color::FromBytes(0, 255, 0);
    q.corners[0] = {100, 40};
    q.corners[1] = {160, 100};
    q.corners[2] = {100, 160};
    q.corners[3] = {40, 100};
    renderer_->Render(list_);
    EXPECT_THAT(Pixel(100, 100), NearRgb(0, 255, 0, 2));
    EXPECT_THAT(Pixel(100, 50), NearRgb(0, 255, 0, 2));
    EXPECT_THAT(Pixel(50, 50), NearRgb(0, 0, 0, 0));  // a corner of the bounding box
    EXPECT_THAT(Pixel(150, 150), NearRgb(0, 0, 0, 0));
}

TEST_F(RendererTest, FlipMirrorsTheTexture) {
    // Left half red, right half blue.
    WriteArt("halves.svg",
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
             "<rect x=\"0\" y=\"0\" width=\"50\" height=\"100\" fill=\"#ff0000\"/>"
             "<rect x=\"50\" y=\"0\" width=\"50\" height=\"100\" fill=\"#0000ff\"/></svg>");
    const Sprite s = FileSprite("halves.svg");
    DrawQuad& plain = list_.AddQuad();
    plain.sprite = &s;
    SetRect(plain, 0, 0, 100, 100);
    DrawQuad& flipped = list_.AddQuad();
    flipped.sprite = &s;
    flipped.flipX = true;
    SetRect(flipped, 100, 100, 100, 100);
    renderer_->Render(list_);
    EXPECT_THAT(Pixel(20, 50), NearRgb(255, 0, 0, 3));
    EXPECT_THAT(Pixel(80, 50), NearRgb(0, 0, 255, 3));
    EXPECT_THAT(Pixel(120, 150), NearRgb(0, 0, 255, 3));
    EXPECT_THAT(Pixel(180, 150), NearRgb(255, 0, 0, 3));
}

TEST_F(RendererTest, TurnedAndMirroredCornersPlaceTheTextureLikeTheCornersSay) {
    // One image split left/right, one split top/bottom.
    WriteArt("lr.svg",
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
             "<rect x=\"0\" y=\"0\" width=\"50\" height=\"100\" fill=\"#ff0000\"/>"
             "<rect x=\"50\" y=\"0\" width=\"50\" height=\"100\" fill=\"#0000ff\"/></svg>");
    WriteArt("tb.svg",
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
             "<rect x=\"0\" y=\"0\" width=\"100\" height=\"50\" fill=\"#ff0000\"/>"
             "<rect x=\"0\" y=\"50\" width=\"100\" height=\"50\" fill=\"#0000ff\"/></svg>");
    const Sprite lr = FileSprite("lr.svg"), tb = FileSprite("tb.svg");
    // Turned a quarter clockwise: the image's top edge runs down the right side, so its left
    // (red) half is on top.
    DrawQuad& turned = list_.AddQuad();
    turned.sprite = &lr;
    turned.corners[0] = {100, 0};
    turned.corners[1] = {100, 100};
    turned.corners[2] = {0, 100};
    turned.corners[3] = {0, 0};
    // Mirrored top to bottom by its corner order: the red top lands at the bottom.
    DrawQuad& mirrored = list_.AddQuad();
    mirrored.sprite = &tb;
    mirrored.corners[0] = {100, 200};
    mirrored.corners[1] = {200, 200};
    mirrored.corners[2] = {200, 100};
    mirrored.corners[3] = {100, 100};
    renderer_->Render(list_);
    EXPECT_THAT(Pixel(50, 25), NearRgb(255, 0, 0, 3));
    EXPECT_THAT(Pixel(50, 75), NearRgb(0, 0, 255, 3));
    EXPECT_THAT(Pixel(150, 125), NearRgb(0, 0, 255, 3));
    EXPECT_THAT(Pixel(150, 175), NearRgb(255, 0, 0, 3));
}

struct FillCase {
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    // Which of the probes (quadrant centres TL, TR, BR, BL of the 100x100 quad at 50,50) are lit.
    bool lit[4];
};

std::ostream& operator<<(std::ostream& out, const FillCase& c) {
    static const char* names[] = {"horizontal", "vertical", "radial"};
    return out << names[static_cast<int>(c.method)] << " origin " << c.origin
               << (c.clockwise ? " cw " : " ccw ") << c.amount;
}

class FillTest : public RendererTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, OnlyTheFilledPartIsDrawn) {
    WriteArt("white.svg", SolidSvg("#ffffff"));
    const Sprite white = FileSprite("white.svg");
    const FillCase& c = GetParam();
    DrawQuad& q = list_.AddQuad();
    q.sprite = &white;
    SetRect(q, 50, 50, 100, 100);
    q.filled = true;
    q.fillMethod = c.method;
    q.fillOrigin = c.origin;
    q.fillClockwise = c.clockwise;
    q.fillAmount = c.amount;
    renderer_->Render(list_);
    const int probes[4][2] = {{75, 75}, {125, 75}, {125, 125}, {75, 125}};
    for (int i = 0; i < 4; ++i) {
        const Rgb p = Pixel(probes[i][0], probes[i][1]);
        if (c.lit[i])
            EXPECT_THAT(p, NearRgb(255, 255, 255, 3)) << "probe " << i;
        else
            EXPECT_THAT(p, NearRgb(0, 0, 0, 0)) << "probe " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fills, FillTest,
    ::testing::Values(FillCase{FillMethod::Horizontal, 0, true, 0.5f, {true, false, false, true}},
                      FillCase{FillMethod::Horizontal, 1, true, 0.5f, {false, true, true, false}},
                      FillCase{FillMethod::Vertical, 0, true, 0.5f, {false, false, true, true}},
                      FillCase{FillMethod::Vertical, 1, true, 0.5f, {true, true, false, false}},
                      // Radial from the bottom: clockwise on screen goes to the left first.
                      FillCase{FillMethod::Radial360, 0, true, 0.25f, {false, false, false, true}},
                      FillCase{FillMethod::Radial360, 0, false, 0.25f, {false, false, true, false}},
                      FillCase{FillMethod::Radial360, 2, true, 0.5f, {false, true, true, false}},
                      FillCase{FillMethod::Radial360, 0, true, 0.75f, {true, true, false, true}},
                      FillCase{FillMethod::Radial360, 1, true, 0.0f, {false, false, false, false}},
                      FillCase{FillMethod::Radial360, 3, true, 1.0f, {true, true, true, true}}));

TEST_F(RendererTest, TextIsDrawnCentredInItsBoxWithItsOutline) {
    DrawText& t = list_.AddText();
    t.text = "HH";
    t.face = FontFace::Title;
    t.pixelSize = 60;
    t.box = {0, 50, 200, 100};
    t.color = Color::FromBytes(255, 255, 0);
    t.outline = 4;
    t.outlineColor = Color::FromBytes(0, 0, 255);
    renderer_->Render(list_);

    int minX = kW, maxX = -1, minY = kH, maxY = -1, yellow = 0, blue = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const Rgb p = Pixel(x, y);
            if (p.r == 0 && p.g == 0 && p.b == 0) continue;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
            if (p.r > 230 && p.g > 230 && p.b < 30) ++yellow;
            if (p.r < 30 && p.g < 30 && p.b > 230) ++blue;
        }
    }
    EXPECT_GT(yellow, 300);  // the letters' fill
    EXPECT_GT(blue, 100);    // their outline
    // Nothing outside the box, and the ink centred in it (H is symmetric).
    EXPECT_GE(minY, 50);
    EXPECT_LE(maxY, 150);
    EXPECT_NEAR((minX + maxX) / 2.0, 100, 3);
    EXPECT_NEAR((minY + maxY) / 2.0, 100, 12);  // glyph boxes include room for descenders
}

TEST_F(RendererTest, TextOfEachFaceRendersAndIsCachedAcrossFrames) {
    for (FontFace face : {FontFace::Title, FontFace::Body}) {
        list_.Clear();
        DrawText& t = list_.AddText();
        t.text = "Car Spa";
        t.face = face;
        t.pixelSize = 40;
        t.box = {0, 0, 200, 200};
        renderer_->Render(list_);
        int lit = 0;
        for (int y = 80; y < 120; ++y)
            for (int x = 0; x < kW; ++x) lit += Pixel(x, y).g > 128;
        EXPECT_GT(lit, 200) << "face " << static_cast<int>(face);
    }
    const int renders = renderer_->Texts().Renders();
    renderer_->Render(list_);
    EXPECT_EQ(renderer_->Texts().Renders(), renders) << "a steady label is rendered once";

    // A box that widens and narrows (a pulsing panel) around a line that fits: one run.
    for (float w : {200.0f, 203.0f, 207.0f, 211.0f, 205.0f}) {
        list_.Clear();
        DrawText& t = list_.AddText();
        t.text = "Car Spa";
        t.pixelSize = 40;
        t.box = {0, 0, w, 200};
        renderer_->Render(list_);
    }
    EXPECT_EQ(renderer_->Texts().Renders(), renders);
}

// A label drawn at sizes far apart, alternating and coming back, is rendered at each size (one
// font per face is resized for each); sizes a pixel from one it has are drawn scaled from it.
TEST_F(RendererTest, TextRunsOfOneFaceAtChangingSizesEachHaveTheirSize) {
    auto litRows = [&](float size, int outline) {
        DrawText t;
        t.pixelSize = size;
        t.outline = static_cast<float>(outline);
        t.outlineColor = Color::FromBytes(0, 0, 255);
        return LitRowsOfH(t, &Rgb::g, 2);
    };
    const int small = litRows(20, 0), big = litRows(60, 0);
    EXPECT_NEAR(big, 3 * small, 4) << small << " rows at 20 px, " << big << " at 60 px";
    for (float size : {20.0f, 60.0f, 21.0f, 59.0f}) {
        // Outlined runs use a second font of the face; the fill keeps its own size.
        litRows(size, 3);
        EXPECT_NEAR(litRows(size, 0), size < 40 ? small : big, 2) << size;
    }
}

// A label whose size animates (a panel pulsing open) draws scaled from the run it has rather
// than rendering a run a frame; once it rests at a size, that size gets a run of its own.
TEST_F(RendererTest, ALabelWhoseSizeAnimatesDrawsScaledUntilItRestsAtASize) {
    auto litRows = [&](float size) {
        DrawText t;
        t.face = FontFace::Title;
        t.pixelSize = size;
        t.outline = size / 10;
        t.outlineColor = Color::FromBytes(0, 0, 255);
        return LitRowsOfH(t, &Rgb::b, 1);
    };
    const int rest = litRows(50);
    const int renders = renderer_->Texts().Renders();
    for (float size : {52.0f, 54.0f, 56.0f, 58.0f, 55.0f, 52.0f, 50.0f})
        EXPECT_NEAR(litRows(size), rest * size / 50, 2) << size;
    EXPECT_EQ(renderer_->Texts().Renders(), renders) << "every size drawn from the one run";

    for (int frame = 1; frame < TextCache::kSettleFrames; ++frame) litRows(55);
    EXPECT_EQ(renderer_->Texts().Renders(), renders) << "not yet at rest";
    const int own = litRows(55);
    EXPECT_EQ(renderer_->Texts().Renders(), renders + 1) << "at rest: its own run";
    EXPECT_NEAR(own, rest * 55 / 50, 2);
    litRows(55);
    EXPECT_EQ(renderer_->Texts().Renders(), renders + 1);

    // A panel's five labels come to rest together: a few runs a frame, the rest drawn scaled
    // meanwhile.
    auto panel = [&](float size) {
        list_.Clear();
        for (int i = 0; i < 5; ++i) {
            DrawText& t = list_.AddText();
            t.text = "Day " + std::to_string(i + 1);
            t.pixelSize = size;
            t.box = {0, static_cast<float>(i * 40), kW, 40};
        }
        const int before = renderer_->Texts().Renders();
        renderer_->Render(list_);
        return renderer_->Texts().Renders() - before;
    };
    EXPECT_EQ(panel(30), 5);
    std::vector<int> made;
    for (int i = 0; i < TextCache::kSettleFrames + 3; ++i) made.push_back(panel(33));
    EXPECT_EQ(made, (std::vector<int>{0, 0, 0, 0, 0, 2, 2, 1, 0}));
}

// A label that counts makes a run a frame; they are dropped past the budget, oldest first,
// while a steady label beside it is drawn from its one run throughout.
TEST_F(RendererTest, ACountingLabelKeepsTextRunsWithinTheBudgetAndSteadyOnesStay) {
    const int before = renderer_->Texts().Renders();
    size_t most = 0;
    for (int value = 5000; value > 4700; --value) {
        list_.Clear();
        DrawText& counter = list_.AddText();
        counter.text = std::to_string(value) + " coins";
        counter.pixelSize = 160;
        counter.outline = 6;
        counter.box = {0, 0, kW, kH};
        DrawText& title = list_.AddText();
        title.text = "Collection";
        title.pixelSize = 40;
        title.box = {0, 0, kW, 50};
        renderer_->Render(list_);
        most = std::max(most, renderer_->Texts().Bytes());
    }
    EXPECT_GT(most, TextCache::kBudgetBytes / 2) << "runs big enough to reach the budget";
    EXPECT_LT(most, TextCache::kBudgetBytes + (1u << 20));
    EXPECT_EQ(renderer_->Texts().Renders() - before, 300 + 1)
        << "each count once, the steady title once";
}

TEST_F(RendererTest, LongTextWrapsToItsBox) {
    DrawText& t = list_.AddText();
    t.text = "Scrub the car until it shines";
    t.pixelSize = 30;
    t.box = {50, 0, 100, 200};
    t.color = Color::FromBytes(255, 255, 255);
    renderer_->Render(list_);
    int rows = 0, outside = 0;
    bool inRun = false;
    for (int y = 0; y < kH; ++y) {
        bool lit = false;
        for (int x = 0; x < kW; ++x) {
            if (Pixel(x, y).r > 128) {
                lit = true;
                if (x < 48 || x > 152) ++outside;
            }
        }
        if (lit && !inRun) ++rows;  // count bands of lit rows: one per line of text
        inRun = lit;
    }
    EXPECT_GE(rows, 3) << "expected the text on several lines";
    EXPECT_EQ(outside, 0) << "wrapped text spills out of its box";
}

// Every kind of art reaches its texture with its colours in place: the rasteriser's ABGR
// surfaces are converted straight into the texture, a PNG with a palette through a surface.
TEST_F(RendererTest, ArtKeepsItsColoursWhateverPixelFormatItLoadsIn) {
    WriteArt("halves.svg", TwoColourSvg());
    auto writePng = [&](const char* name, SDL_Surface* s) {
        ASSERT_TRUE(s) << SDL_GetError();
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0xff, 0x20, 0x10));
        const SDL_Rect right{50, 0, 50, 100};
        SDL_FillRect(s, &right, SDL_MapRGB(s->format, 0x10, 0x30, 0xff));
        ASSERT_EQ(IMG_SavePNG(s, (root_ / "art" / name).string().c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    };
    writePng("halves.png", SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_Surface* indexed = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 8, SDL_PIXELFORMAT_INDEX8);
    ASSERT_TRUE(indexed);
    const SDL_Color palette[2] = {{0xff, 0x20, 0x10, 0xff}, {0x10, 0x30, 0xff, 0xff}};
    SDL_SetPaletteColors(indexed->format->palette, palette, 0, 2);
    writePng("halves_palette.png", indexed);
    {
        SDL_Surface* back = IMG_Load((root_ / "art" / "halves_palette.png").string().c_str());
        ASSERT_TRUE(back);
#ifndef __EMSCRIPTEN__
        // The browser build's SDL_image (its stb backend) reads every PNG as true colour, so
        // there this is one more true-colour case.
        EXPECT_TRUE(SDL_ISPIXELFORMAT_INDEXED(back->format->format)) << "still a palette PNG";
#endif
        SDL_FreeSurface(back);
    }

    for (const char* name : {"halves.svg", "halves.png", "halves_palette.png"}) {
        SCOPED_TRACE(name);
        const Sprite art = FileSprite(name);
        list_.Clear();
        list_.clearColor = Color::Black();
        DrawQuad& q = list_.AddQuad();
        q.sprite = &art;
        SetRect(q, 0, 0, 100, 100);
        renderer_->Render(list_);
        EXPECT_THAT(Pixel(20, 50), NearRgb(0xff, 0x20, 0x10, 3));
        EXPECT_THAT(Pixel(80, 50), NearRgb(0x10, 0x30, 0xff, 3));
    }
}

TEST_F(RendererTest, MissingImageDrawsNothing) {
    LogCapture log;
    const Sprite missing = FileSprite("nope.svg");
    DrawQuad& q = list_.AddQuad();
    q.sprite = &missing;
    SetRect(q, 0, 0, 200, 200);
    renderer_->Render(list_);
    renderer_->Render(list_);
    EXPECT_THAT(Pixel(100, 100), NearRgb(0, 0, 0, 0));
    EXPECT_TRUE(log.Contains("nope.svg"));
    // Logged once, not every frame.
    EXPECT_EQ(log.Text().find("nope.svg"), log.Text().rfind("nope.svg"));
}

// Art with transparent corners (so it is neither flat nor opaque): a red disc.
std::string DiscSvg() {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
           "<circle cx=\"50\" cy=\"50\" r=\"50\" fill=\"#ff0000\"/></svg>";
}

// Opaque but not one colour: red above, green below. Grouped, so it is rasterised rather than
// drawn as polygons.
std::string HalvesSvg() {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\"><g>"
           "<rect width=\"100\" height=\"50\" fill=\"#ff0000\"/>"
           "<rect y=\"50\" width=\"100\" height=\"50\" fill=\"#00ff00\"/></g></svg>";
}

TEST_F(RendererTest, AnimatingSizesDrawWhatThereIsAndASettledSizeIsMadeOnceAtAFixedFrame) {
    WriteArt("disc.svg", DiscSvg());
    const Sprite disc = FileSprite("disc.svg");
    auto drawAt = [&](float size) { DrawSquare(disc, size); };
    auto rasters = [&] { return renderer_->Textures().Rasterisations(); };
    auto bytes = [&] { return renderer_->Textures().TextureBytes(); };
    drawAt(101);  // first sight: taken as settled, made exact (after the small file's flat check)
    const int first = rasters();
    EXPECT_EQ(bytes(), 101u * 101u * 4u);
    // A pulse, and sizes a little bigger or much smaller: the 101 px raster, scaled.
    for (float size : {104.f, 110.f, 130.f, 104.f, 60.f, 20.f}) drawAt(size);
    EXPECT_THAT(Pixel(10, 10), NearRgb(255, 0, 0, 3)) << "drawn at 20 px from the 101 px raster";
    drawAt(101);
    EXPECT_EQ(rasters(), first);
    // Resting at a new size: drawn scaled until it has settled, then made exactly once, at the
    // same frame every run (in the background where there are threads).
    for (int i = 0; i < TextureCache::kSettleFrames; ++i) drawAt(140);
    const int lag = kHaveThreads ? static_cast<int>(TextureCache::kLagFrames) : 0;
    for (int i = 0; i < lag; ++i) {
        EXPECT_EQ(rasters(), first) << "on its way, frame " << i;
        drawAt(140);
    }
    EXPECT_EQ(rasters(), first + 1);
    for (int i = 0; i < 20; ++i) drawAt(140);
    EXPECT_EQ(rasters(), first + 1);
    EXPECT_THAT(Pixel(70, 70), NearRgb(255, 0, 0, 3));
    EXPECT_THAT(Pixel(2, 2), NearRgb(0, 0, 0, 3)) << "the disc's corner is transparent";
    EXPECT_EQ(bytes(), (101u * 101u + 140u * 140u) * 4u);
    // Growing past anything it has: one bucket above the size (337 px for 3x), kept only while
    // the animation lasts.
    for (int i = 0; i < 3; ++i) drawAt(300);
    EXPECT_EQ(rasters(), first + 2);
    for (int i = 0; i < 60; ++i) drawAt(140);
    EXPECT_EQ(bytes(), (101u * 101u + 140u * 140u) * 4u) << "the bucket went";
    EXPECT_EQ(renderer_->Textures().Remakes(), 0);

    // A speck's bucket (a sparkle growing as it flies) stays: the next burst draws from it.
    WriteArt("speck.svg", DiscSvg());
    const Sprite speck = FileSprite("speck.svg");
    auto speckAt = [&](float size) {
        DrawSquare(speck, size);
        renderer_->Textures().WaitForRasters();
    };
    speckAt(10);
    for (int burst = 0; burst < 2; ++burst) {
        for (float size : {20.f, 30.f, 40.f}) speckAt(size);
        for (int i = 0; i < 60; ++i) speckAt(10);
    }
    EXPECT_EQ(renderer_->Textures().Remakes(), 0) << "the second burst made nothing again";
}

// A pop-in: art that waits at scale 0, or first shows tiny, then grows. Its first grown frame
// is drawn from a raster near its size, never a dot stretched into a blur.
TEST_F(RendererTest, ArtGrowingFromNothingOrADotIsNotDrawnFromADotStretched) {
    size_t before = 0;
    for (int start : {0, 8}) {
        SCOPED_TRACE(start);
        const std::string name = "disc" + std::to_string(start) + ".svg";
        WriteArt(name, DiscSvg());
        const Sprite disc = FileSprite(name);
        auto drawAt = [&](float size) { DrawSquare(disc, size); };
        for (int i = 0; i < 5; ++i) drawAt(static_cast<float>(start));
        EXPECT_EQ(renderer_->Textures().TextureBytes() - before,
                  static_cast<size_t>(start * start * 4));
        drawAt(100);
        before = renderer_->Textures().TextureBytes();
        EXPECT_THAT(Pixel(50, 3), NearRgb(255, 0, 0, 3)) << "inside the disc's top edge";
        EXPECT_THAT(Pixel(3, 3), NearRgb(0, 0, 0, 3)) << "outside it, in the corner";
    }
}

// Under opaque art that covers the frame the clear is skipped; art that leaves any pixel
// uncovered (or lets it show through) still gets the clear colour around it.
TEST_F(RendererTest, TheClearIsSkippedOnlyUnderOpaqueArtCoveringTheFrame) {
    WriteArt("halves.svg", TwoColourSvg());
    WriteArt("green.svg", SolidSvg("#00ff00"));
    // Opaque inside a soft edge half a pixel wide, as a backdrop drawn past the screen is.
    WriteArt("soft.svg",
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
             "<rect x=\"0.5\" y=\"0.5\" width=\"99\" height=\"99\" fill=\"#ff2010\"/>"
             "<rect x=\"50\" y=\"0.5\" width=\"49.5\" height=\"99\" fill=\"#1030ff\"/>"
             "<!-- padding past the size at which art is checked for being one colour: " +
                 std::string(2100, '.') + " --></svg>");
    const Sprite halves = FileSprite("halves.svg"), green = FileSprite("green.svg"),
                 soft = FileSprite("soft.svg");
    struct Case {
        const char* name;
        const Sprite* art;
        float x0, y0, x1, y1, alpha;
    };
    constexpr float L = -4, T = -4, R = kW + 4, B = kH + 4;  // past each edge
    const Case cases[] = {
        {"opaque art past every edge", &halves, L, T, R, B, 1},
        {"flat colour past every edge", &green, L, T, R, B, 1},
        {"soft-edged art far past every edge", &soft, -20, -20, kW + 20, kH + 20, 1},
        {"soft-edged art, its edge on screen", &soft, -1, -20, kW + 20, kH + 20, 1},
        {"opaque art short of the left edge", &halves, 1, T, R, B, 1},
        {"opaque art short of the bottom edge", &halves, L, T, R, kH - 1, 1},
        {"faded art past every edge", &halves, L, T, R, B, 0.5f},
    };
    // The frame drawn after one of another colour: whatever that was must not show.
    auto drawAfter = [&](const Case& c, Color before) {
        list_.Clear();
        list_.clearColor = before;
        renderer_->Render(list_);
        list_.Clear();
        list_.clearColor = Color::Black();
        DrawQuad& q = list_.AddQuad();
        q.sprite = c.art;
        q.tint.a = c.alpha;
        SetRect(q, c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0);
        renderer_->Render(list_);
        SDL_RenderFlush(display_->Renderer());
        const SDL_Surface* s = display_->Offscreen();
        std::vector<uint32_t> frame;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                frame.push_back(static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] &
                                0xFFFFFFu);
        return frame;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> a = drawAfter(c, Color::FromBytes(200, 200, 0));
        const std::vector<uint32_t> b = drawAfter(c, Color::FromBytes(255, 0, 255));
        int showing = 0;
        for (size_t i = 0; i < a.size(); ++i) showing += a[i] != b[i];
        EXPECT_EQ(showing, 0) << "pixels where the last frame shows through";
        if (c.alpha == 1 && c.x0 < 0 && c.art != &green) {
            const uint32_t p = a[50 * kW + 10];
            EXPECT_THAT((Rgb{int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)}),
                        NearRgb(0xff, 0x20, 0x10, 3));
        }
    }
}

// A view drawn over the scene's backdrop: what lies under opaque art covering the frame is
// neither drawn nor rasterised; a cover short of an edge hides nothing.
TEST_F(RendererTest, ArtUnderOpaqueArtCoveringTheFrameIsNotDrawnNorMade) {
    WriteArt("under.svg", HalvesSvg());
    WriteArt("over.svg", TwoColourSvg());
    const Sprite under = FileSprite("under.svg"), over = FileSprite("over.svg");
    auto frame = [&](float overLeft) {
        list_.Clear();
        DrawQuad& u = list_.AddQuad();
        u.sprite = &under;
        SetRect(u, 0, 0, kW, kH);
        DrawQuad& o = list_.AddQuad();
        o.sprite = &over;
        SetRect(o, overLeft, -4, kW + 4 - overLeft, kH + 8);
        renderer_->Render(list_);
        renderer_->Textures().WaitForRasters();
    };
    frame(-4);
    EXPECT_EQ(renderer_->Textures().Rasterisations(), 1) << "only the cover was made";
    frame(10);
    renderer_->Render(list_);
    EXPECT_THAT(Pixel(5, 5), NearRgb(255, 0, 0, 3)) << "the art below shows left of the cover";
    EXPECT_THAT(Pixel(5, kH - 5), NearRgb(0, 255, 0, 3));
}

TEST_F(RendererTest, FlatColourArtIsAFillAndOpaqueArtStillFades) {
    WriteArt("black.svg", SolidSvg("#000000", 16, 16));
    WriteArt("halves.svg", HalvesSvg());
    const Sprite black = FileSprite("black.svg", 16, 16), halves = FileSprite("halves.svg");
    list_.clearColor = Color::White();
    DrawQuad& dim = list_.AddQuad();  // a dimming layer over the left half
    dim.sprite = &black;
    dim.tint = {1, 1, 1, 0.5f};
    SetRect(dim, 0, 0, 100, 200);
    DrawQuad& faded = list_.AddQuad();  // opaque art at half alpha on the right
    faded.sprite = &halves;
    faded.tint = {1, 1, 1, 0.5f};
    SetRect(faded, 100, 0, 100, 100);
    DrawQuad& full = list_.AddQuad();  // and fully shown below it
    full.sprite = &halves;
    SetRect(full, 100, 100, 100, 100);
    renderer_->Render(list_);

    EXPECT_THAT(Pixel(50, 50), NearRgb(128, 128, 128, 3));
    EXPECT_THAT(Pixel(150, 25), NearRgb(255, 128, 128, 4));
    EXPECT_THAT(Pixel(150, 75), NearRgb(128, 255, 128, 4));
    EXPECT_THAT(Pixel(150, 125), NearRgb(255, 0, 0, 3));
    EXPECT_THAT(Pixel(150, 175), NearRgb(0, 255, 0, 3));
    // The flat layer holds no texture, however large it is drawn.
    EXPECT_EQ(renderer_->Textures().TextureBytes(), 100u * 100u * 4u);
}

// Flat-colour polygon art is filled as geometry, turned or faded, with no raster at all; where
// the polygons cannot draw it (a partial fill, overlapping polygons faded as a whole) it is
// rasterised as before.
TEST_F(RendererTest, PolygonArtIsFilledWithNoRasterAndRasterisedOnlyWhereItCannotBe) {
    // Red above the diagonal, blue below it: two triangles that only touch.
    WriteArt("halves.svg",
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
             "<path d=\"M 0 0 L 100 0 L 0 100 Z\" fill=\"#ff0000\"/>"
             "<path d=\"M 100 0 L 100 100 L 0 100 Z\" fill=\"#0000ff\"/></svg>");
    // A floor and a tile on it.
    WriteArt("tiled.svg",
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
             "<rect width=\"100\" height=\"100\" fill=\"#00ff00\"/>"
             "<rect x=\"25\" y=\"25\" width=\"50\" height=\"50\" fill=\"#ff0000\"/></svg>");
    const Sprite halves = FileSprite("halves.svg"), tiled = FileSprite("tiled.svg");
    auto draw = [&](const Sprite& sprite, float degrees, float alpha, float fill) {
        list_.Clear();
        DrawQuad& q = list_.AddQuad();
        q.sprite = &sprite;
        q.tint.a = alpha;
        q.filled = fill < 1;
        q.fillAmount = fill;
        const float a = degrees * kDegToRad, c = std::cos(a), s = std::sin(a);
        const Vec2 local[4] = {{-80, -80}, {80, -80}, {80, 80}, {-80, 80}};
        for (int i = 0; i < 4; ++i)
            q.corners[i] = {100 + local[i].x * c - local[i].y * s,
                            100 + local[i].x * s + local[i].y * c};
        renderer_->Render(list_);
    };
    const TextureCache& textures = renderer_->Textures();
    draw(halves, 0, 1, 1);
    EXPECT_THAT(Pixel(60, 60), NearRgb(255, 0, 0, 0));
    EXPECT_THAT(Pixel(140, 140), NearRgb(0, 0, 255, 0));
    // A quarter turn clockwise: what was the top-left corner is now at the top right.
    draw(halves, 90, 1, 1);
    EXPECT_THAT(Pixel(140, 60), NearRgb(255, 0, 0, 0));
    EXPECT_THAT(Pixel(60, 140), NearRgb(0, 0, 255, 0));
    draw(halves, 37, 0.5f, 1);
    EXPECT_THAT(Pixel(100, 50), NearRgb(128, 0, 0, 1)) << "above the turned diagonal, faded";
    EXPECT_THAT(Pixel(100, 150), NearRgb(0, 0, 128, 1));
    draw(tiled, 20, 1, 1);
    EXPECT_THAT(Pixel(100, 100), NearRgb(255, 0, 0, 0));
    EXPECT_THAT(Pixel(100, 40), NearRgb(0, 255, 0, 0));
    EXPECT_EQ(textures.Rasterisations(), 0);
    EXPECT_EQ(textures.TextureBytes(), 0u);

    // Half filled from the left: only the left half shows, from a raster.
    draw(halves, 0, 1, 0.5f);
    EXPECT_THAT(Pixel(60, 60), NearRgb(255, 0, 0, 0));
    EXPECT_THAT(Pixel(140, 60), NearRgb(0, 0, 0, 0));
    EXPECT_GT(textures.TextureBytes(), 0u);
    // The tile faded over its floor hides the floor, as the raster faded as a whole does.
    const size_t bytes = textures.TextureBytes();
    draw(tiled, 0, 0.5f, 1);
    EXPECT_THAT(Pixel(100, 100), NearRgb(128, 0, 0, 1));
    EXPECT_GT(textures.TextureBytes(), bytes);
}

// A prize wheel turning: big art drawn turned, larger than the screen. SDL's software
// triangles sampled such textures wrongly and crashed on the largest.
TEST_F(RendererTest, BigTurnedArtIsDrawnWhole) {
    for (int size : {128, 600, 840, 1024}) {
        SCOPED_TRACE(size);
        const std::string n = std::to_string(size), r = std::to_string(size / 2);
        WriteArt("disc" + n + ".svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + n +
                                          "\" height=\"" + n + "\"><circle cx=\"" + r + "\" cy=\"" +
                                          r + "\" r=\"" + r + "\" fill=\"#ff0000\"/></svg>");
        const Sprite disc =
            FileSprite("disc" + n + ".svg", static_cast<float>(size), static_cast<float>(size));
        DrawList list;
        list.clearColor = Color::Black();
        DrawQuad& q = list.AddQuad();
        q.sprite = &disc;
        const float h = static_cast<float>(size) / 2, c = std::cos(0.5f), s = std::sin(0.5f);
        const Vec2 local[4] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        for (int i = 0; i < 4; ++i)
            q.corners[i] = {100 + local[i].x * c - local[i].y * s,
                            100 + local[i].x * s + local[i].y * c};
        renderer_->Render(list);
        EXPECT_THAT(Pixel(100, 100), NearRgb(255, 0, 0, 3));
        EXPECT_THAT(Pixel(40, 100), NearRgb(255, 0, 0, 3)) << "inside the disc";
    }
}

TEST_F(RendererTest, ArtOffScreenOrTransparentIsRasterisedButNotDrawn) {
    WriteArt("disc.svg", DiscSvg());
    WriteArt("halves.svg", HalvesSvg());
    const Sprite disc = FileSprite("disc.svg"), halves = FileSprite("halves.svg");
    DrawQuad& below = list_.AddQuad();  // a panel waiting below the screen to slide in
    below.sprite = &disc;
    SetRect(below, 50, kH + 10, 100, 100);
    DrawQuad& hidden = list_.AddQuad();  // and one about to fade in
    hidden.sprite = &halves;
    hidden.tint.a = 0;
    SetRect(hidden, 50, 50, 100, 100);
    // Made in the background where there are threads, in place where there are none.
    const uint64_t lag = kHaveThreads ? TextureCache::kLagFrames : 0;
    for (uint64_t i = 0; i <= lag; ++i) renderer_->Render(list_);
    EXPECT_EQ(renderer_->Textures().TextureBytes(), 2u * 100u * 100u * 4u)
        << "both are ready before they show";
    EXPECT_THAT(Pixel(100, 75), NearRgb(0, 0, 0, 0));
    EXPECT_THAT(Pixel(100, kH - 1), NearRgb(0, 0, 0, 0));
    const int made = renderer_->Textures().Rasterisations();
    list_.Clear();
    DrawQuad& slid = list_.AddQuad();
    slid.sprite = &disc;
    SetRect(slid, 50, 50, 100, 100);
    renderer_->Render(list_);
    EXPECT_THAT(Pixel(100, 100), NearRgb(255, 0, 0, 3)) << "shown as soon as it slides in";
    EXPECT_EQ(renderer_->Textures().Rasterisations(), made);
}

TEST_F(RendererTest, InTheBackgroundABigRasterShowsAStandInUntilItIsReady) {
    if (!kHaveThreads) GTEST_SKIP() << "no background rasters without threads (the browser build)";
    WriteArt("disc.svg", DiscSvg());
    const Sprite disc = FileSprite("disc.svg");
    renderer_->Textures().SetAsync(true);
    auto draw = [&] {
        list_.Clear();
        DrawQuad& q = list_.AddQuad();
        q.sprite = &disc;
        SetRect(q, -100, -100, 400, 400);  // bigger than the screen, centred on it
        renderer_->Render(list_);
    };
    draw();
    EXPECT_THAT(Pixel(100, 100), NearRgb(255, 0, 0, 3)) << "the stand-in shows at once";
    // A quarter-size stand-in is made at once; the worker may even have finished the real one
    // by the end of this same frame (the main thread can be held up on a busy machine).
    const size_t standIn = 100u * 100u * 4u, both = (100u * 100u + 400u * 400u) * 4u;
    const size_t first = renderer_->Textures().TextureBytes();
    EXPECT_TRUE(first == standIn || first == both) << first;
    renderer_->Textures().WaitForRasters();
    draw();
    EXPECT_EQ(renderer_->Textures().TextureBytes(), both);
    EXPECT_THAT(Pixel(100, 100), NearRgb(255, 0, 0, 3));
    for (int i = 0; i < 40; ++i) draw();
    EXPECT_EQ(renderer_->Textures().TextureBytes(), 400u * 400u * 4u) << "the stand-in went";

    // Drawn on at the size it first showed at while the real raster is still on its way (a
    // backdrop takes longer than a frame): that size stays settled, so no bucket is made.
    WriteArt("backdrop.svg", DiscSvg());
    const Sprite backdrop = FileSprite("backdrop.svg");
    const int before = renderer_->Textures().Rasterisations();
    for (int i = 0; i < TextureCache::kSettleFrames; ++i) {
        list_.Clear();
        DrawQuad& q = list_.AddQuad();
        q.sprite = &backdrop;
        SetRect(q, -650, -650, 1500, 1500);  // a bucket would be 1600 px
        renderer_->Render(list_);
    }
    renderer_->Textures().WaitForRasters();
    // The small file's flat check, the stand-in and the raster itself.
    EXPECT_EQ(renderer_->Textures().Rasterisations(), before + 3);
    renderer_->Textures().SetAsync(false);
}

// A new scene's first frame, once prepared, lets go of what only the old scene drew; what it
// shows again is kept.
TEST_F(RendererTest, LeavingASceneDropsTheArtTheNewSceneDoesNotShow) {
    WriteArt("disc.svg", DiscSvg());
    WriteArt("halves.svg", HalvesSvg());
    const Sprite disc = FileSprite("disc.svg"), halves = FileSprite("halves.svg");
    auto scene = [&](std::initializer_list<const Sprite*> sprites) {
        list_.Clear();
        for (const Sprite* s : sprites) {
            DrawQuad& q = list_.AddQuad();
            q.sprite = s;
            SetRect(q, 0, 0, 100, 100);
        }
    };
    scene({&disc, &halves});
    renderer_->Render(list_);
    const size_t both = renderer_->Textures().TextureBytes();
    const int rasters = renderer_->Textures().Rasterisations();
    scene({&halves});
    renderer_->Textures().BeginScene();
    EXPECT_TRUE(renderer_->Prepare(list_));
    renderer_->Textures().LeaveOldScene();
    renderer_->Render(list_);
    EXPECT_GT(renderer_->Textures().TextureBytes(), 0u);
    EXPECT_LT(renderer_->Textures().TextureBytes(), both) << "gone by the end of the frame";
    EXPECT_EQ(renderer_->Textures().Rasterisations(), rasters) << "the art still shown was kept";
    EXPECT_THAT(Pixel(50, 20), NearRgb(255, 0, 0, 3));
    EXPECT_THAT(Pixel(50, 80), NearRgb(0, 255, 0, 3));
}

TEST_F(RendererTest, AWholeSceneLeftBehindIsFreedAFewMegabytesAFrame) {
    // Three 9 MB rasters only the old scene drew: freeing them all in the new scene's first
    // frame would be milliseconds of it.
    std::vector<Sprite> old;
    for (const char* name : {"a.svg", "b.svg", "c.svg"}) {
        WriteArt(name, TwoColourSvg());
        old.push_back(FileSprite(name));
    }
    list_.Clear();
    for (const Sprite& s : old) {
        DrawQuad& q = list_.AddQuad();
        q.sprite = &s;
        SetRect(q, 0, 0, 1500, 1500);
    }
    renderer_->Render(list_);
    const size_t each = 1500u * 1500u * 4u;
    ASSERT_EQ(renderer_->Textures().TextureBytes(), 3 * each);
    list_.Clear();
    renderer_->Textures().BeginScene();
    EXPECT_TRUE(renderer_->Prepare(list_));
    renderer_->Textures().LeaveOldScene();
    std::vector<size_t> left;
    for (int frame = 0; frame < 4; ++frame) {
        renderer_->Render(list_);
        left.push_back(renderer_->Textures().TextureBytes());
    }
    EXPECT_EQ(left, (std::vector<size_t>{2 * each, each, 0, 0}));
}

TEST_F(RendererTest, PreparedArtIsRasterisedOnceInTheBackgroundAtTheSizeANewSceneShows) {
    if (!kHaveThreads) GTEST_SKIP() << "no background rasters without threads (the browser build)";
    WriteArt("disc.svg", DiscSvg());
    const Sprite disc = FileSprite("disc.svg");
    auto at = [&](float size) {
        list_.Clear();
        DrawQuad& q = list_.AddQuad();
        q.sprite = &disc;
        SetRect(q, 0, 0, size, size);
    };
    at(101);
    renderer_->Render(list_);  // seen before at another size, as a scene left behind would
    const int before = renderer_->Textures().Rasterisations();
    // The new scene's first frame shows it at 180 px: no bucket, and nothing made in place.
    at(180);
    renderer_->Textures().BeginScene();
    EXPECT_FALSE(renderer_->Prepare(list_)) << "a raster of a size never made is not ready";
    EXPECT_EQ(renderer_->Textures().Rasterisations(), before);
    renderer_->Textures().WaitForRasters();
    EXPECT_TRUE(renderer_->Prepare(list_));
    renderer_->Render(list_);
    EXPECT_EQ(renderer_->Textures().Rasterisations(), before + 1);
    EXPECT_EQ(renderer_->Textures().TextureBytes(), (101u * 101u + 180u * 180u) * 4u);
    EXPECT_THAT(Pixel(90, 90), NearRgb(255, 0, 0, 3));
    // Prepared while the scene in play still draws the file at another size (the next scene
    // made beside it, the car of a loading screen in the menu): at the exact size too, not at
    // a bucket the new scene's first frame would have to replace.
    at(230);
    EXPECT_FALSE(renderer_->Prepare(list_));
    renderer_->Textures().WaitForRasters();
    renderer_->Render(list_);
    EXPECT_EQ(renderer_->Textures().Rasterisations(), before + 2);
    EXPECT_EQ(renderer_->Textures().TextureBytes(), (101u * 101u + 180u * 180u + 230u * 230u) * 4u);
}

TEST_F(RendererTest, OverTheBudgetTheArtOfTheSceneAboutToComeStaysLikeWhatShows) {
    if (!kHaveThreads) GTEST_SKIP() << "no background rasters without threads (the browser build)";
    // The scene in play shows four rasters of a little under a quarter of the budget; the
    // scene about to replace it asks for a fifth every frame while it waits to go in.
    const float side = std::floor(std::sqrt(static_cast<float>(TextureCache::kBudgetBytes) / 18.f));
    std::vector<Sprite> sprites;
    for (int i = 0; i < 5; ++i) {
        WriteArt("big" + std::to_string(i) + ".svg", DiscSvg());
        sprites.push_back(FileSprite("big" + std::to_string(i) + ".svg"));
    }
    auto listOf = [&](DrawList& list, size_t from, size_t to) {
        list.Clear();
        for (size_t i = from; i < to; ++i) {
            DrawQuad& q = list.AddQuad();
            q.sprite = &sprites[i];
            SetRect(q, 0, 0, side, side);
        }
    };
    DrawList next;
    listOf(list_, 0, 4);
    listOf(next, 4, 5);
    renderer_->Render(list_);
    EXPECT_FALSE(renderer_->Prepare(next));
    renderer_->Textures().WaitForRasters();
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(renderer_->Prepare(next)) << "dropped over the budget at frame " << i;
        renderer_->Render(list_);
    }
}

TEST_F(RendererTest, OverTheBudgetArtNotShownForAWhileGoesEvenIfStillLookedUp) {
    // Five big rasters, a little under a quarter of the budget each; one of them stops showing
    // but stays in the list fully transparent (made ready to fade back in), as a closed
    // panel's art does.
    const float side = std::floor(std::sqrt(static_cast<float>(TextureCache::kBudgetBytes) / 18.f));
    const size_t each = static_cast<size_t>(side) * static_cast<size_t>(side) * 4;
    ASSERT_GT(5 * each, TextureCache::kBudgetBytes);
    ASSERT_LE(4 * each, TextureCache::kBudgetBytes);
    std::vector<Sprite> sprites;
    for (int i = 0; i < 5; ++i) {
        WriteArt("big" + std::to_string(i) + ".svg", DiscSvg());
        sprites.push_back(FileSprite("big" + std::to_string(i) + ".svg"));
    }
    auto frame = [&](bool firstShown) {
        list_.Clear();
        for (size_t i = 0; i < sprites.size(); ++i) {
            DrawQuad& q = list_.AddQuad();
            q.sprite = &sprites[i];
            SetRect(q, 0, 0, side, side);
            if (i == 0 && !firstShown) q.tint.a = 0;
        }
        renderer_->Render(list_);
    };
    frame(true);
    EXPECT_EQ(renderer_->Textures().TextureBytes(), 5 * each) << "what one frame shows stays";
    for (int i = 0; i < 10; ++i) frame(false);
    EXPECT_EQ(renderer_->Textures().TextureBytes(), 5 * each) << "hidden a moment: kept";
    const int made = renderer_->Textures().Rasterisations();
    for (int i = 0; i < 40; ++i) frame(false);
    EXPECT_EQ(renderer_->Textures().TextureBytes(), 4 * each) << "hidden for long: dropped";
    EXPECT_EQ(renderer_->Textures().Rasterisations(), made) << "nothing shown was made again";
}

TEST_F(RendererTest, ArtMadeReadyAheadIsThereWhenItOpensAndNeverPushesOutWhatShows) {
    if (!kHaveThreads) GTEST_SKIP() << "no background rasters without threads (the browser build)";
    WriteArt("panel.svg", DiscSvg());
    const Sprite panel = FileSprite("panel.svg");
    DrawList closed;  // what SceneRenderer::BuildDormant lists for a closed panel
    DrawQuad& q = closed.AddQuad();
    q.sprite = &panel;
    SetRect(q, 0, 0, 300, 300);
    DrawText& label = closed.AddText();  // its title, rendered ahead too
    label.text = "Day 1";
    label.pixelSize = 40;
    label.outline = 3;
    label.box = {0, 0, 300, 60};
    const int texts = renderer_->Texts().Renders();
    renderer_->PrepareAhead(closed);
    EXPECT_EQ(renderer_->Texts().Renders(), texts + 1);
    const int before = renderer_->Textures().Rasterisations();
    // Queued in this frame, taken in at the end of the frame kAheadLagFrames later.
    for (uint64_t i = 0; i <= TextureCache::kAheadLagFrames; ++i) {
        EXPECT_EQ(renderer_->Textures().Rasterisations(), before) << "taken in at a fixed frame";
        renderer_->Render(list_);
    }
    EXPECT_EQ(renderer_->Textures().Rasterisations(), before + 1);
    // It opens: drawn at once from the raster and the text run made ahead, nothing made in the
    // frame.
    renderer_->Render(closed);
    EXPECT_EQ(renderer_->Textures().Rasterisations(), before + 1);
    EXPECT_EQ(renderer_->Texts().Renders(), texts + 1);
    EXPECT_THAT(Pixel(150, 150), NearRgb(255, 0, 0, 3));
    // Closed again (a view the level has left): no longer kept, it goes with the idle art
    // (ten seconds unused), and is not made ahead again.
    for (int i = 0; i < 1300; ++i) {
        renderer_->PrepareAhead(closed);
        renderer_->Render(list_);
    }
    EXPECT_EQ(renderer_->Textures().TextureBytes(), 0u);
    EXPECT_EQ(renderer_->Textures().Rasterisations(), before + 1);
}

// Labels made ahead stay while they wait to be shown, also once they fill their share of the
// text budget; past it nothing more is made ahead.
TEST_F(RendererTest, TextMadeAheadStaysWhileItWaitsAndStopsAtItsShareOfTheBudget) {
    DrawList closed;
    auto label = [&](const char* text) {
        DrawText& t = closed.AddText();
        t.text = text;
        t.pixelSize = 320;
        t.box = {0, 0, 20000, 400};  // a line that fits: the run is shared at any box width
    };
    label("WWWWWWWWWWWWWWW");
    const int renders = renderer_->Texts().Renders();
    for (int call = 0; call < 3 && !renderer_->PrepareAhead(closed); ++call) {
    }
    ASSERT_GE(renderer_->Texts().Bytes(), TextCache::kAheadBytes) << "one run fills the share";
    label("Day 2");
    for (int frame = 1; frame <= 400; ++frame) {
        if (frame % 15 == 0) renderer_->PrepareAhead(closed);
        renderer_->Render(list_);
    }
    EXPECT_EQ(renderer_->Texts().Renders(), renders + 1)
        << "the first kept and never made again, the second not made ahead";
}

// A new scene's closed panels are dozens of files: a few are read a frame, the rest the next.
TEST_F(RendererTest, ArtMadeReadyAheadReadsAFewNewFilesAFrame) {
    std::vector<Sprite> sprites;
    for (int i = 0; i < 6; ++i) {
        WriteArt("piece" + std::to_string(i) + ".svg", DiscSvg());
        sprites.push_back(FileSprite("piece" + std::to_string(i) + ".svg"));
    }
    DrawList closed;
    for (const Sprite& sprite : sprites) {
        DrawQuad& q = closed.AddQuad();
        q.sprite = &sprite;
        SetRect(q, 0, 0, 100, 100);
    }
    EXPECT_FALSE(renderer_->PrepareAhead(closed)) << "stopped after the first few files";
    EXPECT_TRUE(renderer_->PrepareAhead(closed)) << "the rest read in the next call";
    EXPECT_TRUE(renderer_->PrepareAhead(closed)) << "nothing left to read";
}

// Over the budget, art made ahead goes before what shows, the smallest first (the backdrop of
// the next view is the slowest to make) but pieces last (a panel of a dozen would make them all
// as it opens), and is not made again while there is no room.
TEST_F(RendererTest, OverTheBudgetArtMadeAheadGoesSmallestFirstAndWhatShowsStays) {
    if (!kHaveThreads) GTEST_SKIP() << "no background rasters without threads (the browser build)";
    WriteArt("a_backdrop.svg", HalvesSvg());  // named to come first in any order by name
    WriteArt("z_icon.svg", HalvesSvg());
    WriteArt("a_piece.svg", HalvesSvg());
    WriteArt("shown.svg", TwoColourSvg());
    const Sprite backdrop = FileSprite("a_backdrop.svg"), icon = FileSprite("z_icon.svg"),
                 piece = FileSprite("a_piece.svg"), shown = FileSprite("shown.svg");
    auto side = [](size_t bytes) { return std::floor(std::sqrt(static_cast<float>(bytes) / 4)); };
    auto bytes = [](float s) { return static_cast<size_t>(s) * static_cast<size_t>(s) * 4; };
    const float bigSide = side(8u << 20), smallSide = side(2u << 20), pieceSide = 256;
    const float shownSide = side(TextureCache::kBudgetBytes - bytes(bigSide) - (1u << 20));
    DrawList ahead;
    for (auto [sprite, s] : {std::pair{&backdrop, bigSide}, std::pair{&icon, smallSide},
                             std::pair{&piece, pieceSide}}) {
        DrawQuad& q = ahead.AddQuad();
        q.sprite = sprite;
        SetRect(q, 0, 0, s, s);
    }
    for (uint64_t i = 0; i <= TextureCache::kAheadLagFrames + 1; ++i) {
        renderer_->PrepareAhead(ahead);  // a few MB a frame: the icon waits a frame
        renderer_->Render(list_);
    }
    ASSERT_EQ(renderer_->Textures().TextureBytes(),
              bytes(bigSide) + bytes(smallSide) + bytes(pieceSide));
    DrawList onScreen;
    DrawQuad& s = onScreen.AddQuad();
    s.sprite = &shown;
    SetRect(s, 0, 0, shownSide, shownSide);
    const int made = renderer_->Textures().Rasterisations();
    for (uint64_t i = 0; i < 2 * TextureCache::kAheadLagFrames; ++i) {
        renderer_->PrepareAhead(ahead);
        renderer_->Render(onScreen);
    }
    EXPECT_LE(renderer_->Textures().TextureBytes(), TextureCache::kBudgetBytes);
    EXPECT_EQ(renderer_->Textures().TextureBytes(),
              bytes(shownSide) + bytes(bigSide) + bytes(pieceSide))
        << "the icon made ahead went; the backdrop and the piece made ahead and the shown art "
           "stayed";
    EXPECT_EQ(renderer_->Textures().Rasterisations(), made + 1) << "the icon not made again";
}

TEST_F(RendererTest, TrimDropsWhatTheLastFrameDidNotUse) {
    WriteArt("red.svg", DiscSvg());
    WriteArt("halves.svg", HalvesSvg());
    const Sprite red = FileSprite("red.svg"), white = FileSprite("halves.svg");
    auto draw = [&](const Sprite& s) {
        list_.Clear();
        DrawQuad& q = list_.AddQuad();
        q.sprite = &s;
        SetRect(q, 0, 0, 100, 100);
        renderer_->Render(list_);
    };
    draw(red);
    draw(white);
    const int rasters = renderer_->Textures().Rasterisations();
    const size_t both = renderer_->Textures().TextureBytes();
    renderer_->Textures().Trim();
    EXPECT_LT(renderer_->Textures().TextureBytes(), both);
    EXPECT_GT(renderer_->Textures().TextureBytes(), 0u) << "the texture in use must stay";
    draw(white);
    EXPECT_EQ(renderer_->Textures().Rasterisations(), rasters) << "the kept texture was dropped";
    draw(red);
    EXPECT_EQ(renderer_->Textures().Rasterisations(), rasters + 1);
    EXPECT_THAT(Pixel(50, 50), NearRgb(255, 0, 0, 3));
}

TEST(SvgRasterSize, RoundsUpToQuarterOctavesAndKeepsTheAspect) {
    struct Case {
        Vec2 native, draw;
        int w, h;
    } cases[] = {
        {{100, 100}, {100, 100}, 100, 100},
        {{100, 100}, {101, 101}, 119, 119},  // next quarter octave up: 2^(1/4)
        {{100, 50}, {200, 100}, 200, 100},
        {{100, 50}, {200, 60}, 200, 100},  // the larger scale wins, aspect kept
        {{100, 100}, {50000, 50000}, 4096, 4096},
        {{0, 0}, {30, 20}, 30, 20},  // unknown native size: the drawn size
    };
    for (const Case& c : cases) {
        const SDL_Point p = TextureCache::SvgRasterSize(c.native, c.draw);
        EXPECT_EQ(p.x, c.w) << c.draw.x;
        EXPECT_EQ(p.y, c.h) << c.draw.x;
    }
}

TEST(SvgExactSize, KeepsTheArtsShapeUnlessDrawnAtAnotherThatItCanBeMadeAt) {
    struct Case {
        Vec2 native, draw;
        bool reshapes;
        int w, h;
    } cases[] = {
        {{100, 50}, {200, 100}, true, 200, 100},
        {{100, 50}, {200.4f, 100.6f}, true, 201, 101},  // within a pixel: its own shape
        {{1134, 1500}, {960, 1500}, true, 960, 1500},   // a panel narrowed to the screen
        {{540, 198}, {540, 165}, true, 540, 165},
        {{1134, 1500}, {960, 1500}, false, 1134, 1500},  // its root cannot be rewritten
        {{100, 100}, {8000, 2000}, true, 4096, 1024},    // the longest side capped, shape kept
        {{0, 0}, {30, 20}, true, 30, 20},
    };
    for (const Case& c : cases) {
        const SDL_Point p = TextureCache::SvgExactSize(c.native, c.draw, c.reshapes);
        EXPECT_EQ(p.x, c.w) << c.draw.x << "x" << c.draw.y;
        EXPECT_EQ(p.y, c.h) << c.draw.x << "x" << c.draw.y;
    }
}

// A panel drawn narrower than its art: once its size settles it is made at that shape and
// copied 1:1, the same picture as the squeezed copy; while the size animates it draws from
// what there is, and a bucket made then keeps the art's own shape. (Grouped, so it is
// rasterised rather than drawn as polygons.)
TEST_F(RendererTest, ArtDrawnAtAnotherShapeIsMadeAtThatShapeOnceSettled) {
    WriteArt("bars.svg",
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" "
             "viewBox=\"0 0 100 100\"><g><rect width=\"100\" height=\"100\" fill=\"#ff0000\"/>"
             "<rect x=\"25\" width=\"50\" height=\"100\" fill=\"#0000ff\"/></g></svg>");
    const Sprite bars = FileSprite("bars.svg");
    auto drawAt = [&](float w, float h) {
        list_.Clear();
        DrawQuad& q = list_.AddQuad();
        q.sprite = &bars;
        SetRect(q, 0, 0, w, h);
        renderer_->Render(list_);
    };
    auto rasters = [&] { return renderer_->Textures().Rasterisations(); };
    auto bytes = [&] { return renderer_->Textures().TextureBytes(); };
    drawAt(160, 100);  // first sight counts as settled
    const int first = rasters();
    EXPECT_EQ(bytes(), 160u * 100u * 4u) << "made at the drawn shape, not 160x160";
    // The blue bar fills the middle half exactly, edges on whole pixels as in a 1:1 copy.
    EXPECT_THAT(Pixel(39, 50), NearRgb(255, 0, 0, 0));
    EXPECT_THAT(Pixel(40, 50), NearRgb(0, 0, 255, 0));
    EXPECT_THAT(Pixel(119, 50), NearRgb(0, 0, 255, 0));
    EXPECT_THAT(Pixel(120, 50), NearRgb(255, 0, 0, 0));
    // Growing far past it, still animating: a bucket of the art's own shape (4.8x: 566 px).
    for (int i = 0; i < 3; ++i) drawAt(480, 300);
    EXPECT_EQ(rasters(), first + 1);
    EXPECT_EQ(bytes(), (160u * 100u + 566u * 566u) * 4u);
    // Resting there: made at its shape once, and the bucket goes.
    for (int i = 0; i < TextureCache::kSettleFrames + 60; ++i) drawAt(480, 300);
    EXPECT_EQ(rasters(), first + 2);
    EXPECT_EQ(bytes(), (160u * 100u + 480u * 300u) * 4u);
    EXPECT_THAT(Pixel(119, 150), NearRgb(255, 0, 0, 0));
    EXPECT_THAT(Pixel(120, 150), NearRgb(0, 0, 255, 0));
    EXPECT_THAT(Pixel(199, 150), NearRgb(0, 0, 255, 0));
    EXPECT_EQ(renderer_->Textures().Remakes(), 0);
}

// A raster made in the background arrives with the tables the software renderer draws it by,
// measured there: the same as measuring its texture would give, before any turned draw.
TEST_F(RendererTest, BackgroundRastersComeWithTheTablesTheirTextureWouldGive) {
    if (!kHaveThreads) GTEST_SKIP() << "no background rasters in this build";
    WriteArt("badge.svg",
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"160\" "
             "viewBox=\"0 0 200 160\"><rect x=\"20\" y=\"10\" width=\"100\" height=\"120\" "
             "fill=\"#ff2010\"/><circle cx=\"130\" cy=\"90\" r=\"50\" fill=\"#1040ff\" "
             "opacity=\"0.7\"/></svg>");
    const Sprite badge = FileSprite("badge.svg", 200, 160);
    list_.Clear();
    DrawQuad& q = list_.AddQuad();
    q.sprite = &badge;
    SetRect(q, 0, 0, 200, 160);
    renderer_->Render(list_);
    const TextureCache::Drawable d = renderer_->Textures().Get(badge, {200, 160});
    ASSERT_TRUE(d.texture && d.runs && d.blocks);
    EXPECT_LT(d.trim.w * d.trim.h, 200 * 160) << "the clear edges are not kept";
    void* pixels = nullptr;
    int pitch = 0;
    ASSERT_EQ(SDL_LockTexture(d.texture, nullptr, &pixels, &pitch), 0);
    const PixelImage texture{static_cast<uint32_t*>(pixels), d.trim.w, d.trim.h, pitch / 4};
    EXPECT_TRUE(d.blocks->Fits(texture));
    EXPECT_TRUE(*d.blocks == TexelBlocks(texture));
    EXPECT_TRUE(*d.runs == SpanRuns(texture));
    SDL_UnlockTexture(d.texture);
}

TEST_F(RendererTest, PixelSpriteUploadsOnlyTheDirtyRectUnlessRevisionsWereMissed) {
    std::vector<uint32_t> px(4 * 4, 0xFFFF0000u);  // opaque red, 0xAARRGGBB
    Sprite s;
    s.width = 4;
    s.height = 4;
    s.pixels = px.data();
    DrawQuad& q = list_.AddQuad();
    q.sprite = &s;
    SetRect(q, 0, 0, 200, 200);  // 50 screen px per image pixel
    renderer_->Render(list_);
    EXPECT_THAT(Pixel(25, 25), NearRgb(255, 0, 0, 2));

    px[0] = 0xFF00FF00u;          // (0,0) green, inside the dirty rect
    px[3 * 4 + 3] = 0xFF0000FFu;  // (3,3) blue, outside it
    s.pixelsRevision = 1;
    s.dirty = {0, 0, 1, 1};
    renderer_->Render(list_);
    EXPECT_THAT(Pixel(25, 25), NearRgb(0, 255, 0, 2));
    EXPECT_THAT(Pixel(175, 175), NearRgb(255, 0, 0, 2)) << "uploaded more than the dirty rect";

    s.pixelsRevision = 3;  // a revision went by undrawn: its dirty rect is unknown
    s.dirty = {1, 1, 1, 1};
    renderer_->Render(list_);
    EXPECT_THAT(Pixel(175, 175), NearRgb(0, 0, 255, 2));
}

// A panel over a scene that stands still: the frame under the panel is put back from a copy,
// and what the frames show is exactly what drawing them whole shows, also when a part of that
// scene changes (a pixel sprite painted, a tint) or its art arrives.
TEST_F(RendererTest, AFrameOverAStillSceneIsPutBackAsItWouldBeDrawn) {
    WriteArt("scene.svg", TwoColourSvg());
    WriteArt("dim.svg", SolidSvg("#000000"));
    WriteArt("wheel.svg", TwoColourSvg());
    const Sprite scene = FileSprite("scene.svg"), dim = FileSprite("dim.svg"),
                 wheel = FileSprite("wheel.svg");
    std::vector<uint32_t> paint(4 * 4, 0x80FF0000u);
    Sprite painted;
    painted.width = painted.height = 4;
    painted.pixels = paint.data();
    Color sceneTint = Color::White();
    auto frame = [&](int n) {
        list_.Clear();
        DrawQuad& backdrop = list_.AddQuad();
        backdrop.sprite = &scene;
        backdrop.tint = sceneTint;
        SetRect(backdrop, 0, 0, kW, kH);
        DrawQuad& car = list_.AddQuad();
        car.sprite = &painted;
        SetRect(car, 0, 160, 200, 40);  // below the wheel
        DrawQuad& shade = list_.AddQuad();
        shade.sprite = &dim;
        shade.tint.a = 0.45f;
        SetRect(shade, 0, 0, kW, kH);
        // The wheel turns a little every frame.
        DrawQuad& turning = list_.AddQuad();
        turning.sprite = &wheel;
        const float a = 0.1f * static_cast<float>(n);
        const Vec2 c{100, 90}, x{std::cos(a) * 40, std::sin(a) * 40}, y{-x.y, x.x};
        turning.corners[0] = c - x - y, turning.corners[1] = c + x - y;
        turning.corners[2] = c + x + y, turning.corners[3] = c - x + y;
        renderer_->Render(list_);
    };
    auto pixels = [&] {
        std::vector<uint32_t> out(kW * kH);
        SDL_RenderReadPixels(display_->Renderer(), nullptr, SDL_PIXELFORMAT_RGB888, out.data(),
                             kW * 4);
        return out;
    };
    // A frame drawn with the copy kept, then drawn again whole: the same pixels. (Drawing
    // whole drops the copy, so frames go by first for it to be kept again.)
    int n = 0;
    auto check = [&](const char* what, const std::function<void()>& change) {
        for (int i = 0; i < 4; ++i) frame(n++);
        ASSERT_EQ(renderer_->Kept().Held(), 3u) << what
                                                << ": the scene and its dimming, not "
                                                   "the wheel";
        change();
        frame(n);
        const std::vector<uint32_t> kept = pixels();
        renderer_->KeepFrames(false);
        frame(n++);
        renderer_->KeepFrames(true);
        EXPECT_EQ(kept, pixels()) << what;
    };
    check("nothing changed", [] {});
    const int putBack = renderer_->Kept().PutBack();
    EXPECT_GT(putBack, 0) << "the still part is put back";
    check("the car painted under the dimming", [&] {
        paint[5] = 0xFF00FF00u;
        painted.pixelsRevision = 1;
        painted.dirty = {1, 1, 1, 1};
    });
    check("the scene tinted", [&] { sceneTint = {1, 0.5f, 0.5f, 1}; });
    EXPECT_GT(renderer_->Kept().PutBack(), putBack);
}

TEST_F(RendererTest, CaptureWritesAnOpaquePngOfTheFrame) {
    DrawQuad& q = list_.AddQuad();
    q.tint = Color::FromBytes(10, 200, 30);
    SetRect(q, 0, 0, 100, 200);
    renderer_->Render(list_);
    const std::string path = (root_ / "shot.png").string();
    ASSERT_TRUE(display_->CaptureTo(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, kW);
    EXPECT_EQ(png->h, kH);
#ifdef __EMSCRIPTEN__
    // The browser build's SDL_image writes PNGs through miniz, always with an alpha channel:
    // there every pixel must be fully opaque instead.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    int translucent = 0;
    for (int y = 0; y < argb->h; ++y)
        for (int x = 0; x < argb->w; ++x)
            translucent +=
                (static_cast<const Uint32*>(argb->pixels)[y * argb->pitch / 4 + x] >> 24) != 0xff;
    EXPECT_EQ(translucent, 0) << "capture has pixels that are not fully opaque";
    SDL_FreeSurface(argb);
#else
    EXPECT_EQ(png->format->Amask, 0u) << "capture has an alpha channel";
#endif
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGB888, 0);
    auto at = [&](int x, int y) {
        const Uint32 p = static_cast<const Uint32*>(rgb->pixels)[y * rgb->pitch / 4 + x];
        return Rgb{static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
                   static_cast<int>(p & 0xff)};
    };
    EXPECT_THAT(at(50, 100), NearRgb(10, 200, 30, 1));
    EXPECT_THAT(at(150, 100), NearRgb(0, 0, 0, 0));
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(png);
}

TEST_F(RendererTest, CapturedPngDecodesBackIntoAnOpaqueSprite) {
    DrawQuad& q = list_.AddQuad();
    q.tint = Color::FromBytes(250, 120, 10);
    SetRect(q, 0, 0, 100, 200);
    renderer_->Render(list_);
    const std::string path = (root_ / "shot.png").string();
    ASSERT_TRUE(display_->CaptureTo(path));

    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    std::string error;
    ASSERT_TRUE(PngCodec::Decode(bytes, w, h, px, error)) << error;
    ASSERT_EQ(w, kW);
    ASSERT_EQ(h, kH);
    EXPECT_EQ(px[static_cast<size_t>(50 * kW + 50)], 0xFFFA780Au);
    EXPECT_EQ(px[static_cast<size_t>(50 * kW + 150)], 0xFF000000u);

    // Shown again as a pixel sprite, it draws what was captured.
    Sprite photo;
    photo.width = static_cast<float>(w);
    photo.height = static_cast<float>(h);
    photo.pixels = px.data();
    list_.Clear();
    DrawQuad& shown = list_.AddQuad();
    shown.sprite = &photo;
    SetRect(shown, 0, 0, kW, kH);
    renderer_->Render(list_);
    EXPECT_THAT(Pixel(50, 50), NearRgb(250, 120, 10, 2));

    const std::vector<uint8_t> junk{'n', 'o', 't', ' ', 'p', 'n', 'g'};
    EXPECT_FALSE(PngCodec::Decode(junk, w, h, px, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(w, kW) << "a failed decode leaves the outputs alone";

    // A picture claiming 20000 x 20000 is refused from its header, before any decoding.
    std::vector<uint8_t> huge = bytes;
    for (size_t at : {size_t{16}, size_t{20}}) {
        huge[at] = 0;
        huge[at + 1] = 0;
        huge[at + 2] = 0x4E;  // 20000 = 0x4E20
        huge[at + 3] = 0x20;
    }
    EXPECT_FALSE(PngCodec::Decode(huge, w, h, px, error));
    EXPECT_NE(error.find("20000x20000"), std::string::npos) << error;
}

TEST_F(RendererTest, CaptureToAMissingDirectoryFailsCleanly) {
    renderer_->Render(list_);
    LogCapture log;
    EXPECT_FALSE(display_->CaptureTo((root_ / "no" / "such" / "shot.png").string()));
    EXPECT_TRUE(log.Contains("capture"));
}

}  // namespace
}  // namespace carspa::test
