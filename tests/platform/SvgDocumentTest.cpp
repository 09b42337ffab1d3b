// Rasters of SVG documents at a pixel size: of the art's own shape as the rasteriser draws it,
// of another shape stretched to fill exactly that size.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/SvgDocument.hpp"

namespace carspa {
namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// Four quadrants, red | blue over green | yellow, in a view box away from the origin (or none).
std::string Quadrants(const char* root) {
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + root +
           "><g transform=\"translate(OX OY)\">"
           "<rect width=\"50\" height=\"40\" fill=\"#ff0000\"/>"
           "<rect x=\"50\" width=\"50\" height=\"40\" fill=\"#0000ff\"/>"
           "<rect y=\"40\" width=\"50\" height=\"40\" fill=\"#00ff00\"/>"
           "<rect x=\"50\" y=\"40\" width=\"50\" height=\"40\" fill=\"#ffff00\"/></g></svg>";
}
std::string WithOrigin(std::string doc, const char* x, const char* y) {
    doc.replace(doc.find("OX"), 2, x);
    doc.replace(doc.find("OY"), 2, y);
    return doc;
}

uint32_t At(SDL_Surface* s, int x, int y) {
    const Uint32 p = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                      y * s->pitch + x * 4);
    Uint8 r, g, b, a;
    SDL_GetRGBA(p, s->format, &r, &g, &b, &a);
    return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

TEST(SvgDocumentTest, AnotherShapeIsStretchedToExactlyThatSizeAndTheOwnShapeIsAsDrawnBefore) {
    ASSERT_EQ(SDL_Init(0), 0);
    const std::string boxed =
        WithOrigin(Quadrants("width=\"100\" height=\"80\" viewBox=\"-20 10 100 80\""), "-20", "10");
    const std::string unboxed = WithOrigin(Quadrants("width=\"100\" height=\"80\""), "0", "0");
    for (const std::string& doc : {boxed, unboxed}) {
        const std::vector<uint8_t> bytes = Bytes(doc);
        SvgFrame frame;
        ASSERT_TRUE(ReadSvgFrame(bytes, frame)) << doc;
        // Of its own shape (within a pixel): exactly what the rasteriser makes of the document.
        for (const SDL_Point size : {SDL_Point{200, 160}, SDL_Point{201, 160}}) {
            EXPECT_FALSE(SvgStretches(frame, size));
            SDL_Surface* ours = RasteriseSvg(bytes, size);
            SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
            SDL_Surface* plain = IMG_LoadSizedSVG_RW(rw, size.x, size.y);
            SDL_RWclose(rw);
            ASSERT_TRUE(ours && plain);
            ASSERT_EQ(ours->w, plain->w);
            ASSERT_EQ(ours->h, plain->h);
            for (int y = 0; y < ours->h; ++y)
                ASSERT_EQ(0, std::memcmp(static_cast<Uint8*>(ours->pixels) + y * ours->pitch,
                                         static_cast<Uint8*>(plain->pixels) + y * plain->pitch,
                                         static_cast<size_t>(ours->w) * 4));
            SDL_FreeSurface(ours);
            SDL_FreeSurface(plain);
        }
        // Wider and flatter than its shape: every quadrant fills its share of the raster.
        const SDL_Point wide{300, 60};
        EXPECT_TRUE(SvgStretches(frame, wide));
        SDL_Surface* s = RasteriseSvg(bytes, wide);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->w, 300);
        ASSERT_EQ(s->h, 60);
        EXPECT_EQ(At(s, 0, 0), 0xFF0000u);
        EXPECT_EQ(At(s, 148, 28), 0xFF0000u);
        EXPECT_EQ(At(s, 151, 28), 0x0000FFu);
        EXPECT_EQ(At(s, 148, 31), 0x00FF00u);
        EXPECT_EQ(At(s, 299, 59), 0xFFFF00u);
        SDL_FreeSurface(s);
    }
}

TEST(SvgDocumentTest, ARootThatSaysMoreIsNotRewrittenButFittedAtItsOwnShape) {
    ASSERT_EQ(SDL_Init(0), 0);
    const std::vector<uint8_t> bytes = Bytes(WithOrigin(
        Quadrants("width=\"100\" height=\"80\" viewBox=\"0 0 100 80\" opacity=\"0.5\""), "0", "0"));
    SvgFrame frame;
    EXPECT_FALSE(ReadSvgFrame(bytes, frame));
    SDL_Surface* s = RasteriseSvg(bytes, {300, 60});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 75);
    EXPECT_EQ(s->h, 60);
    SDL_FreeSurface(s);
}

}  // namespace
}  // namespace carspa
