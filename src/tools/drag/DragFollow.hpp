#pragma once
// What every finger-following tool shares (drag tools, paint tools): where the finger is in
// the world and the path it took over the frame, when a tool still counts as moving, and the
// press, the follow (core/Follow.hpp), the glide back and the collider fitting of a drag tool.
#include "core/Follow.hpp"
#include "core/Math.hpp"
#include "core/Tween.hpp"

namespace carspa {

class BoxCollider2D;
class Component;
class SpriteRenderer;
class Transform;
class World;

namespace DragFollow {

/// A tool within this distance of its target counts as at rest (0.00001 units, squared).
inline constexpr float kRestDistanceSq = 9.99999944e-11f;

/// The pointer's screen position turned into a world point through the main camera, with
/// `depth` as the camera distance. False (and `out` untouched) when the scene has no camera.
bool PointerWorldPoint(const World& world, float depth, Vec3& out);
/// The finger's path over this frame (core/Follow.hpp) at camera distance `depth`: from where
/// the last frame left it, or from the press the frame before at the moment it was stamped, to
/// where it is now, through its turn if it made one. A finger that was not down before this
/// frame starts where it is. False (`out` untouched) when the scene has no camera.
bool PointerWorldPath(const World& world, float depth, FingerPath& out);

/// True while `position` is still closing on `target`.
inline bool StillMoving(Vec3 position, Vec3 target) {
    Vec3 d = target - position;
    return d.x * d.x + d.y * d.y + d.z * d.z >= kRestDistanceSq;
}

/// A press on a draggable tool: records the local position and scale to glide back to and,
/// when the scene has a camera, the grab `offset` (world position minus the pointer's world
/// point at camera distance `depth`).
void Grab(const World& world, const Transform& node, float depth, Vec3& oldPosition, Vec3& oldScale,
          Vec3& offset);

/// One drag update: moves `node` along its follow (`FollowRate`) of `target` up to the frame's
/// end, and tells the world that path, so the contact steps within the frame see the tool
/// where it was at each one's time. Returns whether it was still moving before the step.
bool Follow(World& world, Transform& node, const FingerPath& target, float dragSpeed);

/// The release: glides `tool`'s object back to the local position `to` in `seconds` with
/// `collider` off. `returning` is true until the glide ends, which turns `collider` (read then)
/// back on. Both references are `tool`'s own members: the glide's end touches them only while
/// `tool` exists.
Tween GlideBack(Component& tool, Vec3 to, float seconds, BoxCollider2D* const& collider,
                bool& returning);

/// A glide back that something else killed (a step taking the tool away) never re-enables
/// the collider by itself; the tool would stay untouchable for the rest of the level. Call
/// when the tool is enabled and every frame: it ends such a cut glide.
void RestoreIfGlideCut(const Tween& glide, bool& returning, BoxCollider2D* collider);

/// The collider to the shown sprite's size, centred (nothing without both or a sprite).
void FitCollider(BoxCollider2D* collider, const SpriteRenderer* sprite);
/// The collider to nothing, so the tool can no longer be hit.
void ShrinkCollider(BoxCollider2D* collider);

}  // namespace DragFollow
}  // namespace carspa
