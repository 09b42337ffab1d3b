#include "platform/SpanBlit.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "platform/PixelLanes.hpp"

namespace carspa {

namespace {

constexpr uint32_t kLanes = 0x00FF00FFu;
constexpr uint32_t kOpaque = 0xFF000000u;
// Opaque stretches shorter than this are blended pixel by pixel (a short copy costs more).
constexpr int kMinOpaqueRun = 8;

// x / 255 rounded down in both 16-bit lanes at once, each lane at most 255 * 255.
inline uint32_t Div255Lanes(uint32_t x) {
    return ((x + 0x00010001u + ((x >> 8) & kLanes)) >> 8) & kLanes;
}

// SDL's per-pixel alpha blend of 32-bit pixels without colour or alpha modulation: clear
// pixels leave the target, opaque ones replace it, the rest are s * a / 256 + d * (255 - a) /
// 256 per channel, each rounded down.
struct PlainBlend {
    uint32_t operator()(uint32_t s, uint32_t d) const {
        const uint32_t a = s >> 24;
        if (a == 0) return d;
        if (a == 255) return s;
        const uint32_t na = 255 - a;
        const uint32_t rb =
            ((((s & kLanes) * a) >> 8) & kLanes) + ((((d & kLanes) * na) >> 8) & kLanes);
        const uint32_t g =
            ((((s & 0xFF00u) * a) >> 8) & 0xFF00u) + ((((d & 0xFF00u) * na) >> 8) & 0xFF00u);
        return kOpaque | rb | g;
    }
};

// PlainBlend on in[0, n) over out[0, n), four pixels at a time where it can.
void PlainBlendRow(const uint32_t* in, uint32_t* out, int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        U32x4 s, d;
        std::memcpy(&s, in + i, 16);
        std::memcpy(&d, out + i, 16);
        const U32x4 a = s >> 24;
        const U16x8 as = Both(a), na = 255 - as;
        const U16x8 rb = ((Halves(s & kLanes) * as) >> 8) + ((Halves(d & kLanes) * na) >> 8);
        const U16x8 g =
            ((Halves((s >> 8) & 0xFFu) * as) >> 8) + ((Halves((d >> 8) & 0xFFu) * na) >> 8);
        const U32x4 blended =
            reinterpret_cast<U32x4>(rb) | (reinterpret_cast<U32x4>(g) << 8) | kOpaque;
        const U32x4 clear = reinterpret_cast<U32x4>(a == 0u);
        const U32x4 full = reinterpret_cast<U32x4>(a == 255u);
        const U32x4 result = (clear & d) | (full & s) | (~(clear | full) & blended);
        std::memcpy(out + i, &result, 16);
    }
    for (; i < n; ++i) out[i] = PlainBlend{}(in[i], out[i]);
}

// SDL's blend with modulation: the colour times the tint and the alpha times the fade (each
// / 255 rounded down), the colour premultiplied, then colour + (255 - alpha) * target / 255.
struct ModulatedBlend {
    uint32_t mr, mg, mb, ma;
    bool colour;
    uint32_t operator()(uint32_t s, uint32_t d) const {
        uint32_t a = s >> 24;
        if (ma != 255) a = Div255Lanes(a * ma);
        if (a == 0) return d;
        uint32_t rb = s & kLanes, g = (s >> 8) & 0xFFu;
        if (colour) {
            rb = Div255Lanes(((s & 0xFF0000u) * mr) | ((s & 0xFFu) * mb));
            g = Div255Lanes(g * mg);
        }
        if (a == 255) return kOpaque | rb | (g << 8);
        rb = Div255Lanes(rb * a) + Div255Lanes((d & kLanes) * (255 - a));
        g = Div255Lanes(g * a) + Div255Lanes(((d >> 8) & 0xFFu) * (255 - a));
        return kOpaque | rb | (g << 8);
    }
};

// ModulatedBlend on in[0, n) over out[0, n), four pixels at a time where it can (the same
// arithmetic in the halves of each lane).
void ModulatedBlendRow(const ModulatedBlend& op, const uint32_t* in, uint32_t* out, int n) {
    const U16x8 mrb = Halves(U32x4{} + (op.mr << 16 | op.mb));
    const U16x8 mg = Halves(U32x4{} + op.mg);
    const U16x8 ma = Halves(U32x4{} + op.ma);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        U32x4 s, d;
        std::memcpy(&s, in + i, 16);
        std::memcpy(&d, out + i, 16);
        U32x4 a = s >> 24;
        if (op.ma != 255) a = reinterpret_cast<U32x4>(Div255(Halves(a) * ma));
        U16x8 rb = Halves(s & kLanes), g = Halves((s >> 8) & 0xFFu);
        if (op.colour) rb = Div255(rb * mrb), g = Div255(g * mg);
        const U16x8 sa = Both(a), na = 255 - sa;
        const U16x8 brb = Div255(rb * sa) + Div255(Halves(d & kLanes) * na);
        const U16x8 bg = Div255(g * sa) + Div255(Halves((d >> 8) & 0xFFu) * na);
        const U32x4 opaque =
            kOpaque | reinterpret_cast<U32x4>(rb) | (reinterpret_cast<U32x4>(g) << 8);
        const U32x4 blended =
            kOpaque | reinterpret_cast<U32x4>(brb) | (reinterpret_cast<U32x4>(bg) << 8);
        const U32x4 full = reinterpret_cast<U32x4>(a == 255u);
        const U32x4 none = reinterpret_cast<U32x4>(a == 0u);
        const U32x4 result = (full & opaque) | (none & d) | (~(full | none) & blended);
        std::memcpy(out + i, &result, 16);
    }
    for (; i < n; ++i) out[i] = op(in[i], out[i]);
}

