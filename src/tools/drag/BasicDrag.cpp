/*
 * Turns presses, drags and releases into motion and feedback for one tool. A press records the
 * grab through DragTool and starts the feedback, each drag update hands the finger's path to
 * DragFollow::Follow, and a release starts the glide back, undoes the feedback and then lets go.
 * That order matters, because the base class decides from its glide state when the tool drops back
 * under the UI.
 */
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
    DragTool::Awake();
    isDragging = false;
}

void BasicDrag::OnEnable() {
    if (animator) animator->Play("idle");
    if (particle) particle->Stop();
    if (Detector) Detector->SetActive(false);
    if (audioSource) audioSource->Stop();
    DragTool::OnEnable();
}

void BasicDrag::OnMouseDown() {
    if (is_dragable) Grab();
    if (particle) particle->Play();
    if (audioSource) audioSource->Play();
    if (Detector) Detector->SetActive(true);
    if (changeOffset) ShiftGraphic(ToolOffset);
    holdingTool = true;
}

void BasicDrag::OnMouseDrag() {
    if (!is_dragable) return;
    FingerPath target;
    if (!PointerTarget(target)) return;
    // The result is measured before the step: a gap of 0.001 units is over the rest limit, so the
    // flag is true even if this step closes it.
    isDragging = DragFollow::Follow(world(), transform(), target, DragSpeed);
}

void BasicDrag::OnMouseUp() {
    if (is_allowed_to_return) GlideBack();
    isDragging = false;
    if (animator) animator->Play("idle");
    if (particle) particle->Stop();
    if (Detector) Detector->SetActive(false);
    if (audioSource) audioSource->Pause();
    if (changeOffset) ShiftGraphic(startOffset);
    holdingTool = false;
    // Stays after GlideBack: LetGo lowers the tool at once unless a glide is already marked as
    // running.
    LetGo();
}

void BasicDrag::ShiftGraphic(Vec3 to) {
    if (!ToolToOffset) return;
    Transform& node = ToolToOffset->transform();
    // A release within 0.5 s of the press would otherwise leave two tweens pulling the node to
    // different places.
    world().Tweens().Kill(node);
    world().Tweens().LocalMove(node, to, 0.5f);
}

void BasicDrag::reflect(TypeBuilder<BasicDrag>& t) {
    t.Base<DragTool>()
        .Field("isDragging", &BasicDrag::isDragging)
        .Field("animator", &BasicDrag::animator)
        .Field("particle", &BasicDrag::particle)
        .Field("audioSource", &BasicDrag::audioSource)
        .Field("Detector", &BasicDrag::Detector)
        .Field("changeOffset", &BasicDrag::changeOffset)
        .Field("ToolToOffset", &BasicDrag::ToolToOffset)
        .Field("ToolOffset", &BasicDrag::ToolOffset)
        .Field("startOffset", &BasicDrag::startOffset)
        .Field("holdingTool", &BasicDrag::holdingTool);
}

}  // namespace carspa
