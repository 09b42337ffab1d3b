/*
 * Turns trigger contacts into the marks that SpriteFader::Update measures a fade between. Entering
 * sets canStartFading and fadingSince, leaving clears the flag and sets fadingStopped, and both
 * times come from eventTime, so a contact part-way through a frame counts only for its share of
 * it.
 */
#include "tools/fade/SpriteFaderDetection.hpp"

#include "core/Collider2D.hpp"
#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "level/ContactTags.hpp"
#include "render/Animator.hpp"
#include "render/AudioSource.hpp"
#include "render/ParticleSystem.hpp"
#include "tools/drag/BasicDrag.hpp"
#include "tools/fade/SpriteFader.hpp"

namespace carspa {

void SpriteFaderDetection::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject().CompareTag(ContactTags::SpriteFade) || !BD || !BD->isDragging) return;
    if (SpriteFader* fader = other.gameObject().GetComponent<SpriteFader>()) {
        fader->canStartFading = true;
        fader->fadingSince = world().time().eventTime;
        if (audioSource) audioSource->Play();
    }
    if (BD->animator) BD->animator->Play("move");
    if (particle) particle->Play();
}

// Does not ask whether BD is still dragging, as entering does: a tool let go on the patch must
// still end the fade, sound and particles when contact ends.
void SpriteFaderDetection::OnTriggerExit2D(Collider2D& other) {
    if (!other.gameObject().CompareTag(ContactTags::SpriteFade)) return;
    if (SpriteFader* fader = other.gameObject().GetComponent<SpriteFader>()) {
        fader->canStartFading = false;
        fader->fadingStopped = world().time().eventTime;
        if (audioSource) audioSource->Pause();
    }
    if (particle) particle->Stop();
}

void SpriteFaderDetection::reflect(TypeBuilder<SpriteFaderDetection>& t) {
    t.Base<Behaviour>()
        .Field("BD", &SpriteFaderDetection::BD)
        .Required()
        .Field("audioSource", &SpriteFaderDetection::audioSource)
        .Field("particle", &SpriteFaderDetection::particle);
}

}  // namespace carspa