// An opaque copy, tinted or not.
struct Copy {
    uint32_t mr, mg, mb;
    bool colour;
    uint32_t operator()(uint32_t s, uint32_t) const {
        if (!colour) return s | kOpaque;
        const uint32_t rb = Div255Lanes(((s & 0xFF0000u) * mr) | ((s & 0xFFu) * mb));
        const uint32_t g = Div255Lanes(((s >> 8) & 0xFFu) * mg);
        return kOpaque | rb | (g << 8);
    }
};

// Calls `fn(op)` with the pixel operation `draw` asks for. SDL blends a nearest-pixel stretch
// in the same pass, always with the modulated formula (`exact`).
template <typename Fn>
void WithOp(const UprightDraw& draw, Fn&& fn, bool exact = false) {
    const bool colour = draw.r != 255 || draw.g != 255 || draw.b != 255;
    if (!draw.blend && draw.a == 255)
        fn(Copy{draw.r, draw.g, draw.b, colour});
    else if (!colour && draw.a == 255 && !exact)
        fn(PlainBlend{});
    else
        fn(ModulatedBlend{draw.r, draw.g, draw.b, draw.a, colour});
}

// SDL's bilinear stretch, one axis: where destination pixel `i` of `dst` samples a source of
// `src` pixels, as the first of its two taps and the second's weight out of 128. Fixed point
// as SDL computes it, so the stretch comes out the same pixel for pixel.
struct StretchAxis {
    int64_t start = 0;
    int step = 0;
    int src = 0;
    StretchAxis(int srcPixels, int dstPixels) : src(srcPixels) {
        step = static_cast<int>((static_cast<int64_t>(srcPixels) << 16) / dstPixels);
        start = ((static_cast<int64_t>(step) * 0x8000 + 0x8000) >> 16) - 0x8000;
    }
    // Tap and weight; `single` when the sample is one source pixel (before the first centre,
    // past the last).
    void At(int i, int& tap, int& weight, bool& single) const {
        const int64_t fp = start + static_cast<int64_t>(i) * step;
        single = false;
        if (fp < 0) {
            tap = 0, weight = 0, single = true;
            return;
        }
        tap = static_cast<int>(fp >> 16);
        weight = static_cast<int>((fp >> 9) & 127);
        if (tap > src - 2) tap = src - 1, weight = 0, single = true;
    }
};

// The end of the run of indices from `from` (before `to`) for which `inside` holds, when it
// holds for a prefix of them only.
template <typename Pred>
size_t PrefixEnd(size_t from, size_t to, Pred&& inside) {
    while (from < to) {
        const size_t mid = from + (to - from) / 2;
        if (inside(mid))
            from = mid + 1;
        else
            to = mid;
    }
    return from;
}

// `op` on in[0, n) over out[0, n), a row at a time where it can.
template <typename Op>
void OpRow(const Op& op, const uint32_t* in, uint32_t* out, int n) {
    if constexpr (std::is_same_v<Op, PlainBlend>) {
        PlainBlendRow(in, out, n);
    } else if constexpr (std::is_same_v<Op, ModulatedBlend>) {
        ModulatedBlendRow(op, in, out, n);
    } else {
        for (int i = 0; i < n; ++i) out[i] = op(in[i], out[i]);
    }
}

// `op` with source colour `c` over out[0, n); `scratch` holds n pixels.
template <typename Op>
void FillRow(const Op& op, uint32_t c, uint32_t* scratch, uint32_t* out, int n) {
    const uint32_t a = c >> 24;
    if constexpr (std::is_same_v<Op, Copy>) {
        std::fill(out, out + n, op(c, 0));
        return;
    } else if constexpr (std::is_same_v<Op, PlainBlend>) {
        if (a == 0) return;
        if (a == 255) return std::fill(out, out + n, c);
    } else {
        if (a == 0) return;
        if (a == 255 && op.ma == 255) return std::fill(out, out + n, op(c, 0));
    }
    std::fill(scratch, scratch + n, c);
    OpRow(op, scratch, out, n);
}

// Calls `fn(x0, x1)` for each range of target row `y` within [vx0, vx1) that `draw` may cover.
template <typename Fn>
void ForSpans(const UprightDraw& draw, int y, int vx0, int vx1, Fn&& fn) {
    if (!draw.mask) return fn(vx0, vx1);
    const RowMask& m = *draw.mask;
    if (y < m.y0 || y >= m.y0 + m.rows) return;
    const int* s = m.spans.data() + static_cast<size_t>(y - m.y0) * RowMask::kSpans * 2;
    for (int k = 0; k < RowMask::kSpans; ++k) {
        const int a = std::max(vx0, s[2 * k]), b = std::min(vx1, s[2 * k + 1]);
        if (a < b) fn(a, b);
    }
}

}  // namespace

