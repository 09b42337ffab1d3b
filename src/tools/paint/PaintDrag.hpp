#pragma once
// The paint gun of a painting step. It follows the finger like a drag tool and glides home
// (0.75 s) when let go; while it is held it switches on the brush input of its paint surfaces,
// takes over effect source 0 for the looping spray sound, runs the spray particles, tilts and
// animates, and keeps the scene's touch sparkles off. A "Vibration" object it touches gives a
// haptic pulse and restarts the spray sound; the end of any contact stops it.
#include <vector>

#include "core/Behaviour.hpp"
#include "core/Math.hpp"
#include "core/Tween.hpp"
#include "tools/drag/DragNotification.hpp"

namespace carspa {

class Animator;
class BoxCollider2D;
class ParticleSystem;
class ScratchRevealSurface;
struct AudioClip;

class PaintDrag : public Behaviour {
  public:
    bool is_dragable = true;
    bool is_allowed_to_return = true;
    float DragSpeed = 0.1f;  ///< fraction of the gap per 1/60 s, clamped to [0, 1]
    /// Home (local position, recorded when the gun wakes and at every press it follows) and
    /// the scale at the last press.
    Vec3 old_position{};
    Vec3 old_scale{};
    Vec3 screenPoint{};  ///< only z: the camera depth of the pointer
    Vec3 offset{};       ///< world position minus the pointer's world point at the press
    DragNotification ActionDownEvent;
    DragNotification ActionMoveEvent;
    DragNotification ActionUpEvent;
    std::vector<ScratchRevealSurface*> _paint;  ///< may be empty: the gun paints nothing
    bool isDragSound = false;
    bool isParticle = false;
    bool isAnimation = false;
    bool isRotate = false;
    const AudioClip* _clip = nullptr;     ///< spray sound, needed with isDragSound
    ParticleSystem* _particle = nullptr;  ///< spray, needed with isParticle
    Animator* _animator = nullptr;        ///< needed with isAnimation

    static constexpr float kReturnTime = 0.75f;
    static constexpr float kTiltTime = 0.12f;
    static constexpr float kTiltDegrees = 22.0f;

    void MoveToInitialPosition();
    /// 0 red, 1 blue, 2 black; any other number changes nothing.
    void ChangeParticleColor(int colorNumber);
    void _rem_event_function();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;

    static void reflect(TypeBuilder<PaintDrag>& t);

  private:
    void SetBrushInput(bool on);
    void GlideHome();
    BoxCollider2D* collider_ = nullptr;
    Tween glide_;
    bool returning_ = false;
};

}  // namespace carspa
