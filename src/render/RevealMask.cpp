#include "render/RevealMask.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace carspa {

namespace {

constexpr uint32_t kAlphaMask = 0xFF000000u;

// The x range [lo, hi] of a row that a convex piece covers; empty when lo > hi.
struct Range {
    float lo = std::numeric_limits<float>::infinity();
    float hi = -std::numeric_limits<float>::infinity();
    bool Empty() const { return lo > hi; }
    void Join(Range o) {
        if (o.Empty()) return;
        lo = std::min(lo, o.lo);
        hi = std::max(hi, o.hi);
    }
};

Range DiscRow(Vec2 c, float r, float yc) {
    const float dy = yc - c.y;
    const float h2 = r * r - dy * dy;
    if (h2 < 0) return {};
    const float h = std::sqrt(h2);
    return {c.x - h, c.x + h};
}

// x with lo <= k * x + k0 <= hi, intersected into `range`.
void Constrain(Range& range, float k, float k0, float lo, float hi) {
    if (k == 0) {
        if (k0 < lo || k0 > hi) range = {};
        return;
    }
    float x0 = (lo - k0) / k, x1 = (hi - k0) / k;
    if (x0 > x1) std::swap(x0, x1);
    range.lo = std::max(range.lo, x0);
    range.hi = std::min(range.hi, x1);
}

// The band between the two end discs of a capsule: points whose projection falls on the
// segment and whose distance from its line is at most r.
Range BandRow(Vec2 a, Vec2 d, float length2, float r, float yc) {
    Range range{-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    const float ry = yc - a.y;
    Constrain(range, d.x, -a.x * d.x + ry * d.y, 0, length2);
    const float reach = r * std::sqrt(length2);
    Constrain(range, d.y, -a.x * d.y - ry * d.x, -reach, reach);
    return range;
}

}  // namespace

void RevealMask::Reset(int width, int height, const uint32_t* art) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    const size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    art_.assign(n, 0xFFFFFFFFu);
    if (art) std::copy(art, art + n, art_.begin());
    pixels_ = art_;
    state_.assign(n, 0);
    counted_ = 0;
    for (size_t i = 0; i < n; ++i)
        if (art_[i] & kAlphaMask) {
            state_[i] = kCounted;
            ++counted_;
        }
    hidden_ = 0;
    MarkAll();
}

void RevealMask::SetArt(const uint32_t* art) {
    const size_t n = art_.size();
    if (!art) return;
    std::copy(art, art + n, art_.begin());
    counted_ = 0;
    hidden_ = 0;
    for (size_t i = 0; i < n; ++i) {
        const bool counted = (art_[i] & kAlphaMask) != 0;
        const bool hidden = (state_[i] & kHidden) != 0;
        state_[i] = static_cast<uint8_t>((hidden ? kHidden : 0) | (counted ? kCounted : 0));
        counted_ += counted;
        hidden_ += counted && hidden;
        pixels_[i] = hidden ? (art_[i] & ~kAlphaMask) : art_[i];
    }
    MarkAll();
}

void RevealMask::Fill() {
    for (size_t i = 0; i < state_.size(); ++i) {
        state_[i] |= kHidden;
        pixels_[i] = art_[i] & ~kAlphaMask;
    }
    hidden_ = counted_;
    MarkAll();
}

void RevealMask::Clear() {
    for (size_t i = 0; i < state_.size(); ++i) state_[i] &= static_cast<uint8_t>(~kHidden);
    pixels_ = art_;
    hidden_ = 0;
    MarkAll();
}

void RevealMask::Stamp(Vec2 centre, float radius, BrushMode mode) {
    StampSegment(centre, centre, radius, mode);
}