void RowMask::Cover(const Vec2* points, const int* indices, int indexCount, int height) {
    float top = 1e30f, bottom = -1e30f;
    for (int i = 0; i < indexCount; ++i) {
        top = std::min(top, points[indices[i]].y);
        bottom = std::max(bottom, points[indices[i]].y);
    }
    y0 = std::max(0, static_cast<int>(std::floor(top)));
    rows = std::max(0, std::min(height, static_cast<int>(std::ceil(bottom))) - y0);
    spans.assign(static_cast<size_t>(rows) * kSpans * 2, 0);
    for (int row = 0; row < rows; ++row) {
        const float yc = static_cast<float>(y0 + row) + 0.5f;
        // Each triangle's pixels on this row, then merged.
        std::array<std::array<int, 2>, 16> found;
        int n = 0;
        for (int t = 0; t + 2 < indexCount && n < 16; t += 3) {
            float lo = 1e30f, hi = -1e30f;
            for (int e = 0; e < 3; ++e) {
                const Vec2 a = points[indices[t + e]], b = points[indices[t + (e + 1) % 3]];
                if ((a.y <= yc) == (b.y <= yc)) continue;  // the edge does not cross the row
                const float x = a.x + (b.x - a.x) * (yc - a.y) / (b.y - a.y);
                lo = std::min(lo, x), hi = std::max(hi, x);
            }
            // Pixel centres x + 0.5 in [lo, hi).
            const int x0 = static_cast<int>(std::ceil(lo - 0.5f));
            const int x1 = static_cast<int>(std::ceil(hi - 0.5f));
            if (lo <= hi && x0 < x1) found[n][0] = x0, found[n][1] = x1, ++n;
        }
        std::sort(found.begin(), found.begin() + n,
                  [](const auto& a, const auto& b) { return a[0] < b[0]; });
        int* out = spans.data() + static_cast<size_t>(row) * kSpans * 2;
        int k = -1;
        for (int i = 0; i < n; ++i) {
            if (k >= 0 && (found[i][0] <= out[2 * k + 1] || k == kSpans - 1)) {
                out[2 * k + 1] = std::max(out[2 * k + 1], found[i][1]);
                continue;
            }
            ++k;
            out[2 * k] = found[i][0], out[2 * k + 1] = found[i][1];
        }
    }
}

void SpanRuns::MeasureRow(const uint32_t* row, int x0, int x1, std::vector<Run>& out) {
    int x = x0;
    while (x < x1) {
        while (x < x1 && (row[x] >> 24) == 0) ++x;
        if (x == x1) break;
        // A stretch of pixels that are not clear: opaque runs long enough to copy, the rest
        // partly transparent.
        const int begin = x;
        while (x < x1 && (row[x] >> 24) != 0) ++x;
        int partial = begin;
        for (int i = begin; i < x;) {
            if ((row[i] >> 24) != 255) {
                ++i;
                continue;
            }
            int j = i;
            while (j < x && (row[j] >> 24) == 255) ++j;
            if (j - i >= kMinOpaqueRun) {
                if (i > partial)
                    out.push_back({static_cast<uint16_t>(partial),
                                   static_cast<uint16_t>(i - partial), false});
                out.push_back({static_cast<uint16_t>(i), static_cast<uint16_t>(j - i), true});
                partial = j;
            }
            i = j;
        }
        if (x > partial)
            out.push_back(
                {static_cast<uint16_t>(partial), static_cast<uint16_t>(x - partial), false});
    }
}

SpanRuns::SpanRuns(const PixelImage& image) {
    rows_.reserve(static_cast<size_t>(image.height) + 1);
    rows_.push_back(0);
    for (int y = 0; y < image.height; ++y) {
        MeasureRow(image.pixels + static_cast<std::ptrdiff_t>(y) * image.pitch, 0, image.width,
                   runs_);
        rows_.push_back(static_cast<uint32_t>(runs_.size()));
    }
    runs_.shrink_to_fit();
}

void SpanRuns::Update(const PixelImage& image, int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, image.width), y1 = std::min(y1, Height());
    if (x0 >= x1 || y0 >= y1) return;
    // Each stretch that is not clear is measured on its own, so only the stretches the change
    // reaches into (or touches: it may join them) are measured again; the pixels beside them
    // are clear and did not change.
    changed_.clear();
    changedRows_.clear();
    for (int y = y0; y < y1; ++y) {
        const Run* begin = RowBegin(y);
        const Run* end = RowEnd(y);
        int from = x0, to = x1;
        for (const Run* r = begin; r != end;) {
            const Run* last = r;  // the stretch of runs that follow each other from r
            while (last + 1 != end && last[1].x == last->x + last->length) ++last;
            const int a = r->x, b = last->x + last->length;
            if (a <= x1 && b >= x0) from = std::min(from, a), to = std::max(to, b);
            r = last + 1;
        }
        const Run* r = begin;
        for (; r != end && r->x + r->length <= from; ++r) changed_.push_back(*r);
        MeasureRow(image.pixels + static_cast<std::ptrdiff_t>(y) * image.pitch, from, to, changed_);
        for (; r != end; ++r)
            if (r->x >= to) changed_.push_back(*r);
        changedRows_.push_back(static_cast<uint32_t>(changed_.size()));
    }
    // The rows' new runs take their old ones' place; the runs after them move along.
    const uint32_t first = rows_[static_cast<size_t>(y0)];
    const uint32_t old = rows_[static_cast<size_t>(y1)] - first;
    const uint32_t now = static_cast<uint32_t>(changed_.size());
    const auto at = runs_.begin() + first;
    if (now > old)
        runs_.insert(at + old, now - old, Run{});
    else if (now < old)
        runs_.erase(at + now, at + old);
    std::copy(changed_.begin(), changed_.end(), runs_.begin() + first);
    for (int y = y0; y < y1; ++y)
        rows_[static_cast<size_t>(y) + 1] = first + changedRows_[static_cast<size_t>(y - y0)];
    for (size_t i = static_cast<size_t>(y1) + 1; i < rows_.size(); ++i) rows_[i] += now - old;
}

