#include "core/BoxCollider2D.hpp"

#include <cmath>

namespace carspa {

void BoxCollider2D::BuildShape(const Affine2& m, ColliderShape& out) const {
    out.kind = ColliderShape::Kind::Box;
    out.centre = m.Apply(offset);
    out.halfX = m.ApplyVector({size.x * 0.5f, 0});
    out.halfY = m.ApplyVector({0, size.y * 0.5f});
    out.radius = 0;
    // Zero area (a size of 0, as a tool's reset collider has, or a zero scale) hits nothing.
    out.empty = !(size.x > 0 && size.y > 0) || m.Determinant() == 0;
    Vec2 reach{std::fabs(out.halfX.x) + std::fabs(out.halfY.x),
               std::fabs(out.halfX.y) + std::fabs(out.halfY.y)};
    out.min = out.centre - reach;
    out.max = out.centre + reach;
}

}  // namespace carspa
