// Which SVG documents are read as flat-colour polygons, and what is kept of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/FlatShapes.hpp"

namespace carspa {
namespace {

// Feeds small SVG documents, written as strings, to ReadFlatShapes and checks its verdict and what
// it leaves in a FlatShapes. Bytes and Doc build the input: Doc wraps a body in an svg root and
// Bytes turns the text into the byte vector the reader takes. The first test looks at the returned
// verdict alone; the later ones assert that the read succeeded before they look at the box, the
// polygons and the flags. Every read fills a FlatShapes of its own, so no case depends on the one
// before it.
std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// With the default root the view box equals the size, 40 by 20, so coordinates in the body are
// also box coordinates. Tests of the root pass their own attributes instead. The body is pasted in
// as it stands, which lets a case hold broken markup.
std::string Doc(const std::string& body,
                const std::string& root = "width=\"40\" height=\"20\" viewBox=\"0 0 40 20\"") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + root + ">" + body + "</svg>";
}

// The doc member is a whole document, not just a body, so a case can also put text before or after
// the root.
struct Case {
    const char* what;
    std::string doc;
    bool shapes;
};

TEST(FlatShapesTest, OnlyDocumentsOfFlatStraightEdgedFillsAreShapes) {
    // The first case shows that this path is accepted in a plain document. Where it turns up in a
    // refused case, the refusal therefore comes from what surrounds it: the group, the gradient,
    // the root's attributes or the trailing text.
    const std::string tri = "<path d=\"M 1 1 L 30 2 L 10 15 Z\" fill=\"#FFF3A6\" opacity=\"0.6\"/>";
    const Case cases[] = {
        {"a path of moves, lines and closes", Doc(tri), true},
        {"level and upright lines, two outlines",
         Doc("<path d=\"M1,1 H20 V10 H1 Z M 22 1 L 30 1 30 9 Z\" fill=\"#fff\"/>"), true},
        {"polygon and rect, declaration and comments",
         "<?xml version=\"1.0\"?>\n<!-- rays -->" +
             Doc("<polygon points=\"0,0 10,0 5,8\" fill=\"#102030\" id=\"a\"/>\n"
                 "<!-- bar --><rect x=\"2\" y=\"3\" width=\"5\" height=\"6\" fill=\"#abc\" "
                 "fill-opacity=\"0.5\" stroke=\"none\" fill-rule=\"nonzero\"/>") +
             "\n",
         true},
        {"no view box", Doc(tri, "width=\"40\" height=\"20\""), true},
        {"nothing drawn at all", Doc(""), true},
        {"a stroke", Doc("<path d=\"M 1 1 L 30 2 L 10 15 Z\" fill=\"#fff\" stroke=\"#000\"/>"),
         false},
        {"a transform",
         Doc("<path d=\"M 1 1 L 30 2 L 10 15 Z\" fill=\"#fff\" transform=\"rotate(5)\"/>"), false},
        {"a group", Doc("<g>" + tri + "</g>"), false},
        {"a circle", Doc("<circle cx=\"5\" cy=\"5\" r=\"4\" fill=\"#fff\"/>"), false},
        {"relative lines", Doc("<path d=\"M 1 1 l 10 0 l 0 5 z\" fill=\"#fff\"/>"), false},
        {"a curve", Doc("<path d=\"M 1 1 C 5 5 9 9 12 1 Z\" fill=\"#fff\"/>"), false},
        {"rounded corners", Doc("<rect width=\"10\" height=\"10\" rx=\"2\" fill=\"#fff\"/>"),
         false},
        {"a named colour", Doc("<rect width=\"10\" height=\"10\" fill=\"red\"/>"), false},
        {"an rgb() colour", Doc("<rect width=\"10\" height=\"10\" fill=\"rgb(1,2,3)\"/>"), false},
        {"no fill (black by default)", Doc("<rect width=\"10\" height=\"10\"/>"), false},
        {"a gradient fill", Doc("<rect width=\"10\" height=\"10\" fill=\"url(#g)\"/>"), false},
        {"units", Doc("<rect width=\"10px\" height=\"10\" fill=\"#fff\"/>"), false},
        {"the even-odd rule",
         Doc("<path d=\"M 1 1 L 30 2 L 10 15 Z\" fill=\"#fff\" fill-rule=\"evenodd\"/>"), false},
        {"a gradient defined", Doc("<linearGradient id=\"g\"/>" + tri), false},
        {"the root styled", Doc(tri, "width=\"40\" height=\"20\" style=\"opacity:0.5\""), false},
        {"a view box of another shape",
         Doc(tri, "width=\"40\" height=\"20\" viewBox=\"0 0 40 40\""), false},
        {"text after the root", Doc(tri) + "tail", false},
        {"an element left open", Doc("<path d=\"M 1 1 L 30 2 L 10 15 Z\" fill=\"#fff\">"), false},
        {"a line before any move", Doc("<path d=\"L 1 1 L 30 2 Z\" fill=\"#fff\"/>"), false},
        {"numbers after a close", Doc("<path d=\"M 1 1 L 30 2 Z 5 5\" fill=\"#fff\"/>"), false},
        {"a move without its numbers", Doc("<path d=\"M L 30 2 Z\" fill=\"#fff\"/>"), false},
        {"a point without its y", Doc("<polygon points=\"0,0 10,0 5\" fill=\"#fff\"/>"), false},
        {"an attribute named twice",
         Doc("<rect width=\"10\" height=\"10\" fill=\"#fff\" fill=\"#000\"/>"), false},
        {"an empty rect", Doc("<rect width=\"0\" height=\"10\" fill=\"#fff\"/>"), false},
    };
    for (const Case& c : cases) {
        FlatShapes shapes;
        // The refused view box is 40 by 40 on a 40 by 20 image, 1:1 against 2:1. A different scale
        // alone is no reason to refuse: the next test reads 80 by 40 with a view box of 40 by 20,
        // both 2:1.
        EXPECT_EQ(ReadFlatShapes(Bytes(c.doc), shapes), c.shapes) << c.what << ": " << c.doc;
    }
}

TEST(FlatShapesTest, KeepsWhatARasterHoldsWithTheRasterisersAlpha) {
    FlatShapes s;
    ASSERT_TRUE(ReadFlatShapes(
        Bytes(Doc("<rect x=\"-10\" y=\"-5\" width=\"70\" height=\"40\" fill=\"#F08040\"/>"
                  "<rect x=\"50\" y=\"0\" width=\"5\" height=\"5\" fill=\"#fff\"/>"
                  "<polygon points=\"30,-10 50,10 30,30 10,10\" fill=\"#FFF3A6\" opacity=\"0.6\"/>"
                  "<rect width=\"4\" height=\"4\" fill=\"#000\" fill-opacity=\"0.5\" "
                  "opacity=\"0.5\"/>",
                  "width=\"80\" height=\"40\" viewBox=\"0 0 40 20\"")),
        s));
    // The box is in view box units, not the root's width and height of 80 by 40, and so are the
    // points below.
    EXPECT_EQ(s.boxW, 40);
    EXPECT_EQ(s.boxH, 20);
    // The rect past every edge is cut to the box, and the one wholly outside it is gone.
    ASSERT_EQ(s.polygons.size(), 3u);
    // The rect runs from -10 to 60 across and from -5 to 35 down, past all four edges, so each
    // point left after cutting must be a corner of the box.
    for (const Vec2 v : s.polygons[0].points) {
        EXPECT_TRUE(v.x == 0 || v.x == 40) << v.x;
        EXPECT_TRUE(v.y == 0 || v.y == 20) << v.y;
    }
    EXPECT_EQ(s.polygons[0].r, 0xF0);
    EXPECT_EQ(s.polygons[0].g, 0x80);
    EXPECT_EQ(s.polygons[0].b, 0x40);
    EXPECT_TRUE(s.opaque) << "the first polygon fills the whole box, opaque";
    // The diamond reaches past the top, right and bottom: cut there, its left corner kept.
    float left = 40;
    // The search starts from the box's right edge, so it can only move left. The diamond's corner
    // at 10,10 lies inside the box and must come through exactly.
    for (const Vec2 v : s.polygons[1].points) {
        EXPECT_TRUE(v.x >= 0 && v.x <= 40 && v.y >= 0 && v.y <= 20) << v.x << ", " << v.y;
        left = std::min(left, v.x);
    }
    EXPECT_EQ(left, 10);
    // Alphas in the rasteriser's steps: opacity in 256ths of the fill's alpha in 255ths.
    EXPECT_EQ(s.polygons[1].a, 152);
    // This is the black rect, third because the white one was dropped. Each step rounds down: 0.5
    // of 255 is 127, 0.5 of 256 is 128, and 127 * 128 / 256 gives 63. Likewise 0.6 above becomes
    // 153 of 256, and 255 * 153 / 256 gives 152, where scaling 255 by 0.6 directly would give 153.
    EXPECT_EQ(s.polygons[2].a, 63);

    FlatShapes faded;
    ASSERT_TRUE(ReadFlatShapes(
        Bytes(Doc("<rect width=\"40\" height=\"20\" fill=\"#fff\" opacity=\"0.9\"/>")), faded));
    // This rect covers the whole box just as the first polygon above does, so its opacity alone
    // must clear the flag.
    EXPECT_FALSE(faded.opaque);
}

// Art that is faded as a whole can be drawn a polygon at a time only where no polygon covers
// another.
TEST(FlatShapesTest, PolygonsThatOnlyTouchDoNotOverlap) {
    // The rays share just the point 20,10 and the bars just the edge at x = 10, and neither counts
    // as overlap. The triangles do cross: 5,5 is a corner of the second and lies inside the first.
    const struct {
        const char* what;
        std::string body;
        bool overlapping;
    } cases[] = {
        {"rays meeting in the middle",
         "<path d=\"M 20 10 L 39 8 L 39 12 Z\" fill=\"#fff\"/>"
         "<path d=\"M 20 10 L 1 12 L 1 8 Z\" fill=\"#fff\"/>"
         "<path d=\"M 20 10 L 22 19 L 18 19 Z\" fill=\"#fff\"/>",
         false},
        {"bars side by side",
         "<rect width=\"10\" height=\"20\" fill=\"#fff\"/>"
         "<rect x=\"10\" width=\"10\" height=\"20\" fill=\"#000\"/>",
         false},
        {"a tile on a floor",
         "<rect width=\"40\" height=\"20\" fill=\"#fff\"/>"
         "<rect x=\"5\" y=\"5\" width=\"5\" height=\"5\" fill=\"#000\"/>",
         true},
        {"crossing triangles",
         "<path d=\"M 0 0 L 20 0 L 0 20 Z\" fill=\"#fff\"/>"
         "<path d=\"M 5 5 L 25 5 L 5 19 Z\" fill=\"#000\"/>",
         true},
        {"a hollow outline around another (taken to overlap: not convex)",
         "<path d=\"M 0 0 H 40 V 20 H 0 Z M 10 5 V 15 H 30 V 5 Z\" fill=\"#fff\"/>"
         "<rect x=\"12\" y=\"7\" width=\"4\" height=\"4\" fill=\"#000\"/>",
         true},
    };
    for (const auto& c : cases) {
        FlatShapes s;
        // A refused document would leave no meaningful flag to compare, so the test stops there.
        ASSERT_TRUE(ReadFlatShapes(Bytes(Doc(c.body)), s)) << c.what;
        // In the last case the small rect, 12 to 16 by 7 to 11, sits within the hole, 10 to 30 by
        // 5 to 15, and shares no area with the outline. True is still expected, as the cautious
        // answer: it only rules out drawing one polygon at a time, while a wrong false would let
        // faded polygons blend twice.
        EXPECT_EQ(s.overlapping, c.overlapping) << c.what;
    }
}

}  // namespace
}  // namespace carspa
