#pragma once
// Upright copies and blended fills on plain 32-bit pixel buffers, for SDL's software renderer.
// They give the pixels SDL gives (its blend rounding, its bilinear stretch), but cost only
// the pixels a raster shows: each raster's rows are measured once, when it is made, into runs
// of opaque pixels (copied) and partly transparent ones (blended); clear stretches between
// them are skipped. SDL blends every pixel of the rectangle, clear ones included, and stages a
// stretched copy in a scratch surface on every call.
//
// Pixels are 0xAARRGGBB with straight alpha; the target's alpha byte is written as 255 (an
// RGB888 target ignores it). Pure pixel work, so tests can hold it against SDL's drawing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/PixelLanes.hpp"
#include "platform/TurnedBlit.hpp"

namespace carspa {

struct ArtRect {
    int x = 0, y = 0, w = 0, h = 0;
};

/// An image's pixels that are not clear, row by row: runs of opaque pixels and runs of partly
/// transparent ones (very short opaque stretches are counted as partly transparent: cheaper
/// to check pixel by pixel than to start a copy).
class SpanRuns {
  public:
    struct Run {
        uint16_t x = 0;  ///< first pixel
        uint16_t length = 0;
        bool opaque = false;  ///< every pixel has alpha 255
    };

    SpanRuns() = default;
    explicit SpanRuns(const PixelImage& image);
    /// `image` (the size it was measured at) changed inside [x0, x1) x [y0, y1): those rows
    /// are measured again, over the stretches of them that are not clear and reach into the
    /// change, and come out as a fresh measure would. No allocation once the table has grown
    /// to the image's busiest contents.
    void Update(const PixelImage& image, int x0, int y0, int x1, int y1);

    int Height() const { return static_cast<int>(rows_.size()) - 1; }
    const Run* RowBegin(int y) const { return runs_.data() + rows_[static_cast<size_t>(y)]; }
    const Run* RowEnd(int y) const { return runs_.data() + rows_[static_cast<size_t>(y) + 1]; }
    /// The first and one past the last pixel of row `y` that is not clear (equal: all clear).
    int RowFirst(int y) const;
    int RowStop(int y) const;
    size_t Bytes() const { return rows_.size() * sizeof(uint32_t) + runs_.size() * sizeof(Run); }
    bool operator==(const SpanRuns& other) const {
        return rows_ == other.rows_ &&
               std::equal(runs_.begin(), runs_.end(), other.runs_.begin(), other.runs_.end(),
                          [](const Run& a, const Run& b) {
                              return a.x == b.x && a.length == b.length && a.opaque == b.opaque;
                          });
    }
    /// A rectangle of the image that is wholly opaque, grown from its centre (a backdrop whose
    /// edges are soft: all but those edges); empty when the centre is not opaque.
    ArtRect SolidAroundCentre() const;

  private:
    /// Appends the runs of row pixels [x0, x1), which must start and end beside a clear pixel
    /// or the row's ends.
    static void MeasureRow(const uint32_t* row, int x0, int x1, std::vector<Run>& out);

