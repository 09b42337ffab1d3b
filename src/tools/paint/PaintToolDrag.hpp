#pragma once
// A rubbing or drawing tool over a free-draw canvas (a dryer, a sponge, a razor). It follows
// the finger like a drag tool and glides home (0.5 s) when let go, hands the canvas its drawing
// point (its first child) when it wakes, and plays its pick-up and rubbing sounds, a tilt and
// an optional dryer air stream. When the canvas is complete it calls one of the six leave
// operations: the tool goes home, waits, and leaves to the right, locked.
#include "core/Behaviour.hpp"
#include "core/Math.hpp"
#include "core/Tween.hpp"
#include "tools/drag/DragNotification.hpp"

namespace carspa {

class AudioSource;
class BoxCollider2D;
class PaintCanvas;
class ParticleSystem;

class PaintToolDrag : public Behaviour {
  public:
    PaintCanvas* _drawable = nullptr;
    bool is_dragable = true;
    bool is_allowed_to_return = true;
    bool isRotate = false;
    float DragSpeed = 0.1f;  ///< fraction of the gap per 1/60 s, clamped to [0, 1]
    /// Home (recorded when the tool wakes and at every press it follows) and press scale.
    Vec3 old_position{};
    Vec3 old_scale{};
    Vec3 screenPoint{};  ///< only z: the camera depth of the pointer
    Vec3 offset{};
    DragNotification ActionDownEvent;
    DragNotification ActionMoveEvent;
    DragNotification ActionUpEvent;
    AudioSource* ToolPickSound = nullptr;
    AudioSource* RubSound = nullptr;
    bool isDryer = false;
    ParticleSystem* DryerParticle = nullptr;  ///< needed with isDryer
    GameObject* Indicator = nullptr;

    static constexpr float kReturnTime = 0.5f;
    static constexpr float kTiltTime = 0.3f;
    static constexpr float kTiltDegrees = 25.75f;
    static constexpr float kLeaveX = 6.0f;

    void MoveBackRaser();
    void MoveBackFaceCleaner();
    void MoveBackHairDryer();
    void MoveBackEyebrowTool();
    void MoveBackEyeShadeTool();
    void MoveBackEyeLashesTool();
    void _rem_event_function();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

    static void reflect(TypeBuilder<PaintToolDrag>& t);

  private:
    void Leave(bool hideIndicator);
    BoxCollider2D* collider_ = nullptr;
    Tween glide_;
    bool returning_ = false;
};

}  // namespace carspa
