#include "platform/ShapeFill.hpp"

#include <algorithm>
#include <cmath>

#include "platform/SpanBlit.hpp"

namespace carspa {

namespace {

constexpr int kSamples = 5;  // sample rows a pixel
constexpr int kFixShift = 10;
constexpr int kFix = 1 << kFixShift;
constexpr int kFixMask = kFix - 1;
constexpr int kSampleWeight = 255 / kSamples;  // a fully covered sample row's share of a pixel

// x / 255 rounded to nearest, as the rasteriser divides.
inline int Div255(int x) {
    return ((x + 1) * 257) >> 16;
}

// A position in 1/1024 px from a float, kept far from overflowing whatever it steps by.
inline int64_t Fixed(float v) {
    constexpr float kFar = 1e15f;
    return static_cast<int64_t>(std::clamp(v, -kFar, kFar));
}

// A span's end moved to within a pixel of the target row's `width` pixels: what lies further
// out covers nothing of it.
inline int Within(int64_t x, int width) {
    return static_cast<int>(std::clamp<int64_t>(x, -kFix, (int64_t{width} + 1) * kFix));
}

// Adds the coverage of the span [x0, x1) (1/1024 px) of one sample row to `cover`, whose
// `width` pixels are the target row; widens [xmin, xmax] to the pixels touched.
// Pixels in [skip0, skip1) are left alone: they are known to be covered whole.
void AddSpan(uint16_t* cover, int width, int x0, int x1, int skip0, int skip1, int& xmin,
             int& xmax) {
    int i = x0 >> kFixShift;
    int j = x1 >> kFixShift;
    if (j < 0 || i >= width) return;
    xmin = std::min(xmin, std::max(i, 0));
    xmax = std::max(xmax, std::min(j, width - 1));
    if (i == j) {
        cover[i] = static_cast<uint16_t>(cover[i] + (((x1 - x0) * kSampleWeight) >> kFixShift));
        return;
    }
    if (i >= 0)
        cover[i] = static_cast<uint16_t>(cover[i] +
                                         (((kFix - (x0 & kFixMask)) * kSampleWeight) >> kFixShift));
    else
        i = -1;
    if (j < width)
        cover[j] =
            static_cast<uint16_t>(cover[j] + (((x1 & kFixMask) * kSampleWeight) >> kFixShift));
    else
        j = width;
    auto add = [&](int a, int b) {
        for (; a < b; ++a) cover[a] = static_cast<uint16_t>(cover[a] + kSampleWeight);
    };
    if (skip0 >= skip1 || j <= skip0 || i + 1 >= skip1) return add(i + 1, j);
    add(i + 1, std::max(i + 1, skip0));
    add(std::min(j, skip1), j);
}

}  // namespace

void ShapeFiller::Fill(const FlatShapes& shapes, const PixelImage& target, const ShapeDraw& draw) {
    if (!target.pixels || target.width <= 0 || target.height <= 0 || draw.a == 0) return;
    const Vec2 e1 = draw.corners[1] - draw.corners[0], e3 = draw.corners[3] - draw.corners[0];
    // A view-box point (x, y) lands at corner 0 + e1 * u + e3 * v, with u, v its place in the
    // box from 0 to 1 (from 1 to 0 when mirrored).
    const float u0 = -shapes.boxX / shapes.boxW, v0 = -shapes.boxY / shapes.boxH;
    const Vec2 du = e1 / shapes.boxW, dv = e3 / shapes.boxH;
    xStep_ = draw.flipX ? -du : du;
    yStep_ = draw.flipY ? -dv : dv;
    origin_ = draw.corners[0] + e1 * (draw.flipX ? 1 - u0 : u0) + e3 * (draw.flipY ? 1 - v0 : v0);
    if (cover_.size() < static_cast<size_t>(target.width)) {
        cover_.assign(static_cast<size_t>(target.width), 0);
        row_.resize(static_cast<size_t>(target.width));
        solid_.resize(static_cast<size_t>(target.width));
    }
    for (const FlatShapes::Polygon& polygon : shapes.polygons) FillPolygon(polygon, target, draw);
}

void ShapeFiller::FillPolygon(const FlatShapes::Polygon& polygon, const PixelImage& target,
                              const ShapeDraw& draw) {
    if (polygon.a == 0) return;
    edges_.clear();
    float top = 1e30f, bottom = -1e30f;
    uint32_t begin = 0;
    for (const uint32_t end : polygon.ends) {
        for (uint32_t i = begin; i < end; ++i) {
            const Vec2 p = polygon.points[i], q = polygon.points[i + 1 < end ? i + 1 : begin];
            const Vec2 a = origin_ + xStep_ * p.x + yStep_ * p.y;
            const Vec2 b = origin_ + xStep_ * q.x + yStep_ * q.y;
            const float ya = a.y * kSamples, yb = b.y * kSamples;
            if (ya == yb) continue;  // level: crosses no sample row
            Edge e;
            if (ya < yb)
                e = {a.x, ya, yb, (b.x - a.x) / (yb - ya), 1};
            else
                e = {b.x, yb, ya, (a.x - b.x) / (ya - yb), -1};
            top = std::min(top, e.y0), bottom = std::max(bottom, e.y1);
            edges_.push_back(e);
        }
        begin = end;
    }
    if (edges_.empty()) return;
    std::sort(edges_.begin(), edges_.end(),
              [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    const float rows = static_cast<float>(target.height);
    const int y0 = static_cast<int>(std::clamp(std::floor(top / kSamples), 0.0f, rows));
    const int y1 = static_cast<int>(std::clamp(std::ceil(bottom / kSamples), 0.0f, rows));

    // The pixel the rasteriser stores for each coverage: the fill's alpha scaled by it, the
    // colour premultiplied by that and back (its rounding included).
    for (int c = 0; c < 256; ++c) {
        const int a = Div255(c * polygon.a);
        uint32_t p = 0;
        if (a > 0) {
            const int r = Div255(polygon.r * a) * 255 / a;
            const int g = Div255(polygon.g * a) * 255 / a;
            const int b = Div255(polygon.b * a) * 255 / a;
            p = static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 |
                static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
        }
        pixels_[static_cast<size_t>(c)] = p;
    }
    // Inside, where every sample row covers whole pixels, the rows are this one pixel.
    std::fill(solid_.begin(), solid_.end(), pixels_[255]);

    active_.clear();
    size_t next = 0;
    uint16_t* cover = cover_.data();
    for (int y = y0; y < y1; ++y) {
        int xmin = target.width, xmax = -1;
        // Where every sample row has one span (a convex outline), the pixels all of them cover
        // whole: [fullLo, fullHi).
        bool single = true;
        int fullLo = 0, fullHi = target.width;
        for (int s = 0; s < kSamples; ++s) {
            const float sy = static_cast<float>(y * kSamples + s) + 0.5f;
            // Edges are active on the sample rows from their top (included) to their bottom
            // (not included); those going on step to this row.
            std::erase_if(active_, [&](const Active& e) { return e.y1 <= sy; });
            for (Active& e : active_) e.x += e.dx;
            for (; next < edges_.size() && edges_[next].y0 <= sy; ++next) {
                const Edge& e = edges_[next];
                if (e.y1 <= sy) continue;  // ends before this row too
                active_.push_back({Fixed(std::floor(kFix * (e.x0 + e.dxdy * (sy - e.y0)))),
                                   Fixed(std::trunc(kFix * e.dxdy)), e.y1, e.dir});
            }
            // Few edges a row, nearly in order already: sorted in place.
            for (size_t i = 1; i < active_.size(); ++i)
                for (size_t j = i; j > 0 && active_[j - 1].x > active_[j].x; --j)
                    std::swap(active_[j - 1], active_[j]);
            // Non-zero: inside wherever the outlines wind round.
            int winding = 0;
            const size_t before = spans_.size();
            int64_t from = 0;
            for (const Active& e : active_) {
                if (winding == 0) from = e.x;
                winding += e.dir;
                if (winding != 0) continue;
                const int a = Within(from, target.width), b = Within(e.x, target.width);
                spans_.push_back({a, b});
                fullLo = std::max(fullLo, (a + kFixMask) >> kFixShift);
                fullHi = std::min(fullHi, b >> kFixShift);
            }
            single = single && spans_.size() == before + 1;
        }
        if (!single || fullLo >= fullHi) fullLo = fullHi = 0;
        for (const auto& [a, b] : spans_)
            AddSpan(cover, target.width, a, b, fullLo, fullHi, xmin, xmax);
        spans_.clear();
        if (xmin > xmax) continue;
        const int stop = xmax + 1;
        if (fullLo >= fullHi) fullLo = fullHi = stop;
        fullLo = std::clamp(fullLo, xmin, stop), fullHi = std::clamp(fullHi, fullLo, stop);
        uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
        // The edges a pixel at a time from their coverage, the inside as one pixel throughout.
        auto edge = [&](int a, int b) {
            if (a >= b) return;
            for (int x = a; x < b; ++x)
                row_[static_cast<size_t>(x)] = pixels_[std::min<uint16_t>(cover[x], 255)];
            SpanBlitter::BlendRow(row_.data() + a, out + a, b - a, draw.r, draw.g, draw.b, draw.a);
        };
        edge(xmin, fullLo);
        if (fullLo < fullHi)
            SpanBlitter::BlendRow(solid_.data() + fullLo, out + fullLo, fullHi - fullLo, draw.r,
                                  draw.g, draw.b, draw.a);
        edge(fullHi, stop);
        // (An inside pixel may hold a whole sample row's share from a span starting on it.)
        std::fill(cover + xmin, cover + stop, uint16_t{0});
    }
}

}  // namespace carspa
