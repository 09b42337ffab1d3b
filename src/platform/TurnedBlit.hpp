#pragma once
// Draws a turned (rotated, possibly mirrored) image straight into a 32-bit target, one pass
// over the covered pixels with bilinear sampling. SDL's software renderer turns a copy by
// scaling it into a scratch surface, rotating that into another and blending the result, on
// every call; its textured triangles cost about 13 ns a pixel and go wrong on big textures.
// This costs a few ns a covered pixel and skips transparent ones early.
//
// Pixels are 0xAARRGGBB with straight alpha; the target's alpha byte is written as 255 (an
// RGB888 target ignores it). Pure pixel work, so tests can check it without a renderer.
#include <cstdint>

#include "core/Math.hpp"

namespace carspa {

struct PixelImage {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0;  ///< in pixels
};

struct TurnedDraw {
    /// The drawn parallelogram on the target, in target pixels: the point where the source's
    /// top-left corner lands and the two edges from it (the source's full width and height).
    Vec2 origin, xEdge, yEdge;
    /// The part of the source drawn, in source pixels (x0 < x1, y0 < y1): a partial fill.
    /// Outside it nothing is drawn, inside it the whole mapping above holds.
    float srcX0 = 0, srcY0 = 0, srcX1 = 0, srcY1 = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;  ///< multiplies the source
    bool blend = true;                           ///< false: the source is opaque, copy it
};

/// Draws `source` into `target` as `draw` says, clipped to the target.
void BlitTurned(const PixelImage& source, const PixelImage& target, const TurnedDraw& draw);

}  // namespace carspa
