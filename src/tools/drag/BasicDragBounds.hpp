#pragma once
// A drag tool held inside a world rectangle. It follows the finger like BasicDrag, clamping
// the target (not the tool) to the rectangle, and raises notifications instead of driving
// feedback.
#include "core/Behaviour.hpp"
#include "core/Math.hpp"
#include "core/Tween.hpp"
#include "tools/drag/DragNotification.hpp"

namespace carspa {

class BoxCollider2D;
class SpriteRenderer;

class BasicDragBounds : public Behaviour {
  public:
    bool is_dragable = true;
    bool is_allowed_to_return = true;
    float DragSpeed = 0.1f;   ///< fraction of the gap per 1/60 s, clamped to [0, 1]
    float returnTime = 0.4f;  ///< seconds
    Vec3 old_position{};
    Vec3 old_scale{};
    Vec3 screenPoint{};  ///< only z: the camera depth of the pointer
    Vec3 offset{};
    DragNotification ActionDownEvent;  ///< after a press on a draggable tool
    DragNotification ActionMoveEvent;  ///< after each drag update of a draggable tool
    DragNotification ActionUpEvent;    ///< first thing at every release
    /// World rectangle the target is held in (x by left/right, y by bottom/top).
    float leftBound = 0;
    float rightBound = 0;
    float topBound = 0;
    float bottomBound = 0;
    BoxCollider2D* colliderSelf = nullptr;
    SpriteRenderer* spriteRenderer = nullptr;

    void AdjustCollider();
    void ResetCollider();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

    static void reflect(TypeBuilder<BasicDragBounds>& t);

  private:
    Tween glide_;
    bool returning_ = false;
};

}  // namespace carspa