int SpanRuns::RowFirst(int y) const {
    return RowBegin(y) == RowEnd(y) ? 0 : RowBegin(y)->x;
}

int SpanRuns::RowStop(int y) const {
    if (RowBegin(y) == RowEnd(y)) return 0;
    const Run& last = *(RowEnd(y) - 1);
    return last.x + last.length;
}

ArtRect SpanRuns::SolidAroundCentre() const {
    if (Height() <= 0) return {};
    const int mid = Height() / 2;
    // Row `y` is opaque over [a, b).
    auto solid = [&](int y, int a, int b) {
        for (const Run* r = RowBegin(y); r != RowEnd(y); ++r)
            if (r->opaque && r->x <= a && r->x + r->length >= b) return true;
        return false;
    };
    // The middle row's longest opaque run, and the rows above and below opaque across it.
    int a = 0, b = 0;
    for (const Run* r = RowBegin(mid); r != RowEnd(mid); ++r)
        if (r->opaque && r->length > b - a) a = r->x, b = r->x + r->length;
    if (a >= b) return {};
    int top = mid, bottom = mid + 1;
    while (top > 0 && solid(top - 1, a, b)) --top;
    while (bottom < Height() && solid(bottom, a, b)) ++bottom;
    return {a, top, b - a, bottom - top};
}

ArtShape MeasureShape(const PixelImage& image, int margin) {
    ArtShape shape;
    int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
    uint32_t all = kOpaque;
    for (int y = 0; y < image.height; ++y) {
        const uint32_t* row = image.pixels + static_cast<std::ptrdiff_t>(y) * image.pitch;
        int first = 0;
        while (first < image.width && (row[first] >> 24) == 0) ++first;
        for (int x = 0; x < image.width; ++x) all &= row[x];
        if (first == image.width) continue;
        int last = image.width - 1;
        while ((row[last] >> 24) == 0) --last;
        x0 = std::min(x0, first), x1 = std::max(x1, last);
        y0 = std::min(y0, y), y1 = y;
    }
    shape.opaque = (all & kOpaque) == kOpaque && image.width > 0 && image.height > 0;
    if (x1 < 0) return shape;
    shape.x = std::max(0, x0 - margin);
    shape.y = std::max(0, y0 - margin);
    shape.w = std::min(image.width, x1 + 1 + margin) - shape.x;
    shape.h = std::min(image.height, y1 + 1 + margin) - shape.y;
    return shape;
}

MeasuredArt MeasureArt(const PixelImage& whole, bool runs, bool blocks, bool abgr) {
    MeasuredArt m;
    m.shape = MeasureShape(whole, 1);
    m.kept =
        m.shape.w > 0 ? ArtRect{m.shape.x, m.shape.y, m.shape.w, m.shape.h} : ArtRect{0, 0, 1, 1};
    const PixelImage part{
        whole.pixels + static_cast<std::ptrdiff_t>(m.kept.y) * whole.pitch + m.kept.x, m.kept.w,
        m.kept.h, whole.pitch};
    // Runs count pixels in 16 bits (rasters are at most 4096 px; a PNG could be wider).
    if (runs && part.width <= UINT16_MAX) m.runs = std::make_shared<const SpanRuns>(part);
    if (blocks) m.blocks = std::make_shared<TexelBlocks>(part, abgr);
    return m;
}

