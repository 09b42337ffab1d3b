/*
 * Starts and pauses the tool's audio source as its trigger enters and leaves tagged objects.
 * Contacts are not counted: with two such objects touched, leaving either one pauses the sound.
 */
#include "tools/toggles/ToolAudioPlayer.hpp"

#include "core/Collider2D.hpp"
#include "core/GameObject.hpp"
#include "level/ContactTags.hpp"
#include "render/AudioSource.hpp"

namespace carspa {

void ToolAudioPlayer::OnTriggerEnter2D(Collider2D& other) {
    if (audioSource && other.gameObject().CompareTag(ContactTags::ToolAudio)) audioSource->Play();
}

void ToolAudioPlayer::OnTriggerExit2D(Collider2D& other) {
    if (audioSource && other.gameObject().CompareTag(ContactTags::ToolAudio)) audioSource->Pause();
}

void ToolAudioPlayer::reflect(TypeBuilder<ToolAudioPlayer>& t) {
    t.Base<Behaviour>().Field("audioSource", &ToolAudioPlayer::audioSource);
}

}  // namespace carspa
