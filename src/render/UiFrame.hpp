#pragma once
// Where one UI object is on screen: its rect in its own space (origin at its pivot, y up, in
// reference units) and the map from that space to screen pixels (y down).
#include "core/Math.hpp"

namespace carspa {

struct UiFrame {
    Affine2 toScreen;
    Rect rect;

    /// Screen pixels per own unit (the uniform part of the map).
    float Scale() const { return std::sqrt(std::fabs(toScreen.Determinant())); }
    /// Screen corners of `r` (own space): top-left, top-right, bottom-right, bottom-left.
    void Corners(const Rect& r, Vec2 out[4]) const {
        out[0] = toScreen.Apply({r.x, r.y + r.h});
        out[1] = toScreen.Apply({r.x + r.w, r.y + r.h});
        out[2] = toScreen.Apply({r.x + r.w, r.y});
        out[3] = toScreen.Apply({r.x, r.y});
    }
    /// Whether the screen point lies inside the rect (also when the rect is turned).
    bool Contains(Vec2 screen) const {
        const Vec2 p = toScreen.Inverse().Apply(screen);
        return rect.w > 0 && rect.h > 0 && p.x >= rect.x && p.x <= rect.x + rect.w &&
               p.y >= rect.y && p.y <= rect.y + rect.h;
    }
    /// Axis-aligned screen box around the rect.
    Rect ScreenBounds() const {
        Vec2 c[4];
        Corners(rect, c);
        float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
        for (const Vec2& p : c) {
            x0 = std::fmin(x0, p.x);
            x1 = std::fmax(x1, p.x);
            y0 = std::fmin(y0, p.y);
            y1 = std::fmax(y1, p.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

}  // namespace carspa
