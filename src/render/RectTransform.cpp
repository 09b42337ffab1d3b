/*
 * Maps the anchored position onto the Transform's local x and y, keeping the local z when it is
 * set.
 */
#include "render/RectTransform.hpp"

#include "core/Transform.hpp"

namespace carspa {

Vec2 RectTransform::AnchoredPosition() const {
    return transform().LocalPosition().xy();
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    const Vec3 lp = transform().LocalPosition();
    transform().SetLocalPosition({p.x, p.y, lp.z});
}

}  // namespace carspa