void SpanBlitter::Copy(const TrimmedImage& source, const PixelImage& target,
                       const UprightDraw& draw) {
    const PixelImage& img = source.image;
    if (!img.pixels || !target.pixels || img.width <= 0 || img.height <= 0) return;
    if (draw.srcW <= 0 || draw.srcH <= 0 || draw.dstW <= 0 || draw.dstH <= 0) return;
    if (draw.srcW != draw.dstW || draw.srcH != draw.dstH)
        return draw.nearest ? StretchNearest(source, target, draw) : Stretch(source, target, draw);
    // 1:1: texture column t lands on target column base + t (base - t when mirrored).
    const int vx0 = std::max(0, draw.dstX), vx1 = std::min(target.width, draw.dstX + draw.dstW);
    const int vy0 = std::max(0, draw.dstY), vy1 = std::min(target.height, draw.dstY + draw.dstH);
    if (vx0 >= vx1 || vy0 >= vy1) return;
    const int base = draw.flipX ? draw.dstX + draw.srcW - 1 - (source.x - draw.srcX)
                                : draw.dstX + (source.x - draw.srcX);
    const bool memcpyOk =
        !draw.flipX && draw.r == 255 && draw.g == 255 && draw.b == 255 && draw.a == 255;
    WithOp(draw, [&](auto op) {
        for (int y = vy0; y < vy1; ++y) {
            const int row = y - draw.dstY;
            const int ty =
                (draw.flipY ? draw.srcY + draw.srcH - 1 - row : draw.srcY + row) - source.y;
            if (ty < 0 || ty >= img.height) continue;
            const uint32_t* in = img.pixels + static_cast<std::ptrdiff_t>(ty) * img.pitch;
            uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
            ForSpans(draw, y, vx0, vx1, [&](int xa, int xb) {
                // The texture columns these target columns show.
                const int tx0 = std::max(0, draw.flipX ? base - xb + 1 : xa - base);
                const int tx1 = std::min(img.width, draw.flipX ? base - xa + 1 : xb - base);
                if (tx0 >= tx1) return;
                auto span = [&](int a, int b, bool opaque) {
                    a = std::max(a, tx0), b = std::min(b, tx1);
                    if (a >= b) return;
                    if (opaque && memcpyOk) {
                        std::memcpy(out + base + a, in + a, static_cast<size_t>(b - a) * 4);
                    } else if (draw.flipX) {
                        for (int t = a; t < b; ++t) out[base - t] = op(in[t], out[base - t]);
                    } else {
                        OpRow(op, in + a, out + base + a, b - a);
                    }
                };
                if (!source.runs) return span(tx0, tx1, false);
                for (const SpanRuns::Run* r = source.runs->RowBegin(ty);
                     r != source.runs->RowEnd(ty); ++r)
                    span(r->x, r->x + r->length, r->opaque);
            });
        }
    });
}

