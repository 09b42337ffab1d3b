#pragma once
// An audio backend with no device: it keeps each channel's state like a real mixer would
// (playing, paused, looping, position) and, when asked to, records every call as a line
// ("play 0 pop loop=0", "stop 0", "group music -10") for tests to read. Advance() moves the
// clips on, so a one-shot clip stops playing when its length has passed, as on a device.
// Serves as the silent backend before the app sets a real one.
#include <string>
#include <vector>

#include "render/AudioBackend.hpp"

namespace carspa {

class RecordingAudioBackend : public IAudioBackend {
  public:
    explicit RecordingAudioBackend(bool record = true, int channels = 32)
        : record_(record), channels_(static_cast<size_t>(channels)) {}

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

    /// Moves playing clips on by `seconds`; one-shot clips that reach their end stop.
    void Advance(float seconds);

    struct Channel {
        bool open = false;
        MixerGroup group = MixerGroup::Sfx;
        const AudioClip* clip = nullptr;
        bool playing = false, paused = false, loop = false;
        float volume = 1;
        float position = 0;  ///< seconds into the clip
    };
    const Channel& ChannelState(int channel) const {
        return channels_.at(static_cast<size_t>(channel));
    }
    const std::vector<std::string>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    bool Called(const std::string& line) const;

  private:
    Channel* At(int channel);
    const Channel* At(int channel) const;
    void Record(std::string line);

    bool record_;
    std::vector<Channel> channels_;
    float groupDb_[2] = {0, 0};
    std::vector<std::string> calls_;
};

}  // namespace carspa
