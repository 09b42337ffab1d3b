#pragma once
// Draws a turned (rotated, possibly mirrored) image straight into a 32-bit target, one pass
// over the covered pixels with bilinear sampling. SDL's software renderer turns a copy by
// scaling it into a scratch surface, rotating that into another and blending the result, on
// every call; its textured triangles cost about 13 ns a pixel and go wrong on big textures.
//
// Each target row is walked only over the pixels whose centres the image covers (the edges
// solved per row), with the source position stepped in 16.16 fixed point. With the image's
// `TexelBlocks` (measured once per raster), samples in clear parts of the image cost a table
// look-up, samples in solid parts skip the blending, and a walk across a wide stretch of one
// colour (a segment of the prize wheel) puts that colour down without looking again: the big
// turned art of the reward panels (sun rays, the prize wheel) is mostly clear or flat.
//
// Pixels are 0xAARRGGBB with straight alpha; the target's alpha byte is written as 255 (an
// RGB888 target ignores it). Pure pixel work, so tests can check it without a renderer.
#include <cstdint>
#include <vector>

#include "core/Math.hpp"

namespace carspa {

struct PixelImage {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0;  ///< in pixels
};

/// What the texels of each 8x8 block of an image have in common: every alpha 0 (clear), every
/// alpha 255 (solid), one colour throughout (uniform: every bilinear sample there is that
/// colour), or nothing (mixed). Each block is counted with the row and column of texels after
/// it, so that every bilinear sample whose top-left texel lies in a block reads only texels of
/// that block.
class TexelBlocks {
  public:
    /// Flags of a block; a clear block has no other.
    enum : uint8_t { kMixed = 0, kClear = 1, kSolid = 2, kUniform = 4 };
    static constexpr int kShift = 3;  ///< blocks are 1 << kShift texels a side

    TexelBlocks() = default;
    /// `abgr`: the image's red and blue are swapped (as the rasteriser makes it); the colours
    /// are kept as ARGB, as the texture holds them.
    explicit TexelBlocks(const PixelImage& image, bool abgr = false);
    bool operator==(const TexelBlocks&) const = default;
    /// Measured from an image of this size (an empty TexelBlocks fits none).
    bool Fits(const PixelImage& image) const {
        return !kinds_.empty() && image.width == width_ && image.height == height_;
    }
    /// The block holding texel (x, y), which must lie in the image.
    size_t Block(int x, int y) const {
        return static_cast<size_t>((y >> kShift) * columns_ + (x >> kShift));
    }
    /// The flags of a block; those of the block holding texel (x, y).
    uint8_t KindOf(size_t block) const { return kinds_[block]; }
    uint8_t At(int x, int y) const { return KindOf(Block(x, y)); }
    /// The colour of a uniform block.
    uint32_t ColourOf(size_t block) const { return colours_[block]; }
    uint32_t Colour(int x, int y) const { return ColourOf(Block(x, y)); }
    /// From texel (x, y) of a clear or uniform block, how far (in texels, along either axis)
    /// the image surely stays as it is there (clear, or that one colour): samples that close
    /// need no look. 0 in a block of neither kind.
    int ReachOf(size_t block) const { return reach_[block]; }
    int Reach(int x, int y) const { return ReachOf(Block(x, y)); }
    size_t Bytes() const { return kinds_.size() * (2 + sizeof(uint32_t)); }

  private:
    int width_ = 0, height_ = 0, columns_ = 0;
    std::vector<uint8_t> kinds_;
    std::vector<uint8_t> reach_;
    std::vector<uint32_t> colours_;
};

struct TurnedDraw {
    /// The drawn parallelogram on the target, in target pixels: the point where the source's
    /// top-left corner lands and the two edges from it (the source's full width and height).
    Vec2 origin, xEdge, yEdge;
    /// The part of the source drawn, in source pixels (x0 < x1, y0 < y1): a partial fill.
    /// Outside it nothing is drawn, inside it the whole mapping above holds.
    float srcX0 = 0, srcY0 = 0, srcX1 = 0, srcY1 = 0;
    /// The source may hold only a part of the image the edges above span (a trimmed raster):
    /// that image's size (0: the source's own) and where the source's top-left pixel lies in
    /// it. Every pixel of the image outside the part must be clear, and so must the part's
    /// own edge pixels where it does not reach the image's edge. The drawn part (srcX0 ...)
    /// is in the image's pixels. The pixels are exactly those the whole image would draw.
    int imageWidth = 0, imageHeight = 0;
    int partX = 0, partY = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;  ///< multiplies the source
    bool blend = true;                           ///< false: the source is opaque, copy it
};

/// Draws `source` into `target` as `draw` says, clipped to the target. `blocks`, when given,
/// must have been measured from `source`'s current pixels (one that does not fit is ignored).
void BlitTurned(const PixelImage& source, const PixelImage& target, const TurnedDraw& draw,
                const TexelBlocks* blocks = nullptr);

}  // namespace carspa
