#include "tools/paint/PaintToolDrag.hpp"

#include "core/BoxCollider2D.hpp"
#include "core/GameObject.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"
#include "render/AudioSource.hpp"
#include "render/ParticleSystem.hpp"
#include "tools/drag/DragFollow.hpp"
#include "tools/paint/PaintCanvas.hpp"

namespace carspa {

void PaintToolDrag::Awake() {
    collider_ = GetComponent<BoxCollider2D>();
    old_position = transform().LocalPosition();
    old_scale = transform().LocalScale();
    if (_drawable && gameObject().ChildCount() > 0) _drawable->SetToolTip(&gameObject().Child(0));
}

void PaintToolDrag::OnEnable() {
    DragFollow::RestoreIfGlideCut(glide_, returning_, collider_);
}
void PaintToolDrag::Update() {
    DragFollow::RestoreIfGlideCut(glide_, returning_, collider_);
}

void PaintToolDrag::OnMouseDown() {
    if (!is_dragable) return;
    DragFollow::Grab(world(), transform(), screenPoint.z, old_position, old_scale, offset);
    ActionDownEvent.Raise();
    if (ToolPickSound) ToolPickSound->Play();
    if (RubSound) RubSound->Play();
    if (isRotate) world().Tweens().LocalRotate(transform(), Vec3{0, 0, kTiltDegrees}, kTiltTime);
    if (isDryer && DryerParticle) DryerParticle->Play();
}

void PaintToolDrag::OnMouseDrag() {
    if (is_dragable) {
        Vec3 pointer;
        if (DragFollow::PointerWorldPoint(world(), screenPoint.z, pointer))
            DragFollow::Follow(world(), transform(), pointer + offset, DragSpeed);
    }
    ActionMoveEvent.Raise();
}

void PaintToolDrag::OnMouseUp() {
    ActionUpEvent.Raise();
    if (is_allowed_to_return) {
        glide_ = DragFollow::GlideBack(*this, old_position, kReturnTime, collider_, returning_);
        if (RubSound) RubSound->Stop();
    }
    if (isRotate) world().Tweens().LocalRotate(transform(), Vec3{0, 0, 0}, kTiltTime);
    if (isDryer && DryerParticle) DryerParticle->Stop();
}

void PaintToolDrag::Leave(bool hideIndicator) {
    if (hideIndicator && Indicator) Indicator->SetActive(false);
    if (RubSound) RubSound->Stop();
    is_dragable = false;
    is_allowed_to_return = false;
    TweenManager& tweens = world().Tweens();
    Transform& node = transform();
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
    t.Base<Behaviour>()
        .Field("_drawable", &PaintToolDrag::_drawable)
        .Field("is_dragable", &PaintToolDrag::is_dragable)
        .Field("is_allowed_to_return", &PaintToolDrag::is_allowed_to_return)
        .Field("isRotate", &PaintToolDrag::isRotate)
        .Field("DragSpeed", &PaintToolDrag::DragSpeed)
        .Field("old_position", &PaintToolDrag::old_position)
        .Field("old_scale", &PaintToolDrag::old_scale)
        .Field("screenPoint", &PaintToolDrag::screenPoint)
        .Field("offset", &PaintToolDrag::offset)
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
