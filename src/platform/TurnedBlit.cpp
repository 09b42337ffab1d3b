#include "platform/TurnedBlit.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/PixelLanes.hpp"

namespace carspa {

namespace {

constexpr uint32_t kLanes = 0x00FF00FFu;
constexpr uint32_t kOpaque = 0xFF000000u;

// a + (b - a) * w / 256 on all four bytes at once, `w` 0..256.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t rb = (((a & kLanes) * (256 - w) + (b & kLanes) * w) >> 8) & kLanes;
    const uint32_t ag = (((a >> 8) & kLanes) * (256 - w) + ((b >> 8) & kLanes) * w) & ~kLanes;
    return rb | ag;
}

// The colour bytes of `c` times `m` / 255, per channel (a tint).
inline uint32_t Tint(uint32_t c, uint32_t mr, uint32_t mg, uint32_t mb) {
    const uint32_t r = (((c >> 16) & 0xFF) * mr + 127) / 255;
    const uint32_t g = (((c >> 8) & 0xFF) * mg + 127) / 255;
    const uint32_t b = ((c & 0xFF) * mb + 127) / 255;
    return (c & kOpaque) | (r << 16) | (g << 8) | b;
}

// `s` over `d` with coverage `a` (0..255); the result is opaque.
inline uint32_t Over(uint32_t s, uint32_t d, uint32_t a) {
    const uint32_t na = 255 - a;
    const uint32_t rb = (((s & kLanes) * a + (d & kLanes) * na + 0x00800080u) >> 8) & kLanes;
    const uint32_t g = (((s & 0xFF00u) * a + (d & 0xFF00u) * na + 0x8000u) >> 8) & 0xFF00u;
    return kOpaque | rb | g;
}

// floor(n / d) and ceil(n / d) for d > 0.
inline int64_t FloorDiv(int64_t n, int64_t d) {
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}
inline int64_t CeilDiv(int64_t n, int64_t d) {
    return -FloorDiv(-n, d);
}

// The steps k in [0, n) at which lo <= a + k * d <= hi, as [first, stop).
struct Steps {
    int first = 0, stop = 0;
};
Steps StepsWithin(int64_t a, int64_t d, int64_t lo, int64_t hi, int n) {
    if (d == 0) return a >= lo && a <= hi ? Steps{0, n} : Steps{};
    int64_t k0 = 0, k1 = 0;  // k0 <= k <= k1
    if (d > 0)
        k0 = CeilDiv(lo - a, d), k1 = FloorDiv(hi - a, d);
    else
        k0 = CeilDiv(a - hi, -d), k1 = FloorDiv(a - lo, -d);
    k0 = std::max<int64_t>(k0, 0);
    k1 = std::min<int64_t>(k1, n - 1);
    if (k0 > k1) return {};
    return {static_cast<int>(k0), static_cast<int>(k1) + 1};
}

// How a sample is put down: copied (the source is opaque), blended as it is (no tint, full
// alpha: solid samples are stored), blended faded, or tinted (copied or blended).
enum class Mode { kCopy, kPlain, kFaded, kTinted };

struct Row {
    const PixelImage& source;
    const TexelBlocks* blocks;  // null: every sample is looked at
    uint32_t* out;              // the target row, indexed by target x
    uint32_t r, g, b, alphaScale;
    bool copy;  // the source is opaque: no blending (kCopy, or kTinted)
    // 2^32 over the longer step (16.16): pixels a texel of walk takes, in 16.16, rounded down.
    uint64_t perTexel;
};

// Target pixels [x0, x1) of one row, the source position starting at (sx, sy) (16.16, at
// x0) and stepping by (dsx, dsy). `kClamp`: a sample may reach past the source's edges.
template <bool kClamp, Mode kMode>
void Span(const Row& row, int x0, int x1, int32_t sx, int32_t sy, int32_t dsx, int32_t dsy) {
    const PixelImage& src = row.source;
    const int lastX = src.width - 1, lastY = src.height - 1;
    const bool copy = kMode == Mode::kCopy || (kMode == Mode::kTinted && row.copy);
    for (int x = x0; x < x1; ++x, sx += dsx, sy += dsy) {
        int ax = sx >> 16, ay = sy >> 16;
        int bx = ax + 1, by = ay + 1;
        if constexpr (kClamp) {
            ax = std::clamp(ax, 0, lastX), bx = std::clamp(bx, 0, lastX);
            ay = std::clamp(ay, 0, lastY), by = std::clamp(by, 0, lastY);
        }
        uint8_t kind = TexelBlocks::kMixed;
        if (!copy && row.blocks) {
            kind = row.blocks->At(ax, ay);
            if (kind & TexelBlocks::kClear) continue;
        }
        uint32_t s = 0;
        if (kind & TexelBlocks::kUniform) {
            s = row.blocks->Colour(ax, ay);  // what every sample there comes to
        } else {
            const uint32_t* top = src.pixels + static_cast<std::ptrdiff_t>(ay) * src.pitch;
            const uint32_t* bottom = src.pixels + static_cast<std::ptrdiff_t>(by) * src.pitch;
            const uint32_t p00 = top[ax], p01 = top[bx], p10 = bottom[ax], p11 = bottom[bx];
            if (!copy && !(kind & TexelBlocks::kSolid) && ((p00 | p01 | p10 | p11) >> 24) == 0)
                continue;  // all clear
            const uint32_t wx = (static_cast<uint32_t>(sx) >> 8) & 0xFF;
            const uint32_t wy = (static_cast<uint32_t>(sy) >> 8) & 0xFF;
            s = Lerp(Lerp(p00, p01, wx), Lerp(p10, p11, wx), wy);
        }
        if (kMode == Mode::kTinted) s = Tint(s, row.r, row.g, row.b);
        if (copy || (kMode == Mode::kPlain && (kind & TexelBlocks::kSolid))) {
            row.out[x] = s | kOpaque;
            continue;
        }
        const uint32_t a = ((s >> 24) * row.alphaScale) >> 8;
        if (a == 0) continue;
        row.out[x] = a == 255 ? (s | kOpaque) : Over(s, row.out[x], a);
    }
}

// Four samples at a time (PixelLanes), with the same arithmetic as Lerp and Over above.
inline U32x4 Lerp4(U32x4 a, U32x4 b, U16x8 w) {
    const U16x8 nw = 256 - w;
    const U16x8 rb = (Halves(a & kLanes) * nw + Halves(b & kLanes) * w) >> 8;
    const U16x8 ag = (Halves((a >> 8) & kLanes) * nw + Halves((b >> 8) & kLanes) * w) >> 8;
    return reinterpret_cast<U32x4>(rb) | (reinterpret_cast<U32x4>(ag) << 8);
}

// `s` over `d` with coverage `a` (0..255, in both halves); the result is opaque.
inline U32x4 Over4(U32x4 s, U32x4 d, U16x8 a) {
    const U16x8 na = 255 - a;
    const U16x8 rb = (Halves(s & kLanes) * a + Halves(d & kLanes) * na + 128) >> 8;
    const U16x8 g = (Halves((s >> 8) & 0xFFu) * a + Halves((d >> 8) & 0xFFu) * na + 128) >> 8;
    return reinterpret_cast<U32x4>(rb) | (reinterpret_cast<U32x4>(g) << 8) | kOpaque;
}

// `n` pixels from `out` on that all sample the one colour `c` (a stretch inside flat art):
// what Span4 would put down for each, without a look at the source.
template <Mode kMode>
void PutColour(const Row& row, uint32_t* out, int n, uint32_t c, bool solid) {
    uint32_t a = c >> 24;
    if constexpr (kMode == Mode::kFaded) a = (a * row.alphaScale) >> 8;
    if (a == 0) return;
    if (solid || a == 255) {
        std::fill_n(out, n, c | kOpaque);
        return;
    }
    const U32x4 s{c, c, c, c};
    const U16x8 coverage = Both(U32x4{a, a, a, a});
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        U32x4 d;
        std::memcpy(&d, out + i, 16);
        d = Over4(s, d, coverage);
        std::memcpy(out + i, &d, 16);
    }
    for (; i < n; ++i) out[i] = Over(c, out[i], a);
}

