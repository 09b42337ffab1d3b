#pragma once
// A hand tool the player picks up and moves over the car. While the finger is down the tool
// eases towards the point under the finger (keeping the grab offset); when it lifts, the
// tool glides back to where it was picked up with its collider off. It also switches the
// tool's feedback (animation, particles, sound, contact sensor, shifted graphic) and
// publishes `isDragging` and `holdingTool` for the cleaning behaviours.
#include "core/Behaviour.hpp"
#include "core/Math.hpp"
#include "core/Tween.hpp"

namespace carspa {

class Animator;
class ParticleSystem;
class AudioSource;
class BoxCollider2D;
class SpriteRenderer;

class BasicDrag : public Behaviour {
  public:
    /// False: a press records nothing and drag updates do not move the tool (feedback still runs).
    bool is_dragable = true;
    /// True: releasing glides the tool back to `old_position`.
    bool is_allowed_to_return = true;
    /// Fraction of the remaining gap covered per 1/60 s while held, clamped to [0, 1].
    float DragSpeed = 0.1f;
    /// Seconds the glide back takes.
    float returnTime = 0.4f;
    /// Local position and scale at the last press made while draggable.
    Vec3 old_position{};
    Vec3 old_scale{};
    /// Only z is used: the camera depth given with the pointer's screen position.
    Vec3 screenPoint{};
    /// World position minus the pointer's world point at the press.
    Vec3 offset{};
    /// True while the held tool is still closing on its target (more than 0.00001 units away).
    bool isDragging = false;
    Animator* animator = nullptr;           ///< optional; states "idle" and "move"
    ParticleSystem* particle = nullptr;     ///< optional; runs while held
    AudioSource* audioSource = nullptr;     ///< optional; plays while held
    GameObject* Detector = nullptr;         ///< optional contact sensor, active only while held
    BoxCollider2D* colliderSelf = nullptr;  ///< the tool's own collider (taken at first activation)
    SpriteRenderer* spriteRenderer =
        nullptr;  ///< the tool's own sprite (taken at first activation)
    bool changeOffset = false;
    GameObject* ToolToOffset = nullptr;  ///< child graphic shifted while held
    Vec3 ToolOffset{};                   ///< its local position while held
    Vec3 startOffset{};                  ///< its local position while not held
    /// True from press to release.
    bool holdingTool = false;

    /// Collider to the shown sprite's size, centred.
    void AdjustCollider();
    /// Collider to nothing, so the tool can no longer be hit.
    void ResetCollider();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

    /// True between a release that started the glide back and its end.
    bool Returning() const { return returning_; }

    static void reflect(TypeBuilder<BasicDrag>& t);

  private:
    void ShiftGraphic(Vec3 to);
    Tween glide_;
    bool returning_ = false;
};

}  // namespace carspa
