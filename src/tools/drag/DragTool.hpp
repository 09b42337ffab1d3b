#pragma once
// What every drag tool keeps and does: whether it may be dragged and may glide back, how fast
// it follows the finger, where it was picked up, the grab offset, its own collider and sprite,
// and the glide back with its collider off. BasicDrag and BasicDragBounds build on it.
//
// A tool in the player's hand is drawn over the play UI (WorldRenderer::aboveUi on every
// renderer under it), from the press that picks it up until it is let go, and on through its
// glide back, so it never passes under a button.
#include <vector>

#include "core/Behaviour.hpp"
#include "core/Math.hpp"
#include "core/Tween.hpp"

namespace carspa {

struct FingerPath;
class BoxCollider2D;
class SpriteRenderer;
class WorldRenderer;

class DragTool : public Behaviour {
  public:
    /// False: a press records nothing and drag updates do not move the tool.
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
    BoxCollider2D* colliderSelf = nullptr;  ///< the tool's own collider (taken at first activation)
    SpriteRenderer* spriteRenderer =
        nullptr;  ///< the tool's own sprite (taken at first activation)

    /// Collider to the shown sprite's size, centred.
    void AdjustCollider();
    /// Collider to nothing, so the tool can no longer be hit.
    void ResetCollider();
    /// The step is done with this tool: it can no longer be dragged, and it stays where the
    /// finger lets it go instead of gliding back.
    void StayPut() {
        is_dragable = false;
        is_allowed_to_return = false;
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// True between a release that started the glide back and its end.
    bool Returning() const { return returning_; }
    /// True while the tool is drawn over the play UI: held, or gliding back.
    bool AboveUi() const { return lifted_; }

    static void reflect(TypeBuilder<DragTool>& t);

  protected:
    /// Takes the tool's present local position and scale as `old_position` and `old_scale`
    /// (for a tool that may be sent home before its first press).
    void RememberHome();
    /// The press: records `old_position`, `old_scale` and the grab `offset`, and lifts the
    /// tool over the play UI.
    void Grab();
    /// The finger lets go (every release, after any GlideBack): the tool drops back under the
    /// UI now, or when its glide back ends.
    void LetGo();
    /// Where the held tool is heading over this frame: the finger's path plus the grab offset.
    /// False (`target` untouched) when the scene has no camera.
    bool PointerTarget(FingerPath& target) const;
    /// The release: glides back to `old_position` with the collider off.
    void GlideBack();

  private:
    void Lift(bool above);

    Tween glide_;
    bool returning_ = false;
    bool held_ = false, lifted_ = false;
    std::vector<WorldRenderer*> renderers_;  ///< scratch: the renderers under the tool
};

}  // namespace carspa