using U64x2 = uint64_t __attribute__((vector_size(16)));
// Lanes 0 and 2 of `a`, then of `b`; and lanes 1 and 3.
inline U32x4 Evens(U32x4 a, U32x4 b) {
#if defined(__clang__)
    return __builtin_shufflevector(a, b, 0, 2, 4, 6);
#else
    return __builtin_shuffle(a, b, U32x4{0, 2, 4, 6});
#endif
}
inline U32x4 Odds(U32x4 a, U32x4 b) {
#if defined(__clang__)
    return __builtin_shufflevector(a, b, 1, 3, 5, 7);
#else
    return __builtin_shuffle(a, b, U32x4{1, 3, 5, 7});
#endif
}

// The unclamped stretch of a row, four pixels at a time; the rest one at a time.
constexpr int kAhead = 32;  // pixels

template <Mode kMode>
void Span4(const Row& row, int x0, int x1, int32_t sx, int32_t sy, int32_t dsx, int32_t dsy) {
    const PixelImage& src = row.source;
    const std::ptrdiff_t pitch = src.pitch;
    const I32x4 stepX{0, dsx, 2 * dsx, 3 * dsx}, stepY{0, dsy, 2 * dsy, 3 * dsy};
    int x = x0;
    for (; x + 4 <= x1; x += 4, sx += 4 * dsx, sy += 4 * dsy) {
        const I32x4 px = sx + stepX, py = sy + stepY;
        const I32x4 ax = px >> 16, ay = py >> 16;
        // The walk crosses the source's rows, where the hardware does not see it coming: ask
        // for the texels a few groups ahead (a prefetch never faults, so it needs no clamp
        // where the walk leaves the image).
        const intptr_t ahead =
            static_cast<intptr_t>((sy + kAhead * dsy) >> 16) * pitch + ((sx + kAhead * dsx) >> 16);
        const uintptr_t base = reinterpret_cast<uintptr_t>(src.pixels);
        __builtin_prefetch(reinterpret_cast<const void*>(base + ahead * 4));
        __builtin_prefetch(reinterpret_cast<const void*>(base + (ahead + pitch) * 4));
        bool solid = kMode == Mode::kCopy, uniform = false;
        size_t block[4] = {};
        if (kMode != Mode::kCopy && row.blocks) {
            const TexelBlocks& blocks = *row.blocks;
            // The samples lie on a line: when the first and the last are in one block, so
            // are all four.
            block[0] = blocks.Block(ax[0], ay[0]), block[3] = blocks.Block(ax[3], ay[3]);
            uint8_t every = blocks.KindOf(block[0]), some = every;
            if (block[0] == block[3]) {
                block[1] = block[2] = block[0];
            } else {
                block[1] = blocks.Block(ax[1], ay[1]), block[2] = blocks.Block(ax[2], ay[2]);
                for (int i = 1; i < 4; ++i) {
                    const uint8_t k = blocks.KindOf(block[i]);
                    every &= k, some |= k;
                }
            }
            if (every & TexelBlocks::kClear) {
                // Clear all around: skip as far as the clear part surely reaches (a texel
                // short, for the rounding of the steps).
                const int reach = blocks.ReachOf(block[3]) - 1;
                if (reach > 0) {
                    const int skip = static_cast<int>(
                        std::min<uint64_t>((static_cast<uint64_t>(reach) * row.perTexel) >> 16,
                                           static_cast<uint64_t>(x1 - x)));
                    x += skip, sx += skip * dsx, sy += skip * dsy;
                }
                continue;
            }
            if (some & TexelBlocks::kClear) {  // at the edge of the art: one at a time
                Span<false, kMode>(row, x, x + 4, sx, sy, dsx, dsy);
                continue;
            }
            solid = kMode == Mode::kPlain && (every & TexelBlocks::kSolid);
            uniform = every & TexelBlocks::kUniform;
        }
        U32x4 s;
        if (uniform) {
            // One colour in each block: every sample there is it, no texel read.
            for (int i = 0; i < 4; ++i) s[i] = row.blocks->ColourOf(block[i]);
        } else {
            // Each sample's two texels of a row are one 64-bit load (the left one in its low
            // half: x86 and WebAssembly are little-endian); the pairs are then sorted into the
            // left and the right texels of the four samples.
            uint64_t top[4], bottom[4];
            for (int i = 0; i < 4; ++i) {
                const uint32_t* t = src.pixels + ay[i] * pitch + ax[i];
                std::memcpy(&top[i], t, 8);
                std::memcpy(&bottom[i], t + pitch, 8);
            }
            const U32x4 t0 = reinterpret_cast<U32x4>(U64x2{top[0], top[1]});
            const U32x4 t1 = reinterpret_cast<U32x4>(U64x2{top[2], top[3]});
            const U32x4 b0 = reinterpret_cast<U32x4>(U64x2{bottom[0], bottom[1]});
            const U32x4 b1 = reinterpret_cast<U32x4>(U64x2{bottom[2], bottom[3]});
            const U32x4 p00 = Evens(t0, t1), p01 = Odds(t0, t1);
            const U32x4 p10 = Evens(b0, b1), p11 = Odds(b0, b1);
            const U16x8 wx = Both(reinterpret_cast<U32x4>(px >> 8) & 0xFFu);
            const U16x8 wy = Both(reinterpret_cast<U32x4>(py >> 8) & 0xFFu);
            s = Lerp4(Lerp4(p00, p01, wx), Lerp4(p10, p11, wx), wy);
        }
        uint32_t* out = row.out + x;
        U32x4 result;
        if (solid) {
            result = s | kOpaque;
        } else {
            // Alpha times the fade, then over what is there; clear keeps it, full coverage
            // stores the sample.
            U32x4 a = s >> 24;
            if constexpr (kMode == Mode::kFaded)
                a = reinterpret_cast<U32x4>(Halves(a) * static_cast<uint16_t>(row.alphaScale) >>
                                            8) &
                    0xFFu;
            U32x4 d;
            std::memcpy(&d, out, 16);
            const U32x4 full = reinterpret_cast<U32x4>(a == 255u);
            const U32x4 none = reinterpret_cast<U32x4>(a == 0u);
            result = (full & (s | kOpaque)) | (none & d) | (~(full | none) & Over4(s, d, Both(a)));
        }
        std::memcpy(out, &result, 16);
        if (uniform) {
            // Inside flat art: the samples after these stay in its colour as far as it surely
            // reaches (a texel short, for the rounding of the steps).
            const int reach = row.blocks->ReachOf(block[3]) - 1;
            if (reach > 0) {
                const int run = static_cast<int>(
                    std::min<uint64_t>((static_cast<uint64_t>(reach) * row.perTexel) >> 16,
                                       static_cast<uint64_t>(x1 - x - 4)));
                PutColour<kMode>(row, out + 4, run, s[3], solid);
                x += run, sx += run * dsx, sy += run * dsy;
            }
        }
    }
    Span<false, kMode>(row, x, x1, sx, sy, dsx, dsy);
}