void RevealMask::StampSegment(Vec2 a, Vec2 b, float radius, BrushMode mode) {
    if (width_ == 0 || height_ == 0 || !(radius > 0)) return;
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
        return;
    const Vec2 d = b - a;
    const float length2 = d.Dot(d);
    const bool band = length2 > 1e-12f;
    const float top = std::min(a.y, b.y) - radius, bottom = std::max(a.y, b.y) + radius;
    const int y0 = std::max(0, static_cast<int>(std::floor(top - 0.5f)));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(bottom - 0.5f)));
    for (int y = y0; y <= y1; ++y) {
        const float yc = static_cast<float>(y) + 0.5f;
        Range row = DiscRow(a, radius, yc);
        if (band) {
            row.Join(DiscRow(b, radius, yc));
            row.Join(BandRow(a, d, length2, radius, yc));
        }
        if (row.Empty()) continue;
        // Pixel centres x + 0.5 inside [lo, hi].
        const float first = std::ceil(row.lo - 0.5f), last = std::floor(row.hi - 0.5f);
        if (last < 0 || first > static_cast<float>(width_ - 1)) continue;
        ApplySpan(y, std::max(0, static_cast<int>(first)),
                  std::min(width_ - 1, static_cast<int>(last)), mode);
    }
}

void RevealMask::ApplySpan(int y, int x0, int x1, BrushMode mode) {
    if (x1 < x0) return;
    const size_t begin = Index(x0, y), end = Index(x1, y) + 1;
    uint8_t* state = state_.data();
    uint32_t* pixels = pixels_.data();
    const uint32_t* art = art_.data();
    // Branch-free so the compiler can vectorise the row: a shown pixel is always its art and
    // a hidden one its art made transparent, so writing every pixel of the span is exact;
    // only the counts need the state it had.
    size_t flipped = 0;  // counted pixels that changed state
    unsigned any = 0;    // some pixel changed
    if (mode == BrushMode::Restore) {
        for (size_t i = begin; i < end; ++i) {
            const uint8_t s = state[i];
            flipped += (s & (kHidden | kCounted)) == (kHidden | kCounted);
            any |= s & kHidden;
            state[i] = static_cast<uint8_t>(s & ~kHidden);
            pixels[i] = art[i];
        }
        hidden_ -= flipped;
    } else {
        for (size_t i = begin; i < end; ++i) {
            const uint8_t s = state[i];
            flipped += (s & (kHidden | kCounted)) == kCounted;
            any |= ~s & kHidden;
            state[i] = static_cast<uint8_t>(s | kHidden);
            pixels[i] = art[i] & ~kAlphaMask;
        }
        hidden_ += flipped;
    }
    if (!any) return;
    // The row's span is what goes to the texture (a few pixels more than changed at most).
    if (!HasDirty()) {
        dirtyX0_ = x0;
        dirtyX1_ = x1 + 1;
        dirtyY0_ = y;
        dirtyY1_ = y + 1;
        return;
    }
    dirtyX0_ = std::min(dirtyX0_, x0);
    dirtyX1_ = std::max(dirtyX1_, x1 + 1);
    dirtyY0_ = std::min(dirtyY0_, y);
    dirtyY1_ = std::max(dirtyY1_, y + 1);
}

float RevealMask::HiddenFraction() const {
    if (counted_ == 0) return 0;
    return static_cast<float>(static_cast<double>(hidden_) / static_cast<double>(counted_));
}

size_t RevealMask::RecountHidden() const {
    size_t n = 0;
    for (uint8_t s : state_) n += (s & kHidden) && (s & kCounted);
    return n;
}

void RevealMask::MarkAll() {
    dirtyX0_ = 0;
    dirtyY0_ = 0;
    dirtyX1_ = width_;
    dirtyY1_ = height_;
}

Rect RevealMask::TakeDirty() {
    if (!HasDirty()) return {};
    Rect r{static_cast<float>(dirtyX0_), static_cast<float>(dirtyY0_),
           static_cast<float>(dirtyX1_ - dirtyX0_), static_cast<float>(dirtyY1_ - dirtyY0_)};
    dirtyX0_ = dirtyY0_ = dirtyX1_ = dirtyY1_ = 0;
    return r;
}

}  // namespace carspa
