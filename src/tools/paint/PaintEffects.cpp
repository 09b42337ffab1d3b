/*
 * Gives the paint tools one shared audio source for their sounds. The start, play and stop calls
 * each look it up afresh through EffectSource, so no pointer is kept between calls. Nothing here
 * clears the loop flag that StartEffectLoop sets.
 */
#include "tools/paint/PaintEffects.hpp"

#include "audio/AudioManager.hpp"
#include "render/AudioSource.hpp"

namespace carspa::PaintEffects {

AudioSource* EffectSource() {
    AudioManager* audio = AudioManager::instance;
    if (!audio || audio->SFX_Sources.empty()) return nullptr;
    return audio->SFX_Sources[0];
}

void StartEffectLoop(const AudioClip* clip) {
    AudioSource* source = EffectSource();
    if (!source) return;
    source->SetClip(clip);
    source->SetLoop(true);
    source->Play();
}

void PlayEffectClip(const AudioClip* clip) {
    AudioSource* source = EffectSource();
    if (!source) return;
    source->SetClip(clip);
    source->Play();
}

void StopEffectSource() {
    if (AudioSource* source = EffectSource()) source->Stop();
}

}  // namespace carspa::PaintEffects
