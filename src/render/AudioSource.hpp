#pragma once
// A sound source: one clip on one device channel of its mixer group ("music" or "sfx").
//
// Play starts the clip from the beginning (also when it is playing or paused); Pause and
// UnPause hold and resume it; Stop ends it. Setting another clip, or none, stops what plays.
// A source only plays while its object is active and it is enabled; with `playOnAwake` it
// starts by itself each time it becomes active, and it stops when it is deactivated.
// `loop` is taken at Play; `volume` (0..1) and `mute` apply at once. A streamed clip (music)
// played before its samples are ready starts as soon as they arrive, fading in over
// kLateStartFade seconds of game time, so a track that comes in late never cuts in at full
// loudness (nor clicks, from a first sample far from silence).
#include <array>

#include "core/Behaviour.hpp"
#include "render/AudioBackend.hpp"

namespace carspa {

template <>
struct EnumTraits<MixerGroup> {
    static constexpr std::array<const char*, 2> names{"music", "sfx"};
};

class AudioSource : public Behaviour {
  public:
    ~AudioSource() override;

    bool loop = false;
    bool playOnAwake = true;
    float volume = 1;
    bool mute = false;
    MixerGroup outputAudioMixerGroup = MixerGroup::Sfx;

    const AudioClip* clip() const { return clip_; }
    void SetClip(const AudioClip* c);

    void Play();
    void Pause();
    void UnPause();
    void Stop();
    bool isPlaying() const;

    void SetVolume(float v);
    void SetMute(bool m);
    void SetLoop(bool l) { loop = l; }

    /// The device channel, or -1 before the first Play.
    int Channel() const { return channel_; }

    /// How long a streamed clip that starts late fades in.
    static constexpr float kLateStartFade = 0.3f;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void reflect(TypeBuilder<AudioSource>& t);

  private:
    bool EnsureChannel();
    void PushVolume();

    const AudioClip* clip_ = nullptr;
    int channel_ = -1;
    MixerGroup channelGroup_ = MixerGroup::Sfx;
    uint32_t generation_ = 0;
    float sentVolume_ = -1;
    bool paused_ = false;
    bool warnedNoChannel_ = false;
    bool waiting_ = false;   // Play asked for a streamed clip whose samples are not ready yet
    double fadeStart_ = -1;  // game time a late clip started, while it fades in
};

}  // namespace carspa