// One row's covered pixels [xa, xb]: the stretches near the source's edges are clamped, the
// rest reads its four texels directly.
template <Mode kMode>
void DrawRow(const Row& row, int xa, int xb, int32_t sx, int32_t sy, int32_t dsx, int32_t dsy) {
    const int n = xb - xa + 1;
    // Samples whose four texels all lie inside: 0 <= s >> 16 <= last - 1 on both axes.
    const int64_t maxX = (static_cast<int64_t>(row.source.width - 1) << 16) - 1;
    const int64_t maxY = (static_cast<int64_t>(row.source.height - 1) << 16) - 1;
    const Steps inX = StepsWithin(sx, dsx, 0, maxX, n);
    const Steps inY = StepsWithin(sy, dsy, 0, maxY, n);
    const int k0 = std::max(inX.first, inY.first), k1 = std::min(inX.stop, inY.stop);
    if (k0 >= k1) {
        Span<true, kMode>(row, xa, xb + 1, sx, sy, dsx, dsy);
        return;
    }
    Span<true, kMode>(row, xa, xa + k0, sx, sy, dsx, dsy);
    if constexpr (kMode == Mode::kTinted)
        Span<false, kMode>(row, xa + k0, xa + k1, sx + k0 * dsx, sy + k0 * dsy, dsx, dsy);
    else
        Span4<kMode>(row, xa + k0, xa + k1, sx + k0 * dsx, sy + k0 * dsy, dsx, dsy);
    Span<true, kMode>(row, xa + k1, xb + 1, sx + k1 * dsx, sy + k1 * dsy, dsx, dsy);
}

}  // namespace