// SDL stretches the drawn part into a scratch surface of the destination's size (bilinear, in
// straight alpha) and blends that; here each row's samples are made as SDL would make them and
// blended at once, over the columns whose taps are not all clear. SDL's sample is
// ((top * fy1 + bottom * fy0) * fx0 + (same one column on) * fx1) >> 14 per channel, with no
// rounding between the two steps, so each row first blends the two source rows once per
// source column, and each destination pixel then needs only its two columns of that. Both
// steps fit 16-bit lanes: the rows' blend is at most 255 * 128, and with it split as
// 128 * high + low (low < 128), the sample is (high * fx0 + high' * fx1 + (low * fx0 +
// low' * fx1) / 128) / 128, each division rounded down: the same as the 32-bit sum >> 14.
// So two pixels are sampled at a time, eight channels of 16 bits, and blended four at a time.
// Most of a UI piece's pixels need no sampling at all: its art is flat colour, and where a run
// of texture columns is one colour in both rows, a pixel whose taps all lie in it is exactly
// that colour, so those pixels are filled with it (or left alone, clear).
void SpanBlitter::Stretch(const TrimmedImage& source, const PixelImage& target,
                          const UprightDraw& draw) {
    const PixelImage& img = source.image;
    const int vx0 = std::max(0, draw.dstX), vx1 = std::min(target.width, draw.dstX + draw.dstW);
    const int vy0 = std::max(0, draw.dstY), vy1 = std::min(target.height, draw.dstY + draw.dstH);
    if (vx0 >= vx1 || vy0 >= vy1) return;
    const StretchAxis across(draw.srcW, draw.dstW), down(draw.srcH, draw.dstH);
    // Columns first: the texture column of the left tap (it may lie outside the texture: clear)
    // and the right tap's weight in all four channels; a single tap has weight 0.
    const size_t n = static_cast<size_t>(vx1 - vx0);
    taps_.resize(n);
    weights_.resize(n + 1);  // one more, read (not used) beside the last column's
    for (int x = vx0; x < vx1; ++x) {
        const int i = draw.flipX ? draw.dstX + draw.dstW - 1 - x : x - draw.dstX;
        int tap = 0, weight = 0;
        bool single = false;
        across.At(i, tap, weight, single);
        taps_[static_cast<size_t>(x - vx0)] = draw.srcX + tap - source.x;
        weights_[static_cast<size_t>(x - vx0)] =
            static_cast<uint64_t>(weight) * 0x0001000100010001ull;
    }
    const int w = img.width;
    // Per texture column t at index t + 1 (columns -1 and w, outside, stay clear): the two
    // rows blended, four 16-bit channels.
    if (rowBlend_.size() < 4 * (static_cast<size_t>(w) + 2))
        rowBlend_.resize(4 * (static_cast<size_t>(w) + 2));
    std::fill_n(rowBlend_.begin(), 4, 0);
    std::fill_n(rowBlend_.begin() + 4 * (w + 1), 4, 0);
    if (clearRow_.size() < static_cast<size_t>(w)) clearRow_.assign(static_cast<size_t>(w), 0);
    if (samples_.size() < n) samples_.resize(n);
    // Per texture column t (at t + 1, from -1 to w): where the destination columns whose left
    // tap lies before t end (mirrored: those at t or after), so the columns sampling a run of
    // texture columns are found at once.
    columnStart_.resize(static_cast<size_t>(w) + 2);
    {
        size_t k = draw.flipX ? n : 0;
        for (int t = -1; t <= w; ++t) {
            if (draw.flipX)
                while (k > 0 && taps_[k - 1] < t) --k;
            else
                while (k < n && taps_[k] < t) ++k;
            columnStart_[static_cast<size_t>(t + 1)] = static_cast<int>(k);
        }
    }
    WithOp(draw, [&](auto op) {
        for (int y = vy0; y < vy1; ++y) {
            const int i = draw.flipY ? draw.dstY + draw.dstH - 1 - y : y - draw.dstY;
            int tap = 0, weightY = 0;
            bool single = false;
            down.At(i, tap, weightY, single);
            const int t0 = draw.srcY + tap - source.y, t1 = single ? t0 : t0 + 1;
            auto rowAt = [&](int t) {
                return t >= 0 && t < img.height
                           ? img.pixels + static_cast<std::ptrdiff_t>(t) * img.pitch
                           : nullptr;
            };
            const uint32_t* row0 = rowAt(t0);
            const uint32_t* row1 = rowAt(t1);
            if (!row0 && !row1) continue;
            // Texture columns that are not clear in either row.
            int lo = w, hi = 0;
            if (source.runs) {
                for (int t : {t0, t1})
                    if (t >= 0 && t < img.height &&
                        source.runs->RowBegin(t) != source.runs->RowEnd(t)) {
                        lo = std::min(lo, source.runs->RowFirst(t));
                        hi = std::max(hi, source.runs->RowStop(t));
                    }
            } else {
                lo = 0, hi = w;
            }
            if (lo >= hi) continue;
            // The destination columns with a tap in [lo, hi): the taps move one way across
            // the row, so those before them have every tap before lo (past hi, mirrored) and
            // those after them every tap at hi or later (before lo). Each tap of theirs lies
            // within a column of [lo, hi), inside what BlendRows makes below.
            auto beforeLo = [&](size_t k) { return taps_[k] + (weights_[k] ? 1 : 0) < lo; };
            auto fromHi = [&](size_t k) { return taps_[k] >= hi; };
            auto notBeforeLo = [&](size_t k) { return !beforeLo(k); };
            auto notFromHi = [&](size_t k) { return !fromHi(k); };
            size_t first = 0, stop = 0;
            if (draw.flipX) {
                first = PrefixEnd(0, n, fromHi);
                stop = PrefixEnd(first, n, notBeforeLo);
            } else {
                first = PrefixEnd(0, n, beforeLo);
                stop = PrefixEnd(first, n, notFromHi);
            }
            if (first >= stop) continue;
            const uint32_t* r0 = row0 ? row0 : clearRow_.data();
            const uint32_t* r1 = row1 ? row1 : clearRow_.data();
            const int c0 = std::max(0, lo - 1), c1 = std::min(w, hi + 1);
            FindFlat(r0, r1, c0, c1, w);
            // The rows' blend where a pixel is not flat: up to and including the first column
            // of each flat run, and from its last on.
            const uint32_t weight = static_cast<uint32_t>(weightY);
            int from = c0;
            for (const FlatRun& f : flat_) {
                BlendRows(r0, r1, from, std::min(c1, f.a + 1), weight);
                from = f.b;
            }
            BlendRows(r0, r1, from, c1, weight);
            uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
            const int xFirst = vx0 + static_cast<int>(first), xStop = vx0 + static_cast<int>(stop);
            ForSpans(draw, y, xFirst, xStop, [&](int xa, int xb) {
                int x = xa;
                auto sampled = [&](int to) {
                    if (to <= x) return;
                    SampleRow(static_cast<size_t>(x - vx0), to - x);
                    OpRow(op, samples_.data(), out + x, to - x);
                };
                // The pixels whose taps all lie in a flat run take its colour as it is.
                const size_t runs = flat_.size();
                for (size_t r = 0; r < runs; ++r) {
                    const FlatRun& f = flat_[draw.flipX ? runs - 1 - r : r];
                    const int ka = columnStart_[static_cast<size_t>(draw.flipX ? f.b : f.a) + 1];
                    const int kb = columnStart_[static_cast<size_t>(draw.flipX ? f.a : f.b) + 1];
                    const int fa = std::max(x, vx0 + ka);
                    const int fb = std::min(xb, vx0 + kb);
                    if (fa >= fb) continue;
                    sampled(fa);
                    FillRow(op, r0[f.a], samples_.data(), out + fa, fb - fa);
                    x = fb;
                }
                sampled(xb);
            });
        }
    });
}

// Runs of at least this many texture columns whose 2x2 blocks are all one colour are drawn as
// that colour: shorter ones cost more to find among the pixels than to sample.
constexpr int kMinFlatColumns = 8;

