#pragma once
// The boundary between the audio-source model and the sound device. render/ models
// call it; the platform implements it on the sound device, tests with a recording fake.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace carspa {

/// PCM in memory: 16-bit signed, interleaved, at `sampleRate`. Owned by the clip library
/// and alive for the whole run (the mixer plays it without copying).
///
/// A music track is `streamed`: its samples are rendered in the background once a source
/// wants to play it, filled in on the main thread when ready, and freed again once no source
/// has wanted it for a while, so only the track a scene plays is held in memory.
struct AudioClip {
    std::string name;
    std::vector<int16_t> samples;
    int sampleRate = 44100;
    int channels = 2;
    bool streamed = false;
    /// Set by a source that plays (or waits for) a streamed clip, every frame it does; the
    /// clip library clears it when it looks.
    mutable bool wanted = false;
    float Length() const {
        return samples.empty()
                   ? 0.0f
                   : static_cast<float>(samples.size()) / static_cast<float>(channels * sampleRate);
    }
};

enum class MixerGroup : uint8_t { Music, Sfx };

class IAudioBackend {
  public:
    virtual ~IAudioBackend() = default;
    /// One device channel per audio source; returns its id (>= 0), or -1 when none is free.
    virtual int OpenChannel(MixerGroup group) = 0;
    virtual void CloseChannel(int channel) = 0;
    virtual void Play(int channel, const AudioClip& clip, bool loop) = 0;
    virtual void Stop(int channel) = 0;
    virtual void Pause(int channel) = 0;
    virtual void Resume(int channel) = 0;
    virtual bool IsPlaying(int channel) const = 0;
    /// Linear 0..1 volume of the source itself.
    virtual void SetVolume(int channel, float volume) = 0;
    /// The mixer's exposed decibel parameter of a group ("music", "sfx"); -80 dB is silence.
    virtual void SetGroupDecibels(MixerGroup group, float db) = 0;
    virtual float GroupDecibels(MixerGroup group) const = 0;
};

}  // namespace carspa