TexelBlocks::TexelBlocks(const PixelImage& image, bool abgr)
    : width_(image.width), height_(image.height) {
    if (!image.pixels || width_ <= 0 || height_ <= 0) return;
    constexpr int side = 1 << kShift;
    columns_ = (width_ + side - 1) >> kShift;
    const int rows = (height_ + side - 1) >> kShift;
    // Per block: the OR and the AND of its texels' alphas, and whether they are all one colour
    // (each with the texels after it).
    const size_t blocks = static_cast<size_t>(columns_ * rows);
    std::vector<uint8_t> any(blocks, 0), all(blocks, 0xFF), same(blocks, 1);
    colours_.assign(blocks, 0);
    std::vector<uint8_t> rowAny(static_cast<size_t>(columns_)), rowAll(rowAny.size()),
        rowSame(rowAny.size());
    for (int y = 0; y < height_; ++y) {
        const uint32_t* p = image.pixels + static_cast<std::ptrdiff_t>(y) * image.pitch;
        for (int c = 0; c < columns_; ++c) {
            const int x0 = c << kShift, x1 = std::min(width_ - 1, (c + 1) << kShift);
            uint32_t o = 0, a = 0xFF, differ = 0;
            for (int x = x0; x <= x1; ++x) {
                const uint32_t alpha = p[x] >> 24;
                o |= alpha, a &= alpha, differ |= p[x] ^ p[x0];
            }
            rowAny[static_cast<size_t>(c)] = static_cast<uint8_t>(o);
            rowAll[static_cast<size_t>(c)] = static_cast<uint8_t>(a);
            rowSame[static_cast<size_t>(c)] = differ == 0;
        }
        // Row y belongs to its own block row and, as the row after it, to the one above.
        const int own = y >> kShift;
        for (int br = (y & (side - 1)) == 0 && own > 0 ? own - 1 : own; br <= own; ++br)
            for (int c = 0; c < columns_; ++c) {
                const size_t i = static_cast<size_t>(br * columns_ + c);
                const uint32_t colour = p[c << kShift];
                if (y == br << kShift) colours_[i] = colour;  // the block's first row
                any[i] |= rowAny[static_cast<size_t>(c)];
                all[i] &= rowAll[static_cast<size_t>(c)];
                same[i] &= rowSame[static_cast<size_t>(c)] && colour == colours_[i];
            }
    }
    if (abgr)
        for (uint32_t& c : colours_)
            c = (c & 0xFF00FF00u) | ((c >> 16) & 0xFFu) | ((c & 0xFFu) << 16);
    kinds_.resize(blocks);
    for (size_t i = 0; i < blocks; ++i) {
        uint8_t kind = kMixed;
        if (any[i] == 0) kind = kClear;
        if (any[i] != 0 && all[i] == 0xFF) kind |= kSolid;
        if (any[i] != 0 && same[i]) kind |= kUniform;
        kinds_[i] = kind;
    }

    // Blocks to the nearest block that is not as this one is (clear, or uniform in the same
    // colour), along either axis (8 neighbours, a pass each way), then in texels: d blocks
    // away, every texel within 8 (d - 1) is as here too. Blocks of neither kind have none.
    constexpr int kFar = 32;
    std::vector<uint8_t> d(kinds_.size());
    for (size_t i = 0; i < d.size(); ++i) d[i] = kinds_[i] & (kClear | kUniform) ? kFar : 0;
    auto alike = [&](size_t i, size_t j) {
        return kinds_[i] == kinds_[j] && (kinds_[i] == kClear || colours_[i] == colours_[j]);
    };
    auto relax = [&](int r, int c, int dr, int dc) {
        const int nr = r + dr, nc = c + dc;
        if (nr < 0 || nr >= rows || nc < 0 || nc >= columns_) return;
        const size_t i = static_cast<size_t>(r * columns_ + c);
        const size_t n = static_cast<size_t>(nr * columns_ + nc);
        if (d[i] == 0) return;
        d[i] = std::min<uint8_t>(d[i], alike(i, n) ? d[n] + 1 : 1);
    };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns_; ++c)
            relax(r, c, -1, -1), relax(r, c, -1, 0), relax(r, c, -1, 1), relax(r, c, 0, -1);
    for (int r = rows - 1; r >= 0; --r)
        for (int c = columns_ - 1; c >= 0; --c)
            relax(r, c, 1, 1), relax(r, c, 1, 0), relax(r, c, 1, -1), relax(r, c, 0, 1);
    reach_.resize(d.size());
    for (size_t i = 0; i < d.size(); ++i)
        reach_[i] = static_cast<uint8_t>(d[i] > 0 ? (std::min<int>(d[i], kFar) - 1) << kShift : 0);
}

