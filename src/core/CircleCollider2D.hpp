#pragma once
// A circle of `radius` (local units) centred on `offset`. Under a non-uniform scale it stays a
// circle and takes the larger of the x and y scales.
#include "core/Collider2D.hpp"

namespace carspa {

class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;

    static void reflect(TypeBuilder<CircleCollider2D>& t) {
        t.Base<Collider2D>().Field("radius", &CircleCollider2D::radius);
    }

  protected:
    void BuildShape(const Affine2& localToWorld, ColliderShape& out) const override;
};

}  // namespace carspa
