#include "tools/drag/BasicDrag.hpp"

#include "core/BoxCollider2D.hpp"
#include "core/GameObject.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"
#include "render/Animator.hpp"
#include "render/AudioSource.hpp"
#include "render/ParticleSystem.hpp"
#include "render/SpriteRenderer.hpp"
#include "tools/drag/DragFollow.hpp"

namespace carspa {

void BasicDrag::Awake() {
    colliderSelf = GetComponent<BoxCollider2D>();
    spriteRenderer = GetComponent<SpriteRenderer>();
    isDragging = false;
}

void BasicDrag::OnEnable() {
    if (animator) animator->Play("idle");
    if (particle) particle->Stop();
    if (Detector) Detector->SetActive(false);
    if (audioSource) audioSource->Stop();
    DragFollow::RestoreIfGlideCut(glide_, returning_, colliderSelf);
}

void BasicDrag::Update() {
    DragFollow::RestoreIfGlideCut(glide_, returning_, colliderSelf);
}

void BasicDrag::OnMouseDown() {
    if (is_dragable)
        DragFollow::Grab(world(), transform(), screenPoint.z, old_position, old_scale, offset);
    if (particle) particle->Play();
    if (audioSource) audioSource->Play();
    if (Detector) Detector->SetActive(true);
    if (changeOffset) ShiftGraphic(ToolOffset);
    holdingTool = true;
}

void BasicDrag::OnMouseDrag() {
    if (!is_dragable) return;
    Vec3 pointer;
    if (!DragFollow::PointerWorldPoint(world(), screenPoint.z, pointer)) return;
    isDragging = DragFollow::Follow(world(), transform(), pointer + offset, DragSpeed);
}

void BasicDrag::OnMouseUp() {
    if (is_allowed_to_return)
        glide_ = DragFollow::GlideBack(*this, old_position, returnTime, colliderSelf, returning_);
    isDragging = false;
    if (animator) animator->Play("idle");
    if (particle) particle->Stop();
    if (Detector) Detector->SetActive(false);
    if (audioSource) audioSource->Pause();
    if (changeOffset) ShiftGraphic(startOffset);
    holdingTool = false;
}

void BasicDrag::ShiftGraphic(Vec3 to) {
    if (!ToolToOffset) return;
    Transform& node = ToolToOffset->transform();
    world().Tweens().Kill(node);
    world().Tweens().LocalMove(node, to, 0.5f);
}

void BasicDrag::AdjustCollider() {
    DragFollow::FitCollider(colliderSelf, spriteRenderer);
}

void BasicDrag::ResetCollider() {
    DragFollow::ShrinkCollider(colliderSelf);
}

void BasicDrag::reflect(TypeBuilder<BasicDrag>& t) {
    t.Base<Behaviour>()
        .Field("is_dragable", &BasicDrag::is_dragable)
        .Field("is_allowed_to_return", &BasicDrag::is_allowed_to_return)
        .Field("DragSpeed", &BasicDrag::DragSpeed)
        .Field("returnTime", &BasicDrag::returnTime)
        .Field("old_position", &BasicDrag::old_position)
        .Field("old_scale", &BasicDrag::old_scale)
        .Field("screenPoint", &BasicDrag::screenPoint)
        .Field("offset", &BasicDrag::offset)
        .Field("isDragging", &BasicDrag::isDragging)
        .Field("animator", &BasicDrag::animator)
        .Field("particle", &BasicDrag::particle)
        .Field("audioSource", &BasicDrag::audioSource)
        .Field("Detector", &BasicDrag::Detector)
        .Field("colliderSelf", &BasicDrag::colliderSelf)
        .Field("spriteRenderer", &BasicDrag::spriteRenderer)
        .Field("changeOffset", &BasicDrag::changeOffset)
        .Field("ToolToOffset", &BasicDrag::ToolToOffset)
        .Field("ToolOffset", &BasicDrag::ToolOffset)
        .Field("startOffset", &BasicDrag::startOffset)
        .Field("holdingTool", &BasicDrag::holdingTool)
        .Method("AdjustCollider", &BasicDrag::AdjustCollider)
        .Method("ResetCollider", &BasicDrag::ResetCollider);
}

}  // namespace carspa
