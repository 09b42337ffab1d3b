/*
 * Plays one clip through a backend channel that is opened on the first Play and reopened when the
 * backend or mixer group changes. A channel id counts only while the stored generation equals
 * AudioOutput's, so methods check that before using it. Play on a streamed clip without samples
 * only marks it as wanted and waits; LateUpdate calls Play again once samples are there, and keeps
 * the volume and fade up to date.
 */
#include "render/AudioSource.hpp"

#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/World.hpp"
#include "render/AudioOutput.hpp"

namespace carspa {

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
    t.Base<Behaviour>()
        .Field("clip", &AudioSource::clip_)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("volume", &AudioSource::volume)
        .Field("mute", &AudioSource::mute)
        .Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
        .Method("Play", &AudioSource::Play)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause)
        .Method("Stop", &AudioSource::Stop);
}

AudioSource::~AudioSource() {
    // After a backend change the old id may belong to another source's channel, so it is not
    // closed.
    if (channel_ >= 0 && generation_ == AudioOutput::Generation())
        AudioOutput::Backend().CloseChannel(channel_);
}

bool AudioSource::EnsureChannel() {
    IAudioBackend& backend = AudioOutput::Backend();
    const uint32_t gen = AudioOutput::Generation();
    if (channel_ >= 0 && generation_ == gen && channelGroup_ == outputAudioMixerGroup) return true;
    if (channel_ >= 0 && generation_ == gen) backend.CloseChannel(channel_);
    channel_ = backend.OpenChannel(outputAudioMixerGroup);
    channelGroup_ = outputAudioMixerGroup;
    generation_ = gen;
    // No clamped volume equals -1, so the next PushVolume is sure to reach the new channel.
    sentVolume_ = -1;
    if (channel_ < 0 && !warnedNoChannel_) {
        warnedNoChannel_ = true;
        Log::Error("AudioSource on " + gameObject().Path() + ": no free sound channel");
    }
    return channel_ >= 0;
}

void AudioSource::PushVolume() {
    float gain = 1;
    if (fadeStart_ >= 0) {
        // With `volume` 0.8, 0.15 s into a 0.3 s fade the gain is 0.5 and 0.4 is sent.
        gain = static_cast<float>((world().time().time - fadeStart_) / kLateStartFade);
        if (gain >= 1) fadeStart_ = -1;
        gain = Clamp01(gain);
    }
    const float v = mute ? 0.0f : Clamp01(volume) * gain;
    if (v == sentVolume_) return;
    sentVolume_ = v;
    AudioOutput::Backend().SetVolume(channel_, v);
}

void AudioSource::SetClip(const AudioClip* c) {
    if (c == clip_) return;
    // Stop also clears `waiting_`; otherwise LateUpdate could start the new clip because the old
    // one was awaited.
    Stop();
    clip_ = c;
}

void AudioSource::Play() {
    if (!clip_ || !isActiveAndEnabled()) return;
    if (!EnsureChannel()) return;
    const bool ready = !clip_->streamed || !clip_->samples.empty();
    // A clip that was waited for starts late, into whatever the scene already plays: it fades in.
    fadeStart_ = ready && waiting_ ? world().time().time : -1;
    // Sent before the clip starts, so a late one begins at gain 0 instead of sounding briefly at
    // full volume.
    PushVolume();
    paused_ = false;
    if (!ready) {
        // Stop what played before; the clip starts in LateUpdate once it has been rendered.
        AudioOutput::Backend().Stop(channel_);
        clip_->wanted = true;
        waiting_ = true;
        return;
    }
    // Cleared only now, because the fade decision above needs to know that the clip was waited
    // for.
    waiting_ = false;
    AudioOutput::Backend().Play(channel_, *clip_, loop);
}

void AudioSource::Pause() {
    if (channel_ < 0 || generation_ != AudioOutput::Generation() || !isPlaying()) return;
    paused_ = true;
    AudioOutput::Backend().Pause(channel_);
}

void AudioSource::UnPause() {
    if (channel_ < 0 || generation_ != AudioOutput::Generation() || !paused_) return;
    paused_ = false;
    AudioOutput::Backend().Resume(channel_);
}

void AudioSource::Stop() {
    paused_ = false;
    waiting_ = false;
    if (channel_ < 0 || generation_ != AudioOutput::Generation()) return;
    AudioOutput::Backend().Stop(channel_);
}

bool AudioSource::isPlaying() const {
    return channel_ >= 0 && generation_ == AudioOutput::Generation() && !paused_ &&
           AudioOutput::Backend().IsPlaying(channel_);
}

void AudioSource::SetVolume(float v) {
    volume = v;
    if (channel_ >= 0 && generation_ == AudioOutput::Generation()) PushVolume();
}

void AudioSource::SetMute(bool m) {
    mute = m;
    if (channel_ >= 0 && generation_ == AudioOutput::Generation()) PushVolume();
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

// The fields are public and scenes or game code may write them directly.
void AudioSource::LateUpdate() {
    if (channel_ >= 0 && generation_ == AudioOutput::Generation()) PushVolume();
    if (!clip_ || !clip_->streamed) return;
    if (waiting_ && !clip_->samples.empty()) Play();
    // A paused source counts too, so its track stays wanted until it resumes.
    if (waiting_ || paused_ || isPlaying()) clip_->wanted = true;
}

}  // namespace carspa
