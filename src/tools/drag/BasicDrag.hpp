#pragma once
// A hand tool the player picks up and moves over the car. While the finger is down the tool
// eases towards the point under the finger (keeping the grab offset); when it lifts, the
// tool glides back to where it was picked up with its collider off. It also switches the
// tool's feedback (animation, particles, sound, contact sensor, shifted graphic) and
// publishes `isDragging` and `holdingTool` for the cleaning behaviours.
#include "level/CountedStepTool.hpp"
#include "tools/drag/DragTool.hpp"

namespace carspa {

class Animator;
class ParticleSystem;
class AudioSource;

class BasicDrag : public DragTool, public CountedStepTool {
  public:
    /// True while the held tool is still closing on its target (more than 0.00001 units away).
    bool isDragging = false;
    Animator* animator = nullptr;        ///< optional; states "idle" and "move"
    ParticleSystem* particle = nullptr;  ///< optional; runs while held
    AudioSource* audioSource = nullptr;  ///< optional; plays while held
    GameObject* Detector = nullptr;      ///< optional contact sensor, active only while held
    bool changeOffset = false;
    GameObject* ToolToOffset = nullptr;  ///< child graphic shifted while held
    Vec3 ToolOffset{};                   ///< its local position while held
    Vec3 startOffset{};                  ///< its local position while not held
    /// True from press to release.
    bool holdingTool = false;

    /// The level's counted step is done: releasing no longer glides the tool back.
    void KeepWhereReleased() override { is_allowed_to_return = false; }

    void Awake() override;
    void OnEnable() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

    static void reflect(TypeBuilder<BasicDrag>& t);

  private:
    void ShiftGraphic(Vec3 to);
};

}  // namespace carspa
