#pragma once
// Art that is nothing but straight-edged polygons of flat colour (the sun rays behind the reward
// panels, a confetti star, a striped wall), read from its SVG source once, so it can be drawn as
// geometry at any turn and size (see ShapeFill) instead of rasterised and resampled.
//
// The reading is strict. A document is shapes only when its root says nothing but its
// namespaces, size and view box (the view box of the size's own shape) and every element in it
// is a `path` of absolute M/L/H/V/Z commands, a `polygon` or a `rect` without rounded corners,
// each with a `#RGB` or `#RRGGBB` fill and at most an `opacity`, `fill-opacity`, `id`,
// `stroke="none"` or `fill-rule="nonzero"` besides; comments and an XML declaration may sit
// around them. Anything else (strokes, gradients, transforms, groups, clipping, units, another
// fill rule, text) and the file is simply not shapes: it is rasterised like any other art.
#include <cstdint>
#include <vector>

#include "core/Math.hpp"

namespace carspa {

struct FlatShapes {
    struct Polygon {
        /// Outlines one after another, in view-box units, already cut to the view box (what a
        /// raster of the document holds); `ends` says where each stops (one past its last
        /// point). Each outline closes back to its first point.
        std::vector<Vec2> points;
        std::vector<uint32_t> ends;
        /// The fill as the rasteriser paints it: the colour, and its alpha with the opacities
        /// applied (in the rasteriser's steps, so a raster and the geometry agree).
        uint8_t r = 0, g = 0, b = 0, a = 255;
    };
    float boxX = 0, boxY = 0, boxW = 1, boxH = 1;  ///< the view box
    std::vector<Polygon> polygons;                 ///< drawn in this order
    /// The first polygon fills the whole view box, fully opaque: so does the art.
    bool opaque = false;
    /// Some polygons may cover a common area (polygons that only touch, like rays meeting in
    /// the middle, do not). Faded, such art is not its polygons each faded in turn: where one
    /// covers another, the one below would show through.
    bool overlapping = false;
};

/// `bytes` as shapes, when the document is nothing else; false (and `out` left in no useful
/// state) otherwise.
bool ReadFlatShapes(const std::vector<uint8_t>& bytes, FlatShapes& out);

}  // namespace carspa
