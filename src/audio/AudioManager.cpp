/*
 * Runs the scene's music and effect sources and sets the mixer's levels. Calls arrive on the
 * object itself or through the static helpers, which go by way of `instance`; Awake sets that
 * pointer and OnDestroy clears it. Clapping and timed clips are coroutines that start their
 * sources, wait, and then look the sources up again by index before undoing what they did.
 */
#include "audio/AudioManager.hpp"

#include "core/GameObject.hpp"
#include "core/Random.hpp"
#include "core/World.hpp"
#include "render/AudioMixer.hpp"
#include "render/AudioSource.hpp"

namespace carspa {

AudioManager* AudioManager::instance = nullptr;

void AudioManager::Awake() {
    instance = this;
}

void AudioManager::OnDestroy() {
    // If another manager woke before this one is destroyed, `instance` already points to that one
    // and has to stay.
    if (instance == this) instance = nullptr;
}

void AudioManager::ChangeMusic() {
    if (!Music_Source || BG_Clips.empty()) return;
    Music_Source->loop = true;
    // The index stays in bounds only while Range leaves out its upper bound: three clips need 0, 1
    // or 2.
    Music_Source->SetClip(BG_Clips[world().random().Range(0, static_cast<int>(BG_Clips.size()))]);
    Music_Source->Play();
}

void AudioManager::SetMusic(bool status) {
    // Decibels are logarithmic: -10 dB is about 0.32 of full amplitude, -80 dB is 0.0001, which is
    // as good as silent.
    if (MainMixer) MainMixer->SetFloat("music", status ? -10.0f : -80.0f);
}

void AudioManager::SetSFX(bool status) {
    if (MainMixer) MainMixer->SetFloat("sfx", status ? 0.0f : -80.0f);
}

void AudioManager::PlayClapping() {
    StartCoroutine(Clapping());
}

Routine AudioManager::Clapping() {
    for (size_t i : {size_t{2}, size_t{3}})
        if (i < SFX_Sources.size() && SFX_Sources[i]) SFX_Sources[i]->gameObject().SetActive(true);
    co_await WaitForSeconds{3.0f};
    for (size_t i : {size_t{2}, size_t{3}})
        if (i < SFX_Sources.size() && SFX_Sources[i]) SFX_Sources[i]->gameObject().SetActive(false);
}

AudioSource* AudioManager::Source(int index) const {
    // The sign is tested before the cast, since -1 as a size_t would be a huge index.
    return index >= 0 && index < static_cast<int>(SFX_Sources.size())
               ? SFX_Sources[static_cast<size_t>(index)]
               : nullptr;
}

void AudioManager::PlayTimed(int sourceIndex, const AudioClip* clip, bool loop, float timeDur) {
    if (instance) instance->PlayTimedClip(sourceIndex, clip, loop, timeDur);
}

void AudioManager::PlayRandomClip(Random& random, const std::vector<const AudioClip*>& clips,
                                  int sourceIndex) {
    if (clips.empty()) return;
    // The duration of -1 makes TimedClip wait for the clip's own length.
    PlayTimed(sourceIndex,
              clips[static_cast<size_t>(random.Range(0, static_cast<int>(clips.size())))], false,
              -1);
}

void AudioManager::PlayTimedClip(int sourceIndex, const AudioClip* clip, bool loop, float timeDur) {
    AudioSource* source = Source(sourceIndex);
    if (!source) return;
    source->loop = loop;
    StartCoroutine(TimedClip(sourceIndex, clip, loop, timeDur));
}

Routine AudioManager::TimedClip(int sourceIndex, const AudioClip* clip, bool loop, float timeDur) {
    if (AudioSource* source = Source(sourceIndex)) {
        source->SetClip(clip);
        source->Play();
    }
    // With `timeDur` -1 a 2.5 s clip waits 2.5 s; a null clip has no length to ask for and waits 0
    // s.
    co_await WaitForSeconds{timeDur > 0 ? timeDur : (clip ? clip->Length() : 0.0f)};
    if (AudioSource* source = Source(sourceIndex); source && !loop) source->SetClip(nullptr);
}

void AudioManager::reflect(TypeBuilder<AudioManager>& t) {
    t.Base<Behaviour>()
        .Field("MainMixer", &AudioManager::MainMixer)
        .Field("SFX_Sources", &AudioManager::SFX_Sources)
        .Field("Music_Source", &AudioManager::Music_Source)
        .Field("BG_Clips", &AudioManager::BG_Clips)
        .Method("ChangeMusic", &AudioManager::ChangeMusic)
        .Method("SetMusic", &AudioManager::SetMusic)
        .Method("SetSFX", &AudioManager::SetSFX)
        .Method("PlayClapping", &AudioManager::PlayClapping);
}

}  // namespace carspa