    std::vector<uint32_t> rows_;  // Height() + 1 offsets into runs_
    std::vector<Run> runs_;
    std::vector<Run> changed_;           // scratch for Update: the changed rows' runs
    std::vector<uint32_t> changedRows_;  // and where each of those rows ends in them
};

/// The rectangle of an image that is not clear, and whether every pixel is opaque.
struct ArtShape {
    int x = 0, y = 0, w = 0, h = 0;  ///< empty (w == 0) when every pixel is clear
    bool opaque = false;
};
/// Measures `image`; the rectangle grows by `margin` pixels each way (within the image), so a
/// bilinear sample at its edge still reads the clear pixels beside the art.
ArtShape MeasureShape(const PixelImage& image, int margin);

/// What a raster's texture keeps of it and the tables that draw it, measured once from its
/// pixels: the part that is not clear (`kept`, a pixel to spare each side; one clear pixel when
/// all is clear), that part's runs (unless it is wider than runs count) and, when asked for,
/// its TexelBlocks. The pixels may be ARGB or ABGR (alpha on top either way, which is all the
/// measuring reads but for the blocks' colours, given as ARGB). Pure pixel work: the rasterising
/// threads measure what they make, so the main thread does not.
struct MeasuredArt {
    ArtShape shape;  ///< of the whole raster
    ArtRect kept;
    std::shared_ptr<const SpanRuns> runs;
    std::shared_ptr<TexelBlocks> blocks;
};
MeasuredArt MeasureArt(const PixelImage& whole, bool runs, bool blocks, bool abgr);

/// The part of a raster a texture keeps: `image` holds the full raster's pixels from (x, y);
/// every pixel of the full raster outside it is clear. `runs` measures `image` (null: every
/// pixel is checked).
struct TrimmedImage {
    PixelImage image;
    int x = 0, y = 0;
    const SpanRuns* runs = nullptr;
};

/// The pixels of each target row a copy may cover (a radial fill's sweep): up to kSpans ranges
/// [x0, x1) a row, for rows y0 .. y0 + rows - 1; other rows are not covered.
struct RowMask {
    static constexpr int kSpans = 4;
    int y0 = 0, rows = 0;
    std::vector<int> spans;  // rows * kSpans pairs x0, x1; x1 <= x0 is unused
    /// The pixels whose centres lie inside the triangles (`indices`, three a triangle, into
    /// `points`), rows of a target `height` high. Overlapping triangles cover a pixel once.
    void Cover(const Vec2* points, const int* indices, int indexCount, int height);
};

struct UprightDraw {
    /// The part of the full raster drawn (all of it, or a fill's part), in its pixels.
    int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    /// Where that part lands, in target pixels; it may reach past the target's edges. A size
    /// other than the source part's is a bilinear stretch.
    int dstX = 0, dstY = 0, dstW = 0, dstH = 0;
    bool flipX = false, flipY = false;
    uint8_t r = 255, g = 255, b = 255, a = 255;  ///< multiplies the source
    bool blend = true;                           ///< false: the source is opaque, copy it
    bool nearest = false;           ///< a stretch takes the nearest pixel instead of blending four
    const RowMask* mask = nullptr;  ///< only these pixels (null: the whole rectangle)
};

class SpanBlitter {
  public:
    /// Draws `source` into `target` as `draw` says, clipped to the target.
    void Copy(const TrimmedImage& source, const PixelImage& target, const UprightDraw& draw);
    /// Blends one colour over the rectangle [x0, x1) x [y0, y1) of `target`, clipped to it.
    static void Fill(const PixelImage& target, int x0, int y0, int x1, int y1, uint8_t r, uint8_t g,
                     uint8_t b, uint8_t a);
    /// Blends the pixels in[0, n) over out[0, n) as a copy of a raster holding them would,
    /// tinted by (r, g, b) and faded by `a`: the same arithmetic, to the pixel.
    static void BlendRow(const uint32_t* in, uint32_t* out, int n, uint8_t r, uint8_t g, uint8_t b,
                         uint8_t a);

  private:
    void Stretch(const TrimmedImage& source, const PixelImage& target, const UprightDraw& draw);
    void StretchNearest(const TrimmedImage& source, const PixelImage& target,
                        const UprightDraw& draw);
    /// Blends texture rows `row0` and `row1` (the second weighted `weight` of 128) over the
    /// texture columns [c0, c1) into rowBlend_.
    void BlendRows(const uint32_t* row0, const uint32_t* row1, int c0, int c1, uint32_t weight);
    /// The runs of texture columns [c0, c1) of rows `row0` and `row1` (of `w` columns; those
    /// past it clear) where every 2x2 block of the two rows is one colour, into flat_.
    void FindFlat(const uint32_t* row0, const uint32_t* row1, int c0, int c1, int w);
    /// Samples `count` destination columns from column `k` on (of the draw's visible ones) out
    /// of rowBlend_ into samples_.
    void SampleRow(size_t k, int count);

    std::vector<uint32_t> columns_;  // a nearest stretch's source pixel per drawn column
    std::vector<int> firsts_;        // a nearest stretch's first drawn pixel per source column
    // A bilinear stretch's left tap per drawn column (a texture column, maybe outside it) and
    // the right tap's weight of 128 in all four 16-bit lanes.
    std::vector<int> taps_;
    std::vector<uint64_t> weights_;
    std::vector<uint16_t> rowBlend_;  // per texture column + 1: a row's two rows blended
    std::vector<uint32_t> clearRow_;  // stands for a texture row outside the texture
    std::vector<uint32_t> samples_;   // a destination row's stretched pixels
    // Texture columns a .. b (b included) one colour in both rows a stretched row blends: its
    // pixels whose taps lie there are that colour (most of a panel's).
    struct FlatRun {
        int a = 0, b = 0;
    };
    std::vector<FlatRun> flat_;
    std::vector<int> columnStart_;  // per texture column + 1: see Stretch
};

}  // namespace carspa