void SpanBlitter::FindFlat(const uint32_t* row0, const uint32_t* row1, int c0, int c1, int w) {
    flat_.clear();
    auto at = [w](const uint32_t* row, int t) { return t < w ? row[t] : 0u; };
    for (int t = c0; t < c1;) {
        const uint32_t c = row0[t];
        if (row1[t] != c || at(row0, t + 1) != c || at(row1, t + 1) != c) {
            ++t;
            continue;
        }
        // The block at b is one colour while column b + 1 is c in both rows.
        int b = t + 1;
        // Four columns at a time while they are inside the texture.
        const U32x4 cc = U32x4{} + c;
        for (; b + 4 < std::min(c1, w); b += 4) {
            U32x4 p, q;
            std::memcpy(&p, row0 + b + 1, 16);
            std::memcpy(&q, row1 + b + 1, 16);
            const U32x4 same = (p == cc) & (q == cc);
            if ((same[0] & same[1] & same[2] & same[3]) == 0) break;
        }
        while (b < c1 && at(row0, b + 1) == c && at(row1, b + 1) == c) ++b;
        if (b - t >= kMinFlatColumns) flat_.push_back({t, b});
        t = b + 1;
    }
}

void SpanBlitter::BlendRows(const uint32_t* row0, const uint32_t* row1, int c0, int c1,
                            uint32_t weight) {
    const uint16_t fy0 = static_cast<uint16_t>(weight), fy1 = static_cast<uint16_t>(128 - weight);
    uint16_t* blend = rowBlend_.data();
    int t = c0;
    for (; t + 2 <= c1; t += 2) {
        U8x8 a, b;
        std::memcpy(&a, row0 + t, 8);
        std::memcpy(&b, row1 + t, 8);
        const U16x8 mixed =
            __builtin_convertvector(a, U16x8) * fy1 + __builtin_convertvector(b, U16x8) * fy0;
        std::memcpy(blend + 4 * (t + 1), &mixed, 16);
    }
    for (; t < c1; ++t) {
        const uint32_t a = row0[t], b = row1[t];
        for (int c = 0; c < 4; ++c)
            blend[4 * (t + 1) + c] = static_cast<uint16_t>(((a >> (8 * c)) & 255u) * fy1 +
                                                           ((b >> (8 * c)) & 255u) * fy0);
    }
}

void SpanBlitter::SampleRow(size_t k, int count) {
    const uint16_t* blend = rowBlend_.data();
    uint32_t* out = samples_.data();
    // Pixels p and q (p + 1, or p again for the last one alone): the left taps' channels of
    // both, the right taps' of both, and the weights of p and p + 1.
    auto two = [&](size_t p, size_t q) {
        U16x8 u, v, f1;
        std::memcpy(&u, blend + 4 * (taps_[p] + 1), 16);
        std::memcpy(&v, blend + 4 * (taps_[q] + 1), 16);
        std::memcpy(&f1, weights_.data() + p, 16);
        const U16x8 left = __builtin_shufflevector(u, v, 0, 1, 2, 3, 8, 9, 10, 11);
        const U16x8 right = __builtin_shufflevector(u, v, 4, 5, 6, 7, 12, 13, 14, 15);
        const U16x8 f0 = 128 - f1;
        const U16x8 high = (left >> 7) * f0 + (right >> 7) * f1;
        const U16x8 low = (left & 127) * f0 + (right & 127) * f1;
        return __builtin_convertvector((high + (low >> 7)) >> 7, U8x8);
    };
    int i = 0;
    for (; i + 2 <= count; i += 2) {
        const U8x8 s = two(k + static_cast<size_t>(i), k + static_cast<size_t>(i) + 1);
        std::memcpy(out + i, &s, 8);
    }
    if (i < count) {
        const U8x8 s = two(k + static_cast<size_t>(i), k + static_cast<size_t>(i));
        std::memcpy(out + i, &s, 4);
    }
}

