#pragma once
// The per-pixel mask of a scratch-reveal surface: every pixel of the surface's art is either
// shown or hidden, and the mask keeps the composed pixels (the art where shown, transparent
// where hidden) ready for upload.
//
// Only pixels the art covers (alpha above 0) count towards the hidden fraction, so the empty
// corners around a car-shaped layer never have to be sprayed. The count is kept as pixels
// change: a brush stamp costs time in proportion to its area, never a pass over the mask.
//
// Coordinates are pixels from the top-left corner; pixel (x, y) has its centre at
// (x + 0.5, y + 0.5). A stamp covers the pixels whose centres lie within its radius.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Math.hpp"

namespace carspa {

class RevealMask {
  public:
    /// Erase hides the surface under the brush; Restore shows it again.
    enum class BrushMode : uint8_t { Erase, Restore };

    /// A mask over `art` (`width` x `height` values of 0xAARRGGBB, row 0 at the top), all
    /// shown. Null `art` counts every pixel and shows it white.
    void Reset(int width, int height, const uint32_t* art);
    /// New art of the same size under the same mask (the shown pixels change their look).
    void SetArt(const uint32_t* art);

    int Width() const { return width_; }
    int Height() const { return height_; }

    /// Every pixel hidden (hidden fraction 1), or every pixel shown (0).
    void Fill();
    void Clear();

    /// A disc of `radius` pixels at `centre`.
    void Stamp(Vec2 centre, float radius, BrushMode mode);
    /// Every pixel within `radius` of the segment from `a` to `b` (a stroke joined between two
    /// frames, so a fast drag leaves no gaps).
    void StampSegment(Vec2 a, Vec2 b, float radius, BrushMode mode);

    bool IsHidden(int x, int y) const { return (state_[Index(x, y)] & kHidden) != 0; }
    /// Whether the art covers pixel (x, y), so that it counts towards the hidden fraction.
    bool Counts(int x, int y) const { return (state_[Index(x, y)] & kCounted) != 0; }
    /// Pixels the art covers, and how many of them are hidden.
    size_t CountedPixels() const { return counted_; }
    size_t HiddenCount() const { return hidden_; }
    /// Hidden counted pixels over counted pixels; 0 when the art covers nothing.
    float HiddenFraction() const;
    /// The hidden count by a pass over the whole mask (checks and benchmarks only).
    size_t RecountHidden() const;

    /// The composed pixels, `Width()` x `Height()`, row 0 at the top.
    const uint32_t* Pixels() const { return pixels_.data(); }
    /// True when pixels changed since the last TakeDirty.
    bool HasDirty() const { return dirtyX1_ > dirtyX0_; }
    /// The rectangle of pixels changed since the last call (empty when none), then forgets it.
    Rect TakeDirty();

  private:
    static constexpr uint8_t kHidden = 1;
    static constexpr uint8_t kCounted = 2;

    size_t Index(int x, int y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    }
    void ApplySpan(int y, int x0, int x1, BrushMode mode);
    void MarkAll();

    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> art_;
    std::vector<uint32_t> pixels_;
    std::vector<uint8_t> state_;
    size_t counted_ = 0;
    size_t hidden_ = 0;
    int dirtyX0_ = 0, dirtyY0_ = 0, dirtyX1_ = 0, dirtyY1_ = 0;  // half-open; empty when x1 <= x0
};

}  // namespace carspa
