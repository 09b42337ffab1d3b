#pragma once
// Placement of a game object relative to its parent. The game is 2D: rotation about z and
// x/y scale shape the world map; z position is kept for depth and summed down the chain.
#include "core/Math.hpp"

namespace carspa {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }

    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    /// Euler angles in degrees; z is what the game turns.
    Vec3 LocalEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vec3 e) { localEuler_ = e; }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }

    /// World placement, computed through the parent chain.
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Vec3 EulerAngles() const;
    void SetEulerAngles(Vec3 world);
    /// Product of the scales down the chain (exact unless a rotated parent scales non-uniformly).
    Vec3 LossyScale() const;
    void SetLossyScale(Vec3 world);

    /// Local (own) space to world space, and back.
    Affine2 LocalToWorld() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

  private:
    const Transform* ParentTransform() const;
    GameObject& owner_;
    Vec3 localPosition_{};
    Vec3 localEuler_{};
    Vec3 localScale_ = Vec3::One();
};

}  // namespace carspa