// SDL's nearest-pixel stretch: pixel i of n takes source pixel (step / 2 + i * step) >> 16,
// step = (source << 16) / n. Flipped, SDL stretches into a scratch surface, mirrors that and
// blends it as a 1:1 copy. With runs, each row draws only the target columns that take its
// runs' pixels (a paint mask is mostly clear).
void SpanBlitter::StretchNearest(const TrimmedImage& source, const PixelImage& target,
                                 const UprightDraw& draw) {
    const PixelImage& img = source.image;
    const int vx0 = std::max(0, draw.dstX), vx1 = std::min(target.width, draw.dstX + draw.dstW);
    const int vy0 = std::max(0, draw.dstY), vy1 = std::min(target.height, draw.dstY + draw.dstH);
    if (vx0 >= vx1 || vy0 >= vy1) return;
    const uint32_t stepX =
        (static_cast<uint32_t>(draw.srcW) << 16) / static_cast<uint32_t>(draw.dstW);
    const uint32_t stepY =
        (static_cast<uint32_t>(draw.srcH) << 16) / static_cast<uint32_t>(draw.dstH);
    columns_.resize(static_cast<size_t>(vx1 - vx0));
    for (int x = vx0; x < vx1; ++x) {
        const uint32_t i =
            static_cast<uint32_t>(draw.flipX ? draw.dstX + draw.dstW - 1 - x : x - draw.dstX);
        const int t = draw.srcX + static_cast<int>((stepX / 2 + i * stepX) >> 16) - source.x;
        columns_[static_cast<size_t>(x - vx0)] =
            t >= 0 && t < img.width ? static_cast<uint32_t>(t) : UINT32_MAX;
    }
    // With runs: for each texture column t, the first drawn pixel i (unflipped, 0..dstW)
    // taking column t or one after it (the columns taken grow with i).
    if (source.runs) {
        firsts_.resize(static_cast<size_t>(img.width) + 1);
        int t = 0;
        for (int i = 0; i < draw.dstW && t <= img.width; ++i) {
            const int c = draw.srcX +
                          static_cast<int>((stepX / 2 + static_cast<uint32_t>(i) * stepX) >> 16) -
                          source.x;
            for (; t <= img.width && t <= c; ++t) firsts_[static_cast<size_t>(t)] = i;
        }
        for (; t <= img.width; ++t) firsts_[static_cast<size_t>(t)] = draw.dstW;
    }
    const bool blends = draw.blend || draw.a != 255;
    WithOp(
        draw,
        [&](auto op) {
            for (int y = vy0; y < vy1; ++y) {
                const uint32_t i = static_cast<uint32_t>(draw.flipY ? draw.dstY + draw.dstH - 1 - y
                                                                    : y - draw.dstY);
                const int t =
                    draw.srcY + static_cast<int>((stepY / 2 + i * stepY) >> 16) - source.y;
                if (t < 0 || t >= img.height) continue;
                const uint32_t* in = img.pixels + static_cast<std::ptrdiff_t>(t) * img.pitch;
                uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
                auto span = [&](int xa, int xb) {
                    ForSpans(draw, y, xa, xb, [&](int a, int b) {
                        for (int x = a; x < b; ++x) {
                            const uint32_t c = columns_[static_cast<size_t>(x - vx0)];
                            // Clear pixels are skipped unwritten.
                            if (c == UINT32_MAX || (blends && (in[c] >> 24) == 0)) continue;
                            out[x] = op(in[c], out[x]);
                        }
                    });
                };
                if (!source.runs) {
                    span(vx0, vx1);
                    continue;
                }
                // Each stretch of runs that follow each other: the target columns taking its
                // pixels.
                const SpanRuns::Run* end = source.runs->RowEnd(t);
                for (const SpanRuns::Run* r = source.runs->RowBegin(t); r != end;) {
                    const int first = r->x;
                    int stop = r->x + r->length;
                    for (++r; r != end && r->x == stop; ++r) stop += r->length;
                    const int ia = firsts_[static_cast<size_t>(first)];
                    const int ib = firsts_[static_cast<size_t>(stop)];
                    const int xa = draw.flipX ? draw.dstX + draw.dstW - ib : draw.dstX + ia;
                    const int xb = draw.flipX ? draw.dstX + draw.dstW - ia : draw.dstX + ib;
                    if (xa < vx1 && xb > vx0) span(std::max(xa, vx0), std::min(xb, vx1));
                }
            }
        },
        !draw.flipX && !draw.flipY);
}

void SpanBlitter::BlendRow(const uint32_t* in, uint32_t* out, int n, uint8_t r, uint8_t g,
                           uint8_t b, uint8_t a) {
    UprightDraw draw;
    draw.r = r, draw.g = g, draw.b = b, draw.a = a;
    WithOp(draw, [&](auto op) {
        if constexpr (std::is_same_v<decltype(op), PlainBlend>)
            PlainBlendRow(in, out, n);
        else if constexpr (std::is_same_v<decltype(op), ModulatedBlend>)
            ModulatedBlendRow(op, in, out, n);
        else
            for (int i = 0; i < n; ++i) out[i] = op(in[i], out[i]);
    });
}

void SpanBlitter::Fill(const PixelImage& target, int x0, int y0, int x1, int y1, uint8_t r,
                       uint8_t g, uint8_t b, uint8_t a) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, target.width), y1 = std::min(y1, target.height);
    if (!target.pixels || x0 >= x1 || y0 >= y1 || a == 0) return;
    // As SDL's blended fill: the colour premultiplied, then target * (255 - a) / 255 + it.
    const uint32_t rb = Div255Lanes((static_cast<uint32_t>(r) << 16 | b) * a);
    const uint32_t gg = Div255Lanes(static_cast<uint32_t>(g) * a);
    const uint32_t na = 255u - a;
    const U16x8 na4 = Both(U32x4{} + na);
    const U32x4 rb4 = U32x4{} + rb, gg4 = U32x4{} + gg;
    for (int y = y0; y < y1; ++y) {
        uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
        if (a == 255) {
            std::fill(out + x0, out + x1, kOpaque | rb | (gg << 8));
            continue;
        }
        int x = x0;
        for (; x + 4 <= x1; x += 4) {
            U32x4 d;
            std::memcpy(&d, out + x, 16);
            const U32x4 redBlue = reinterpret_cast<U32x4>(Div255(Halves(d & kLanes) * na4)) + rb4;
            const U32x4 green =
                reinterpret_cast<U32x4>(Div255(Halves((d >> 8) & 0xFFu) * na4)) + gg4;
            const U32x4 result = redBlue | (green << 8) | kOpaque;
            std::memcpy(out + x, &result, 16);
        }
        for (; x < x1; ++x) {
            const uint32_t d = out[x];
            out[x] = kOpaque | (Div255Lanes((d & kLanes) * na) + rb) |
                     ((Div255Lanes(((d >> 8) & 0xFFu) * na) + gg) << 8);
        }
    }
}

}  // namespace carspa
