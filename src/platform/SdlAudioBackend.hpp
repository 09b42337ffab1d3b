#pragma once
// Audio sources on SDL_mixer channels. Each source owns one channel; channels are tagged with
// their mixer group ("music" tag 1, "sfx" tag 2) and their volume is the source's own volume
// scaled by the group's decibels: volume * 10^(dB/20), with -80 dB and below silent.
// Clips play from their own PCM without copying when it matches the device format, else from
// a converted copy made once per clip.
#include <SDL_mixer.h>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "render/AudioBackend.hpp"

namespace carspa {

class SdlAudioBackend final : public IAudioBackend {
  public:
    /// Opens the audio device. Without a sound card it falls back to SDL's dummy driver (sound
    /// is timed but unheard); only when even that fails does OpenChannel return -1.
    SdlAudioBackend();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    bool DeviceOpen() const { return open_; }

    int OpenChannel(MixerGroup group) override;
    void CloseChannel(int channel) override;
    void Play(int channel, const AudioClip& clip, bool loop) override;
    void Stop(int channel) override;
    void Pause(int channel) override;
    void Resume(int channel) override;
    bool IsPlaying(int channel) const override;
    void SetVolume(int channel, float volume) override;
    void SetGroupDecibels(MixerGroup group, float db) override;
    float GroupDecibels(MixerGroup group) const override;

    /// The app went to the background: pause what plays and remember it; Wake resumes
    /// exactly those channels, leaving ones the game paused itself alone.
    void Suspend();
    void Wake();

    /// SDL_mixer volume (0..128) the formula gives; exposed for tests of the mapping.
    static int MixVolume(float sourceVolume, float groupDb);
    static constexpr int kGroupTag[2] = {1, 2};

  private:
    struct Channel {
        bool used = false;
        MixerGroup group = MixerGroup::Sfx;
        float volume = 1;
        bool suspended = false;
        bool stopping = false;  // fading out after Stop(): no longer counts as playing
    };
    struct Converted {
        const int16_t* source = nullptr;
        size_t sourceSize = 0;
        std::vector<uint8_t> pcm;  // empty when the clip plays from its own samples
        Mix_Chunk* chunk = nullptr;
    };
    bool Valid(int channel) const;
    void ApplyVolume(int channel);
    Mix_Chunk* ChunkFor(const AudioClip& clip);

    bool open_ = false;
    int frequency_ = 44100, deviceChannels_ = 2;
    Uint16 format_ = AUDIO_S16SYS;
    std::vector<Channel> channels_;
    std::array<float, 2> groupDb_{0, 0};
    std::unordered_map<const AudioClip*, Converted> chunks_;
};

}  // namespace carspa
