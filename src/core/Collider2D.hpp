#pragma once
// Base of the 2D colliders. A collider is placed by its object's world transform (position,
// z rotation, x/y scale, and the parents' too) plus its own `offset` in the object's local
// space. While it is enabled and its object is active in the hierarchy it takes part in
// contacts and can be pressed by the pointer; disabling it, deactivating its object or
// destroying it ends its contacts at once (see ContactSystem).
//
// Shapes are closed: touching edges count as overlapping. A box of zero (or negative) width
// or height, a circle of zero radius and anything on a zero-scaled object are empty: they
// overlap nothing and cannot be hit.
#include <cstdint>

#include "core/Behaviour.hpp"
#include "core/Math.hpp"

namespace carspa {

/// A collider's shape in world space.
struct ColliderShape {
    enum class Kind : uint8_t { Box, Circle };
    Kind kind = Kind::Box;
    bool empty = true;
    Vec2 centre{};
    /// Box: half-extent vectors along the box's own x and y (not orthogonal under a sheared
    /// parent, so the box is a parallelogram in general).
    Vec2 halfX{}, halfY{};
    /// Circle: world radius.
    float radius = 0;
    /// World-axis bounding box.
    Vec2 min{}, max{};

    bool Contains(Vec2 p) const;
    bool Overlaps(const ColliderShape& other) const;
};

class Collider2D : public Behaviour {
  public:
    /// A trigger reports contacts; a pair of which neither is a trigger reports nothing.
    bool isTrigger = false;
    /// Centre of the shape in the object's local space.
    Vec2 offset{};

    /// The shape as the world transform places it now.
    ColliderShape WorldShape() const;
    /// World bounds: x, y of the lower-left corner, then width and height.
    Rect WorldBounds() const;
    /// Geometry only: whether the shape contains the world point (enabled or not).
    bool OverlapPoint(Vec2 worldPoint) const;
    /// Geometry only: whether the two shapes overlap now (enabled or not).
    bool Overlaps(const Collider2D& other) const;
    /// In the contact system now: enabled, active in the hierarchy, not destroyed.
    bool IsLive() const { return slot_ >= 0 && !IsDestroyed(); }

    static void reflect(TypeBuilder<Collider2D>& t) {
        t.Base<Behaviour>()
            .Field("isTrigger", &Collider2D::isTrigger)
            .Field("offset", &Collider2D::offset);
    }

  protected:
    /// Fills `out` from the world map of the object (local space -> world space).
    virtual void BuildShape(const Affine2& localToWorld, ColliderShape& out) const = 0;

    // Registration with the contact system follows the enabled-and-active state exactly.
    void OnEnable() final;
    void OnDisable() final;

  private:
    friend class ContactSystem;
    int slot_ = -1;            // index in the contact system's live list; -1 when not in it
    uint32_t generation_ = 0;  // bumped on every join and leave, so stale events are spotted
    uint32_t id_ = 0;          // stable for the collider's life; orders pairs
};

}  // namespace carspa
