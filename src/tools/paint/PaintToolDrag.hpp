#pragma once
// A rubbing or drawing tool over a free-draw canvas (a dryer, a sponge, a razor). It follows
// the finger like every drag tool and glides home (0.5 s) when let go, hands the canvas its drawing
// point (its first child) when it wakes, and plays its pick-up and rubbing sounds, a tilt and
// an optional dryer air stream. When the canvas is complete it calls one of the six leave
// operations: the tool goes home, waits, and leaves to the right, locked.
#include "tools/drag/DragNotification.hpp"
#include "tools/drag/DragTool.hpp"

namespace carspa {

class AudioSource;
class PaintCanvas;
class ParticleSystem;

// Home (`old_position`) is also recorded when the tool wakes.
class PaintToolDrag : public DragTool, public DragEvents {
  public:
    PaintToolDrag();

    PaintCanvas* _drawable = nullptr;
    bool isRotate = false;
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
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

    static void reflect(TypeBuilder<PaintToolDrag>& t);

  private:
    void Leave(bool hideIndicator);
};

}  // namespace carspa
