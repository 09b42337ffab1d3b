#include "platform/TurnedBlit.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace carspa {

namespace {

constexpr uint32_t kLanes = 0x00FF00FFu;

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
    return (c & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

// `s` over `d` with coverage `a` (0..255); the result is opaque.
inline uint32_t Over(uint32_t s, uint32_t d, uint32_t a) {
    const uint32_t na = 255 - a;
    const uint32_t rb = (((s & kLanes) * a + (d & kLanes) * na + 0x00800080u) >> 8) & kLanes;
    const uint32_t g = (((s & 0xFF00u) * a + (d & 0xFF00u) * na + 0x8000u) >> 8) & 0xFF00u;
    return 0xFF000000u | rb | g;
}

}  // namespace

void BlitTurned(const PixelImage& source, const PixelImage& target, const TurnedDraw& draw) {
    if (!source.pixels || !target.pixels || source.width <= 0 || source.height <= 0) return;
    const double det = static_cast<double>(draw.xEdge.x) * draw.yEdge.y -
                       static_cast<double>(draw.xEdge.y) * draw.yEdge.x;
    if (std::fabs(det) < 1e-6) return;  // a sliver: nothing covers a pixel centre
    const double sw = source.width, sh = source.height;
    // Source pixel coordinates as linear functions of target ones.
    const double sxdx = sw * draw.yEdge.y / det, sxdy = -sw * draw.yEdge.x / det;
    const double sydx = -sh * draw.xEdge.y / det, sydy = sh * draw.xEdge.x / det;
    const double ox = draw.origin.x, oy = draw.origin.y;

    // Rows the parallelogram can touch.
    const Vec2 corners[4] = {draw.origin, draw.origin + draw.xEdge,
                             draw.origin + draw.xEdge + draw.yEdge, draw.origin + draw.yEdge};
    float minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) minY = std::fmin(minY, c.y), maxY = std::fmax(maxY, c.y);
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(target.height, static_cast<int>(std::ceil(maxY)));

    const double lo[2] = {draw.srcX0, draw.srcY0}, hi[2] = {draw.srcX1, draw.srcY1};
    const double step[2] = {sxdx, sydx};
    const int lastX = source.width - 1, lastY = source.height - 1;
    const bool tinted = draw.r != 255 || draw.g != 255 || draw.b != 255;
    const uint32_t alphaScale = draw.a + 1u;  // (x * (a + 1)) >> 8 is x * a / 255, near enough
    const bool copy = !draw.blend && draw.a == 255;
    constexpr double kOne = 65536.0;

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
        // Texel centres sit at half pixels: sample at s - 0.5, in 16.16 fixed point.
        int32_t sx = static_cast<int32_t>(std::lround((start[0] + xa * sxdx - 0.5) * kOne));
        int32_t sy = static_cast<int32_t>(std::lround((start[1] + xa * sydx - 0.5) * kOne));
        const int32_t dsx = static_cast<int32_t>(std::lround(sxdx * kOne));
        const int32_t dsy = static_cast<int32_t>(std::lround(sydx * kOne));
        uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
        for (int x = xa; x <= xb; ++x, sx += dsx, sy += dsy) {
            const int fx = sx >> 16, fy = sy >> 16;
            const int ax = std::clamp(fx, 0, lastX), bx = std::clamp(fx + 1, 0, lastX);
            const int ay = std::clamp(fy, 0, lastY), by = std::clamp(fy + 1, 0, lastY);
            const uint32_t* top = source.pixels + static_cast<std::ptrdiff_t>(ay) * source.pitch;
            const uint32_t* bottom = source.pixels + static_cast<std::ptrdiff_t>(by) * source.pitch;
            const uint32_t p00 = top[ax], p01 = top[bx], p10 = bottom[ax], p11 = bottom[bx];
            if (!copy && ((p00 | p01 | p10 | p11) >> 24) == 0) continue;  // all clear
            const uint32_t wx = (static_cast<uint32_t>(sx) >> 8) & 0xFF;
            const uint32_t wy = (static_cast<uint32_t>(sy) >> 8) & 0xFF;
            uint32_t s = Lerp(Lerp(p00, p01, wx), Lerp(p10, p11, wx), wy);
            if (tinted) s = Tint(s, draw.r, draw.g, draw.b);
            if (copy) {
                out[x] = s | 0xFF000000u;
                continue;
            }
            const uint32_t a = ((s >> 24) * alphaScale) >> 8;
            if (a == 0) continue;
            out[x] = a == 255 ? (s | 0xFF000000u) : Over(s, out[x], a);
        }
    }
}

}  // namespace carspa
