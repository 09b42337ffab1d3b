#pragma once
// A rectangle of `size` (local units, before the object's scale) centred on `offset`.
#include "core/Collider2D.hpp"

namespace carspa {

class BoxCollider2D : public Collider2D {
  public:
    Vec2 size{1, 1};

    static void reflect(TypeBuilder<BoxCollider2D>& t) {
        t.Base<Collider2D>().Field("size", &BoxCollider2D::size);
    }

  protected:
    void BuildShape(const Affine2& localToWorld, ColliderShape& out) const override;
};

}  // namespace carspa
