#pragma once
// Draws FlatShapes straight into a 32-bit target as anti-aliased filled polygons through the
// corners of a quad (any turn, size and flip), with no raster at all: the cost is the pixels
// the polygons cover, not the quad's.
//
// Coverage is worked out the way the SVG rasteriser works out a raster's: five sample rows a
// pixel, each crossing taken to 1/1024 of a pixel across, the polygons filled non-zero. The
// coverage and the fill colour give the pixel that rasteriser would have stored there, and it
// is blended as SpanBlit blends a raster's pixel (SDL's arithmetic, the tint and alpha as a
// copy's modulation). So upright at the raster's own size the geometry draws what copying the
// raster would, to the pixel inside the polygons and within a step or two on their edges; at
// any other size or turn its edges stay as sharp as the rasteriser's, where a resampled raster
// blurs them.
//
// Pixels are 0xAARRGGBB; the target's alpha byte is written as 255. Pure pixel work, so tests
// can hold it against the rasteriser's own output.
#include <array>
#include <cstdint>
#include <vector>

#include "core/Math.hpp"
#include "platform/FlatShapes.hpp"
#include "platform/TurnedBlit.hpp"

namespace carspa {

struct ShapeDraw {
    /// Where the view box lands, in target pixels: its top-left, top-right, bottom-right and
    /// bottom-left corners (DrawQuad's order; a parallelogram).
    std::array<Vec2, 4> corners{};
    bool flipX = false, flipY = false;           ///< the art mirrored within those corners
    uint8_t r = 255, g = 255, b = 255, a = 255;  ///< multiplies the art's colour and alpha
};

class ShapeFiller {
  public:
    /// Draws `shapes` into `target` as `draw` says, clipped to the target. No allocation once
    /// the scratch has grown to the target's width and the art's edges.
    void Fill(const FlatShapes& shapes, const PixelImage& target, const ShapeDraw& draw);

  private:
    struct Edge {
        float x0, y0, y1;  // y in sample rows (five a pixel), x in pixels at y0
        float dxdy;
        int dir;  // +1 running down, -1 up
    };
    // An edge crossing the sample rows: where it crosses the current one (1/1024 px), stepped
    // row to row by a fixed amount as the rasteriser steps it (long edges drift a little
    // from the true line, the same way in both).
    struct Active {
        int64_t x, dx;  // wide: art scaled far past the target still steps without overflow
        float y1;
        int dir;
    };
    void FillPolygon(const FlatShapes::Polygon& polygon, const PixelImage& target,
                     const ShapeDraw& draw);

    std::vector<Edge> edges_;
    std::vector<Active> active_;             // in order of x
    std::vector<uint16_t> cover_;            // a row's coverage, 0..255
    std::vector<uint32_t> row_;              // a row's pixels as the raster would hold them
    std::vector<std::array<int, 2>> spans_;  // a row's spans, every sample row's (1/1024 px)
    std::vector<uint32_t> solid_;            // the polygon's fully covered pixel, a row of it
    std::array<uint32_t, 256> pixels_{};     // per coverage, for the polygon being drawn
    // The mapping of view-box points onto the target: origin + x * xStep + y * yStep.
    Vec2 origin_, xStep_, yStep_;
};

}  // namespace carspa
