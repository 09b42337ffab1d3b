#include "tools/drag/DragTool.hpp"

#include "core/BoxCollider2D.hpp"
#include "core/GameObject.hpp"
#include "render/SpriteRenderer.hpp"
#include "render/WorldRenderer.hpp"
#include "tools/drag/DragFollow.hpp"

namespace carspa {

void DragTool::Awake() {
    colliderSelf = GetComponent<BoxCollider2D>();
    spriteRenderer = GetComponent<SpriteRenderer>();
}

void DragTool::OnEnable() {
    DragFollow::RestoreIfGlideCut(glide_, returning_, colliderSelf);
}

// Taken away while held (its step ended, the view changed): nothing holds it any more.
void DragTool::OnDisable() {
    held_ = false;
    Lift(false);
}

void DragTool::Update() {
    DragFollow::RestoreIfGlideCut(glide_, returning_, colliderSelf);
    if (lifted_ && !held_ && !returning_) Lift(false);
}

void DragTool::RememberHome() {
    old_position = transform().LocalPosition();
    old_scale = transform().LocalScale();
}

void DragTool::Grab() {
    DragFollow::Grab(world(), transform(), screenPoint.z, old_position, old_scale, offset);
    held_ = true;
    Lift(true);
}

void DragTool::LetGo() {
    held_ = false;
    if (!returning_) Lift(false);
}

// The renderers are looked up at each change rather than kept, so none is touched after it
// is gone; a press or a release is not a per-frame path, and the scratch list is reused.
void DragTool::Lift(bool above) {
    if (lifted_ == above) return;
    lifted_ = above;
    renderers_.clear();
    gameObject().GetComponentsInChildren(renderers_, true);
    for (WorldRenderer* r : renderers_) r->aboveUi = above;
}

bool DragTool::PointerTarget(FingerPath& target) const {
    if (!DragFollow::PointerWorldPath(world(), screenPoint.z, target)) return false;
    target.Shift(offset);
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
