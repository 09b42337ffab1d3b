#include "core/Follow.hpp"

#include <algorithm>
#include <cmath>

namespace carspa {

FollowRate FollowRate::Of(float dragSpeed) {
    FollowRate r;
    r.dragSpeed = Clamp01(dragSpeed);
    if (r.dragSpeed <= 0 || r.dragSpeed >= 1) return r;
    // Per reference frame the gap to a resting target shrinks by (1 - s): rate = -ln(1 - s)
    // a frame. Chasing a finger that moves by d each frame, the per-frame rule trails it by
    // d (1 - s) / s, the exponential approach by d / (-ln(1 - s)); a target that leads by the
    // difference makes the two agree at the reference frame whatever the finger does.
    const double s = r.dragSpeed;
    const double perFrame = -std::log1p(-s);
    r.rate = perFrame / kReferenceFrame;
    r.lead = (1.0 / perFrame - (1.0 - s) / s) * kReferenceFrame;
    return r;
}

Vec3 FollowRate::Followed(Vec3 position, Vec3 from, Vec3 to, double dt) const {
    if (dragSpeed <= 0 || dt <= 0) return position;
    if (dragSpeed >= 1) return to;
    // The target g(t) = from + v (t + lead), v = (to - from) / dt; the gap e = x - g obeys
    // e' = -rate e - v, so e(dt) = (e(0) + v / rate) e^(-rate dt) - v / rate.
    const double decay = std::exp(-rate * dt);
    auto axis = [&](float x, float a, float b) {
        const double v = (static_cast<double>(b) - a) / dt;
        const double lag = v / rate;
        const double gap = static_cast<double>(x) - (a + v * lead);
        return static_cast<float>(b + v * lead + (gap + lag) * decay - lag);
    };
    return {axis(position.x, from.x, to.x), axis(position.y, from.y, to.y),
            axis(position.z, from.z, to.z)};
}

Vec3 FollowRate::Along(const FingerPath& path, Vec3 start, double at) const {
    // Each straight piece in closed form, the second from where the first left the tool.
    auto piece = [this](Vec3 position, Vec3 a, double from, Vec3 b, double to, double t) {
        const double span = to - from;
        const double into = std::clamp(t - from, 0.0, span);
        const float part = span > 0 ? static_cast<float>(into / span) : 1.0f;
        return Followed(position, a, a + (b - a) * part, into);
    };
    if (!path.Turns()) return piece(start, path.from, path.since, path.to, path.until, at);
    const Vec3 turned = piece(start, path.from, path.since, path.via, path.viaAt, at);
    if (at <= path.viaAt) return turned;
    return piece(turned, path.via, path.viaAt, path.to, path.until, at);
}

}  // namespace carspa