void BlitTurned(const PixelImage& source, const PixelImage& target, const TurnedDraw& draw,
                const TexelBlocks* blocks) {
    if (!source.pixels || !target.pixels || source.width <= 0 || source.height <= 0) return;
    const double det = static_cast<double>(draw.xEdge.x) * draw.yEdge.y -
                       static_cast<double>(draw.xEdge.y) * draw.yEdge.x;
    if (std::fabs(det) < 1e-6) return;  // a sliver: nothing covers a pixel centre
    // The image the edges span: the source, or the whole of which it is a part.
    const double sw = draw.imageWidth > 0 ? draw.imageWidth : source.width;
    const double sh = draw.imageHeight > 0 ? draw.imageHeight : source.height;
    // Image pixel coordinates as linear functions of target ones.
    const double sxdx = sw * draw.yEdge.y / det, sxdy = -sw * draw.yEdge.x / det;
    const double sydx = -sh * draw.xEdge.y / det, sydy = sh * draw.xEdge.x / det;
    const double ox = draw.origin.x, oy = draw.origin.y;

    // A sample reads the texels at s - 0.5 and the next: one whose texels lie wholly beyond
    // the part the source holds reads clear pixels, and is not drawn. Samples that may read
    // the part, in the image's pixels (16.16); where the part reaches the image's edge the
    // samples beyond are clamped onto it, as the whole image's are.
    constexpr int64_t kFar = int64_t{1} << 50;
    const int64_t partLo[2] = {draw.partX > 0 ? (int64_t{draw.partX} - 1) << 16 : -kFar,
                               draw.partY > 0 ? (int64_t{draw.partY} - 1) << 16 : -kFar};
    const int64_t partHi[2] = {
        draw.partX + source.width < sw ? (int64_t{draw.partX} + source.width) * 65536 - 1 : kFar,
        draw.partY + source.height < sh ? (int64_t{draw.partY} + source.height) * 65536 - 1 : kFar};

    // Rows the drawn part of the source can touch (a row more each way: rows it misses draw
    // nothing).
    const double u0 = std::max<double>(draw.srcX0, draw.partX - 1);
    const double u1 = std::min<double>(draw.srcX1, draw.partX + source.width + 1);
    const double v0 = std::max<double>(draw.srcY0, draw.partY - 1);
    const double v1 = std::min<double>(draw.srcY1, draw.partY + source.height + 1);
    if (u0 >= u1 || v0 >= v1) return;
    double minY = 1e30, maxY = -1e30;
    for (const double u : {u0, u1})
        for (const double v : {v0, v1}) {
            const double y = oy + draw.xEdge.y * (u / sw) + draw.yEdge.y * (v / sh);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    const int y0 = static_cast<int>(std::max(0.0, std::floor(minY) - 1));
    const int y1 = static_cast<int>(std::min<double>(target.height, std::ceil(maxY) + 1));

    const double lo[2] = {draw.srcX0, draw.srcY0}, hi[2] = {draw.srcX1, draw.srcY1};
    const double step[2] = {sxdx, sydx};
    const bool copy = !draw.blend && draw.a == 255;
    const bool tinted = draw.r != 255 || draw.g != 255 || draw.b != 255;
    const Mode mode = tinted          ? Mode::kTinted
                      : copy          ? Mode::kCopy
                      : draw.a == 255 ? Mode::kPlain
                                      : Mode::kFaded;
    Row row{source,      blocks && blocks->Fits(source) ? blocks : nullptr,
            nullptr,     draw.r,
            draw.g,      draw.b,
            draw.a + 1u,  // (x * (a + 1)) >> 8 is x * a / 255, near enough
            copy,        0};
    constexpr double kOne = 65536.0;
    const int32_t dsx = static_cast<int32_t>(std::lround(sxdx * kOne));
    const int32_t dsy = static_cast<int32_t>(std::lround(sydx * kOne));
    const uint64_t longer = static_cast<uint64_t>(std::max(std::abs(dsx), std::abs(dsy)));
    row.perTexel = longer > 0 ? (uint64_t{1} << 32) / longer : uint64_t{1} << 32;

    for (int y = y0; y < y1; ++y) {
        const double dy = y + 0.5 - oy;
        // At the centre of pixel x: s = start + x * step (start is at x = 0's centre).
        const double start[2] = {(0.5 - ox) * sxdx + dy * sxdy, (0.5 - ox) * sydx + dy * sydy};
        double xlo = 0, xhi = target.width - 1;
        for (int k = 0; k < 2; ++k) {
            if (std::fabs(step[k]) < 1e-12) {
                if (start[k] < lo[k] || start[k] > hi[k]) xlo = 1, xhi = 0;
                continue;
            }
            double a = (lo[k] - start[k]) / step[k], b = (hi[k] - start[k]) / step[k];
            if (a > b) std::swap(a, b);
            xlo = std::max(xlo, a);
            xhi = std::min(xhi, b);
        }
        if (xlo > xhi) continue;
        const int xa = static_cast<int>(std::ceil(xlo - 1e-9));
        const int xb = static_cast<int>(std::floor(xhi + 1e-9));
        if (xa > xb) continue;
        // Texel centres sit at half pixels: sample at s - 0.5, in 16.16 fixed point, in the
        // image's pixels, stepped from the row's first covered pixel as the whole image is.
        const int64_t ix = std::llround((start[0] + xa * sxdx - 0.5) * kOne);
        const int64_t iy = std::llround((start[1] + xa * sydx - 0.5) * kOne);
        // Narrowed to the samples that may read the part, then moved onto it (whole texels:
        // the same weights, the same texels).
        const int n = xb - xa + 1;
        const Steps inX = StepsWithin(ix, dsx, partLo[0], partHi[0], n);
        const Steps inY = StepsWithin(iy, dsy, partLo[1], partHi[1], n);
        const int k0 = std::max(inX.first, inY.first), k1 = std::min(inX.stop, inY.stop);
        if (k0 >= k1) continue;
        const int32_t sx =
            static_cast<int32_t>(ix + int64_t{k0} * dsx - (int64_t{draw.partX} << 16));
        const int32_t sy =
            static_cast<int32_t>(iy + int64_t{k0} * dsy - (int64_t{draw.partY} << 16));
        const int first = xa + k0, last = xa + k1 - 1;
        row.out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
        switch (mode) {
            case Mode::kCopy:
                DrawRow<Mode::kCopy>(row, first, last, sx, sy, dsx, dsy);
                break;
            case Mode::kPlain:
                DrawRow<Mode::kPlain>(row, first, last, sx, sy, dsx, dsy);
                break;
            case Mode::kFaded:
                DrawRow<Mode::kFaded>(row, first, last, sx, sy, dsx, dsy);
                break;
            case Mode::kTinted:
                DrawRow<Mode::kTinted>(row, first, last, sx, sy, dsx, dsy);
                break;
        }
    }
}

}  // namespace carspa
