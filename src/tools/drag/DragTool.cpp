#include "tools/drag/DragTool.hpp"

#include "core/BoxCollider2D.hpp"
#include "core/GameObject.hpp"
#include "render/SpriteRenderer.hpp"
#include "tools/drag/DragFollow.hpp"

namespace carspa {

void DragTool::Awake() {
    colliderSelf = GetComponent<BoxCollider2D>();
    spriteRenderer = GetComponent<SpriteRenderer>();
}

void DragTool::OnEnable() {
    DragFollow::RestoreIfGlideCut(glide_, returning_, colliderSelf);
}

void DragTool::Update() {
    DragFollow::RestoreIfGlideCut(glide_, returning_, colliderSelf);
}

void DragTool::RememberHome() {
    old_position = transform().LocalPosition();
    old_scale = transform().LocalScale();
}

void DragTool::Grab() {
    DragFollow::Grab(world(), transform(), screenPoint.z, old_position, old_scale, offset);
}

bool DragTool::PointerTarget(DragFollow::FingerPath& target) const {
    DragFollow::FingerPath finger;
    if (!DragFollow::PointerWorldPath(world(), screenPoint.z, finger)) return false;
    target = {finger.from + offset, finger.to + offset, finger.since};
    return true;
}

void DragTool::GlideBack() {
    glide_ = DragFollow::GlideBack(*this, old_position, returnTime, colliderSelf, returning_);
}

void DragTool::AdjustCollider() {
    DragFollow::FitCollider(colliderSelf, spriteRenderer);
}

void DragTool::ResetCollider() {
    DragFollow::ShrinkCollider(colliderSelf);
}

void DragTool::reflect(TypeBuilder<DragTool>& t) {
    t.Base<Behaviour>()
        .Field("is_dragable", &DragTool::is_dragable)
        .Field("is_allowed_to_return", &DragTool::is_allowed_to_return)
        .Field("DragSpeed", &DragTool::DragSpeed)
        .Field("returnTime", &DragTool::returnTime)
        .Field("old_position", &DragTool::old_position)
        .Field("old_scale", &DragTool::old_scale)
        .Field("screenPoint", &DragTool::screenPoint)
        .Field("offset", &DragTool::offset)
        .Field("colliderSelf", &DragTool::colliderSelf)
        .Field("spriteRenderer", &DragTool::spriteRenderer)
        .Method("AdjustCollider", &DragTool::AdjustCollider)
        .Method("ResetCollider", &DragTool::ResetCollider);
}

}  // namespace carspa
