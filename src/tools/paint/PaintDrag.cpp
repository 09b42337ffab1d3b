/*
 * Runs one hold of the paint gun: pressing starts brush input, tilt, animation, looping sound and
 * spray, dragging steers the gun towards the finger, and releasing winds them down. Each effect
 * depends on its own flag, and the spray and the animator also on a non-null pointer. The sound
 * goes through PaintEffects, so the hold and the trigger contacts share one audio source.
 * Listeners follow each phase through the Action events.
 */
#include "tools/paint/PaintDrag.hpp"

#include "audio/AudioManager.hpp"
#include "audio/VibrationManager.hpp"
#include "core/Collider2D.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"
#include "level/GameManager.hpp"
#include "render/Animator.hpp"
#include "render/AudioSource.hpp"
#include "render/ParticleSystem.hpp"
#include "render/ScratchRevealSurface.hpp"
#include "tools/drag/DragFollow.hpp"
#include "tools/paint/PaintEffects.hpp"

namespace carspa {

PaintDrag::PaintDrag() {
    returnTime = kReturnTime;
}

void PaintDrag::Awake() {
    DragTool::Awake();
    // Home is known before the first press, so sending the gun home early keeps it in place.
    RememberHome();
}

void PaintDrag::SetBrushInput(bool on) {
    for (ScratchRevealSurface* surface : _paint)
        if (surface) surface->SetInputEnabled(on);
}

void PaintDrag::OnMouseDown() {
    if (is_dragable) {
        Grab();
        ActionDownEvent.Raise();
        SetBrushInput(true);
        if (isAnimation && _animator) {
            _animator->Rebind();
            _animator->SetEnabled(true);
        }
        if (isRotate)
            world().Tweens().LocalRotate(transform(), Vec3{0, 0, kTiltDegrees}, kTiltTime);
        if (isDragSound) PaintEffects::StartEffectLoop(_clip);
        if (isParticle && _particle) {
            // MoveToInitialPosition deactivates the spray object, so it has to be made active
            // again before Play.
            _particle->gameObject().SetActive(true);
            _particle->Play();
            _particle->SetEmissionEnabled(true);
        }
    }
    // Outside the is_dragable test, as is the matching line in OnMouseUp, so a press on a locked
    // gun also turns the flag off and its release turns it on again.
    if (GameManager::Instance) GameManager::Instance->canShowParticles = false;
}

void PaintDrag::OnMouseDrag() {
    FingerPath target;
    // is_dragable is tested first, so no target is worked out for a locked gun; the move event
    // below is raised either way.
    if (is_dragable && PointerTarget(target))
        DragFollow::Follow(world(), transform(), target, DragSpeed);
    ActionMoveEvent.Raise();
}

// The up event goes out before is_allowed_to_return is read, so a listener that changes the flag
// decides about this very release. The clean-up does not look at is_dragable: a gun locked in
// mid-stroke still switches off its brush input, sound and spray.
void PaintDrag::OnMouseUp() {
    ActionUpEvent.Raise();
    if (is_allowed_to_return) {
        GlideBack();
        if (isRotate) world().Tweens().LocalRotate(transform(), Vec3{0, 0, 0}, kTiltTime);
    }
    SetBrushInput(false);
    if (isAnimation && _animator) _animator->SetEnabled(false);
    if (isDragSound) PaintEffects::StopEffectSource();
    if (isParticle && _particle) {
        _particle->Stop();
        _particle->SetEmissionEnabled(false);
    }
    if (GameManager::Instance) GameManager::Instance->canShowParticles = true;
    LetGo();
}

// Sends the gun home without a release: no up event is raised and brush input is left as it is.
void PaintDrag::MoveToInitialPosition() {
    GlideBack();
    if (isAnimation && _animator) _animator->SetEnabled(false);
    if (isRotate) world().Tweens().LocalRotate(transform(), Vec3{0, 0, 0}, kTiltTime);
    if (isDragSound) PaintEffects::StopEffectSource();
    if (isParticle && _particle) _particle->gameObject().SetActive(false);
}

void PaintDrag::ChangeParticleColor(int colorNumber) {
    static constexpr Color kColors[] = {{1, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 0, 1}};
    // The upper bound 2 is the last index of the table above, so another colour needs this test
    // raised with it.
    if (colorNumber < 0 || colorNumber > 2 || !_particle) return;
    _particle->SetStartColor(kColors[colorNumber]);
}

void PaintDrag::_rem_event_function() {
    ActionMoveEvent.Raise();
}

void PaintDrag::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject().CompareTag("Vibration")) return;
    Log::Info("CALLING VIBRATOR");
    // PlayEffectClip leaves the loop setting alone, so a contact during a hold restarts the clip
    // with the looping that StartEffectLoop switched on.
    if (isDragSound) PaintEffects::PlayEffectClip(_clip);
    if (VibrationManager::instance) VibrationManager::instance->SingleVibration();
}

void PaintDrag::OnTriggerExit2D(Collider2D&) {
    if (isDragSound) PaintEffects::StopEffectSource();
}

void PaintDrag::reflect(TypeBuilder<PaintDrag>& t) {
    t.Base<DragTool>()
        .Field("_paint", &PaintDrag::_paint)
        .Field("isDragSound", &PaintDrag::isDragSound)
        .Field("isParticle", &PaintDrag::isParticle)
        .Field("isAnimation", &PaintDrag::isAnimation)
        .Field("isRotate", &PaintDrag::isRotate)
        .Field("_clip", &PaintDrag::_clip)
        .Field("_particle", &PaintDrag::_particle)
        .Field("_animator", &PaintDrag::_animator)
        .Method("MoveToInitialPosition", &PaintDrag::MoveToInitialPosition)
        .Method("ChangeParticleColor", &PaintDrag::ChangeParticleColor)
        .Method("_rem_event_function", &PaintDrag::_rem_event_function);
}

}  // namespace carspa
