#include "core/CircleCollider2D.hpp"

#include <algorithm>
#include <cmath>

namespace carspa {

void CircleCollider2D::BuildShape(const Affine2& m, ColliderShape& out) const {
    out.kind = ColliderShape::Kind::Circle;
    out.centre = m.Apply(offset);
    out.halfX = out.halfY = {};
    // Lengths of the map's columns are the world x and y scales (rotation included).
    float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
    out.radius = radius * std::max(sx, sy);
    out.empty = !(out.radius > 0);
    out.min = out.centre - Vec2{out.radius, out.radius};
    out.max = out.centre + Vec2{out.radius, out.radius};
}

}  // namespace carspa
