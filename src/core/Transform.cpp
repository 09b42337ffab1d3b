/*
 * Computes world placement on demand by recursing through the parents, and sets it by undoing the
 * parent's part and storing what remains as local values. Nothing is cached, so a moved parent
 * shows at once in its children. The x and y coordinates go through the affine map, while z
 * positions and Euler angles are simply added up and scales multiplied.
 */
#include "core/Transform.hpp"

#include "core/GameObject.hpp"

namespace carspa {

const Transform* Transform::ParentTransform() const {
    GameObject* p = owner_.Parent();
    return p ? &p->transform() : nullptr;
}

Affine2 Transform::LocalToWorld() const {
    Affine2 local =
        Affine2::TRS(localPosition_.xy(), localEuler_.z, {localScale_.x, localScale_.y});
    const Transform* p = ParentTransform();
    // The object's own map applies first and the parent's after it; swapping the factors would
    // turn and scale the child's offset wrongly.
    return p ? p->LocalToWorld() * local : local;
}

Vec3 Transform::Position() const {
    const Transform* p = ParentTransform();
    if (!p) return localPosition_;
    // Uses the parent's map, not its own: an object's rotation and scale do not move its origin.
    Vec2 xy = p->LocalToWorld().Apply(localPosition_.xy());
    return {xy.x, xy.y, p->Position().z + localPosition_.z};
}

void Transform::SetPosition(Vec3 world) {
    const Transform* p = ParentTransform();
    if (!p) {
        localPosition_ = world;
        return;
    }
    Vec2 xy = p->LocalToWorld().Inverse().Apply(world.xy());
    // Depth is a plain difference: world z 5 under a parent at z 2 is stored as 3.
    localPosition_ = {xy.x, xy.y, world.z - p->Position().z};
}

Vec3 Transform::EulerAngles() const {
    const Transform* p = ParentTransform();
    return p ? p->EulerAngles() + localEuler_ : localEuler_;
}

void Transform::SetEulerAngles(Vec3 world) {
    const Transform* p = ParentTransform();
    // With the parent at 30 degrees, asking for 90 stores 60. Angles are not wrapped into a single
    // turn.
    localEuler_ = p ? world - p->EulerAngles() : world;
}

Vec3 Transform::LossyScale() const {
    const Transform* p = ParentTransform();
    if (!p) return localScale_;
    Vec3 ps = p->LossyScale();
    return {ps.x * localScale_.x, ps.y * localScale_.y, ps.z * localScale_.z};
}

void Transform::SetLossyScale(Vec3 world) {
    const Transform* p = ParentTransform();
    if (!p) {
        localScale_ = world;
        return;
    }
    Vec3 ps = p->LossyScale();
    // On an axis where the parent's scale is 0 no quotient exists, so the wanted value is stored
    // as it is.
    auto safe = [](float v, float d) { return d == 0 ? v : v / d; };
    localScale_ = {safe(world.x, ps.x), safe(world.y, ps.y), safe(world.z, ps.z)};
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec2 xy = LocalToWorld().Apply(local.xy());
    // Depth is added without scaling, and InverseTransformPoint subtracts the same amount.
    return {xy.x, xy.y, Position().z + local.z};
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec2 xy = LocalToWorld().Inverse().Apply(world.xy());
    return {xy.x, xy.y, world.z - Position().z};
}

}  // namespace carspa
