/*
 * Moves a rubbing tool with the finger and runs its sounds, tilt and dryer stream around each
 * hold. Press, drag and release work on the inherited drag state and raise the matching Action
 * event for listeners. The six MoveBack operations end the tool's part: each calls Leave, which
 * chains a move home with a move out to the side. They differ only in whether the Indicator is
 * hidden too.
 */
#include "tools/paint/PaintToolDrag.hpp"

#include "core/GameObject.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"
#include "render/AudioSource.hpp"
#include "render/ParticleSystem.hpp"
#include "tools/drag/DragFollow.hpp"
#include "tools/paint/PaintCanvas.hpp"

namespace carspa {

PaintToolDrag::PaintToolDrag() {
    returnTime = kReturnTime;
}

void PaintToolDrag::Awake() {
    DragTool::Awake();
    // Leave moves the tool to old_position, so home has to be known even if the tool was never
    // pressed.
    RememberHome();
    // The child count is checked before Child(0) is taken; a tool without a child sets no tool tip
    // on the canvas.
    if (_drawable && gameObject().ChildCount() > 0) _drawable->SetToolTip(&gameObject().Child(0));
}

void PaintToolDrag::OnMouseDown() {
    if (!is_dragable) return;
    Grab();
    ActionDownEvent.Raise();
    if (ToolPickSound) ToolPickSound->Play();
    if (RubSound) RubSound->Play();
    if (isRotate) world().Tweens().LocalRotate(transform(), Vec3{0, 0, kTiltDegrees}, kTiltTime);
    if (isDryer && DryerParticle) DryerParticle->Play();
}

void PaintToolDrag::OnMouseDrag() {
    FingerPath target;
    if (is_dragable && PointerTarget(target))
        DragFollow::Follow(world(), transform(), target, DragSpeed);
    // Raised on every drag call, also when the tool is locked or no pointer target was found.
    ActionMoveEvent.Raise();
}

void PaintToolDrag::OnMouseUp() {
    // Raised before is_allowed_to_return is read, so a listener can still decide whether this
    // release glides home.
    ActionUpEvent.Raise();
    if (is_allowed_to_return) {
        GlideBack();
        if (RubSound) RubSound->Stop();
    }
    if (isRotate) world().Tweens().LocalRotate(transform(), Vec3{0, 0, 0}, kTiltTime);
    if (isDryer && DryerParticle) DryerParticle->Stop();
    LetGo();
}

void PaintToolDrag::Leave(bool hideIndicator) {
    if (hideIndicator && Indicator) Indicator->SetActive(false);
    if (RubSound) RubSound->Stop();
    StayPut();
    TweenManager& tweens = world().Tweens();
    Transform& node = transform();
    // The second move is only created when the first completes: 0.75 s home, 0.5 s of waiting and
    // 0.75 s to local x 6, about 2 s in all. The captured references name the tween manager and
    // the tool's own transform, not locals of Leave, so they do not dangle when Leave returns.
    tweens.LocalMove(node, old_position, 0.75f).OnComplete(*this, [&tweens, &node] {
        tweens.LocalMoveX(node, kLeaveX, 0.75f).SetDelay(0.5f);
    });
}

void PaintToolDrag::MoveBackRaser() {
    Leave(false);
}
void PaintToolDrag::MoveBackFaceCleaner() {
    Leave(false);
}
void PaintToolDrag::MoveBackHairDryer() {
    Leave(false);
}
void PaintToolDrag::MoveBackEyebrowTool() {
    Leave(true);
}
void PaintToolDrag::MoveBackEyeShadeTool() {
    Leave(true);
}
void PaintToolDrag::MoveBackEyeLashesTool() {
    Leave(true);
}
void PaintToolDrag::_rem_event_function() {
    ActionMoveEvent.Raise();
}

void PaintToolDrag::reflect(TypeBuilder<PaintToolDrag>& t) {
    t.Base<DragTool>()
        .Field("_drawable", &PaintToolDrag::_drawable)
        .Field("isRotate", &PaintToolDrag::isRotate)
        .Field("ToolPickSound", &PaintToolDrag::ToolPickSound)
        .Field("RubSound", &PaintToolDrag::RubSound)
        .Field("isDryer", &PaintToolDrag::isDryer)
        .Field("DryerParticle", &PaintToolDrag::DryerParticle)
        .Field("Indicator", &PaintToolDrag::Indicator)
        .Method("MoveBackRaser", &PaintToolDrag::MoveBackRaser)
        .Method("MoveBackFaceCleaner", &PaintToolDrag::MoveBackFaceCleaner)
        .Method("MoveBackHairDryer", &PaintToolDrag::MoveBackHairDryer)
        .Method("MoveBackEyebrowTool", &PaintToolDrag::MoveBackEyebrowTool)
        .Method("MoveBackEyeShadeTool", &PaintToolDrag::MoveBackEyeShadeTool)
        .Method("MoveBackEyeLashesTool", &PaintToolDrag::MoveBackEyeLashesTool)
        .Method("_rem_event_function", &PaintToolDrag::_rem_event_function);
}

}  // namespace carspa
