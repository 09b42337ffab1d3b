#pragma once
// The paint gun of a painting step. It follows the finger like every drag tool and glides home
// (0.75 s) when let go; while it is held it switches on the brush input of its paint surfaces,
// takes over effect source 0 for the looping spray sound, runs the spray particles, tilts and
// animates, and keeps the scene's touch sparkles off. A "Vibration" object it touches gives a
// haptic pulse and restarts the spray sound; the end of any contact stops it.
#include <vector>

#include "tools/drag/DragNotification.hpp"
#include "tools/drag/DragTool.hpp"

namespace carspa {

class Animator;
class ParticleSystem;
class ScratchRevealSurface;
struct AudioClip;

// Home (`old_position`) is also recorded when the gun wakes, so sending it home before the
// first press keeps it in place.
class PaintDrag : public DragTool, public DragEvents {
  public:
    PaintDrag();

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
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;

    static void reflect(TypeBuilder<PaintDrag>& t);

  private:
    void SetBrushInput(bool on);
};

}  // namespace carspa
