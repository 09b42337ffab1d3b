/*
 * Builds colliders' world shapes and tests them against points and each other. Each query rebuilds
 * the shape from the current transform, rejects on the world-axis bounds, then runs the exact test
 * for the kinds involved. Enabling and disabling a collider adds it to and removes it from the
 * world's contact system, while the geometry queries work without that.
 */
#include "core/Collider2D.hpp"

#include <algorithm>
#include <cmath>

#include "core/ContactSystem.hpp"
#include "core/GameObject.hpp"
#include "core/World.hpp"

namespace carspa {
namespace {

Vec2 Perp(Vec2 v) {
    return {-v.y, v.x};
}

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

/// Coordinates (s, t) of `d` in the basis (u, v): d = s*u + t*v. False when degenerate.
bool InBasis(Vec2 u, Vec2 v, Vec2 d, float& s, float& t) {
    // Cramer's rule: u=(2,0), v=(0,1), d=(1,1) give det 2, s=0.5 and t=1, a point on the edge of
    // that box.
    float det = Cross(u, v);
    if (det == 0) return false;
    s = Cross(d, v) / det;
    t = Cross(u, d) / det;
    return true;
}

float SegmentDistanceSq(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len = ab.Dot(ab);
    // Clamping keeps the nearest point on the segment rather than its infinite line; a zero-length
    // segment is measured from a.
    float t = len > 0 ? Clamp01((p - a).Dot(ab) / len) : 0.0f;
    Vec2 d = p - (a + ab * t);
    return d.Dot(d);
}

bool BoxContains(const ColliderShape& box, Vec2 p) {
    float s = 0, t = 0;
    if (!InBasis(box.halfX, box.halfY, p - box.centre, s, t)) return false;
    // A hair of slack so a point exactly on an edge is not lost to rounding in the solve.
    constexpr float kEdge = 1 + 1e-6f;
    return std::fabs(s) <= kEdge && std::fabs(t) <= kEdge;
}

/// Projection radius of a box on axis `n` (not normalised; compare like with like).
float BoxReach(const ColliderShape& box, Vec2 n) {
    return std::fabs(box.halfX.Dot(n)) + std::fabs(box.halfY.Dot(n));
}

bool BoxBox(const ColliderShape& a, const ColliderShape& b) {
    // Separating axes: the edge normals of both parallelograms.
    const Vec2 axes[4] = {Perp(a.halfX), Perp(a.halfY), Perp(b.halfX), Perp(b.halfY)};
    Vec2 d = b.centre - a.centre;
    for (Vec2 n : axes) {
        // Both sides scale with the length of n, so no normalising is needed. Unit-square boxes
        // with half-width 1 and centres 2 apart give apart 2 and reach 2, which still touches.
        float apart = std::fabs(d.Dot(n)), reach = BoxReach(a, n) + BoxReach(b, n);
        // Relative tolerance: touching edges count as overlapping despite rounding.
        if (apart - reach > 1e-6f * (apart + reach)) return false;
    }
    return true;
}

bool CircleBox(const ColliderShape& c, const ColliderShape& box) {
    // A centre deep inside the box can be further than the radius from every edge, so the edge
    // tests alone would miss it.
    if (BoxContains(box, c.centre)) return true;
    const Vec2 corners[4] = {box.centre - box.halfX - box.halfY, box.centre + box.halfX - box.halfY,
                             box.centre + box.halfX + box.halfY,
                             box.centre - box.halfX + box.halfY};
    float r2 = c.radius * c.radius;
    // The floor keeps some tolerance for tiny circles, whose squared radius would make a purely
    // relative one vanish.
    float slack = 1e-6f * std::max(r2, 1e-6f);
    for (int i = 0; i < 4; ++i)
        if (SegmentDistanceSq(c.centre, corners[i], corners[(i + 1) % 4]) <= r2 + slack)
            return true;
    return false;
}

bool CircleCircle(const ColliderShape& a, const ColliderShape& b) {
    Vec2 d = b.centre - a.centre;
    float r = a.radius + b.radius;
    return d.Dot(d) <= r * r * (1 + 1e-6f);
}

}  // namespace

bool ColliderShape::Contains(Vec2 p) const {
    if (empty) return false;
    if (p.x < min.x || p.x > max.x || p.y < min.y || p.y > max.y) return false;
    if (kind == Kind::Circle) {
        Vec2 d = p - centre;
        return d.Dot(d) <= radius * radius * (1 + 1e-6f);
    }
    return BoxContains(*this, p);
}

bool ColliderShape::Overlaps(const ColliderShape& o) const {
    if (empty || o.empty) return false;
    if (o.max.x < min.x || max.x < o.min.x || o.max.y < min.y || max.y < o.min.y) return false;
    if (kind == Kind::Circle && o.kind == Kind::Circle) return CircleCircle(*this, o);
    if (kind == Kind::Circle) return CircleBox(*this, o);
    // CircleBox takes the circle first, so the arguments swap; overlap is symmetric and the answer
    // does not change.
    if (o.kind == Kind::Circle) return CircleBox(o, *this);
    return BoxBox(*this, o);
}

ColliderShape Collider2D::WorldShape() const {
    ColliderShape s;
    BuildShape(transform().LocalToWorld(), s);
    return s;
}

Rect Collider2D::WorldBounds() const {
    ColliderShape s = WorldShape();
    // An empty shape still reports its centre, with no width or height.
    if (s.empty) return {s.centre.x, s.centre.y, 0, 0};
    return {s.min.x, s.min.y, s.max.x - s.min.x, s.max.y - s.min.y};
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    return WorldShape().Contains(worldPoint);
}

bool Collider2D::Overlaps(const Collider2D& other) const {
    return WorldShape().Overlaps(other.WorldShape());
}

void Collider2D::OnEnable() {
    world().Contacts().Add(*this);
}

void Collider2D::OnDisable() {
    world().Contacts().Remove(*this);
}

}  // namespace carspa
