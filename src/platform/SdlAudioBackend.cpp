/*
 * Plays clips on mixer channels, keeping beside each channel the state the mixer does not hold for
 * it. `channels_` runs parallel to the mixer's own channels: an index is the channel number, and
 * both must grow together. A caller opens a channel, controls it by number and closes it; a number
 * not in use is ignored. Play gets its sound from a cache of chunks that point into sample buffers
 * without owning them, so a buffer must outlive its chunk. With no device open, the mixer is left
 * alone.
 */
#include "platform/SdlAudioBackend.hpp"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <string_view>

#include "core/Log.hpp"
#include "core/Math.hpp"

namespace carspa {

namespace {
constexpr int kMaxChannels = 256;
constexpr int kStopFadeMs = 10;  // Stop() fades out over this long instead of cutting
size_t GroupIndex(MixerGroup g) {
    return g == MixerGroup::Music ? 0 : 1;
}
}  // namespace

int SdlAudioBackend::MixVolume(float sourceVolume, float groupDb) {
    if (groupDb <= -80.0f || sourceVolume <= 0) return 0;
    const float gain = Clamp01(sourceVolume) * std::pow(10.0f, std::fmin(groupDb, 20.0f) / 20.0f);
    // A boost can lift a quiet source but not pass the mixer's ceiling: at +6 dB a volume of 0.25
    // gives 64, while 1.0 works out at 255 and is held to 128.
    return std::clamp(static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

SdlAudioBackend::SdlAudioBackend() {
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        // No sound card (a container, a remote session): fall back to SDL's dummy device so
        // sources still play, loop and finish on time, just unheard.
        const std::string reason = Mix_GetError();
        // If the dummy driver is already the one in use, trying it again would gain nothing.
        const char* driver = SDL_GetCurrentAudioDriver();
        if (driver && std::string_view(driver) == "dummy") {
            Log::Error("audio: cannot open the sound device: " + reason);
            return;
        }
        // SDL picks its audio driver when the subsystem starts, so it has to be shut down and
        // started again for the hint to count.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
            Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            Log::Error("audio: no sound device (" + reason + "), and no silent one either");
            return;
        }
        Log::Info("audio: no sound device (" + reason + "); sound plays silently");
    }
    open_ = true;
    // The device may run at another rate or channel count than was asked for. ChunkFor converts to
    // these values, so they must be what was really opened.
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0) {
        frequency_ = frequency;
        format_ = format;
        deviceChannels_ = channels;
    }
    Mix_AllocateChannels(16);
    channels_.resize(16);
}

SdlAudioBackend::~SdlAudioBackend() {
    if (!open_) return;
    // Playback ends before the chunks go, and the chunks go before the mixer closes. The converted
    // samples are members, so they outlive this body.
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : chunks_) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
}

bool SdlAudioBackend::Valid(int channel) const {
    return open_ && channel >= 0 && static_cast<size_t>(channel) < channels_.size() &&
           channels_[static_cast<size_t>(channel)].used;
}

int SdlAudioBackend::OpenChannel(MixerGroup group) {
    if (!open_) return -1;
    auto it =
        std::find_if(channels_.begin(), channels_.end(), [](const Channel& c) { return !c.used; });
    if (it == channels_.end()) {
        if (channels_.size() >= kMaxChannels) {
            Log::Error("audio: all 256 channels are in use");
            return -1;
        }
        // Doubles from 16 up to 256, the mixer's channels first and the records after.
        const size_t grown = std::min<size_t>(channels_.size() * 2, kMaxChannels);
        Mix_AllocateChannels(static_cast<int>(grown));
        // The old size is the index of the first new slot; the iterator is made afresh because
        // resizing may move the records.
        const size_t at = channels_.size();
        channels_.resize(grown);
        it = channels_.begin() + static_cast<ptrdiff_t>(at);
    }
    const int channel = static_cast<int>(it - channels_.begin());
    *it = Channel{true, group, 1.0f, false};
    Mix_GroupChannel(channel, kGroupTag[GroupIndex(group)]);
    // The mixer keeps a channel's volume from its last owner, so it is set anew here.
    ApplyVolume(channel);
    return channel;
}

void SdlAudioBackend::CloseChannel(int channel) {
    if (!Valid(channel)) return;
    Mix_HaltChannel(channel);
    Mix_GroupChannel(channel, -1);
    channels_[static_cast<size_t>(channel)] = Channel{};
}

// Returns the clip's chunk, made on first use, or null if the clip is empty or cannot be
// converted. A clip counts as unchanged while its sample pointer and length stay the same. A
// failure is not remembered, so the next Play tries again.
Mix_Chunk* SdlAudioBackend::ChunkFor(const AudioClip& clip) {
    Converted& c = chunks_[&clip];
    if (c.chunk && c.source == clip.samples.data() && c.sourceSize == clip.samples.size())
        return c.chunk;
    if (c.chunk) {
        // The clip's samples were replaced: make sure no channel still plays the old ones.
        for (size_t i = 0; i < channels_.size(); ++i)
            if (Mix_GetChunk(static_cast<int>(i)) == c.chunk) Mix_HaltChannel(static_cast<int>(i));
        Mix_FreeChunk(c.chunk);
        c.chunk = nullptr;
    }
    c.source = clip.samples.data();
    c.sourceSize = clip.samples.size();
    c.pcm.clear();
    if (clip.samples.empty() || clip.channels < 1 || clip.sampleRate < 1) return nullptr;
    const auto bytes = static_cast<Uint32>(clip.samples.size() * sizeof(int16_t));
    if (clip.sampleRate == frequency_ && clip.channels == deviceChannels_ &&
        format_ == AUDIO_S16SYS) {
        // Mix_QuickLoad_RAW plays the buffer in place; clips live for the whole run.
        c.chunk = Mix_QuickLoad_RAW(
            reinterpret_cast<Uint8*>(const_cast<int16_t*>(clip.samples.data())), bytes);
        return c.chunk;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels), clip.sampleRate,
                          format_, static_cast<Uint8>(deviceChannels_), frequency_) < 0) {
        Log::Error("audio: cannot convert clip " + clip.name + ": " + SDL_GetError());
        return nullptr;
    }
    // The conversion works in place, so the buffer needs room for its largest stage. For example,
    // 2000 bytes of 22050 Hz mono become about 8000 at 44100 Hz stereo.
    c.pcm.resize(static_cast<size_t>(bytes) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(c.pcm.data(), clip.samples.data(), bytes);
    cvt.buf = c.pcm.data();
    cvt.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&cvt) != 0) {
        Log::Error("audio: cannot convert clip " + clip.name + ": " + SDL_GetError());
        c.pcm.clear();
        return nullptr;
    }
    // Cut to the converted length before the chunk takes the pointer: resizing `pcm` later could
    // leave the chunk pointing at freed memory.
    c.pcm.resize(static_cast<size_t>(cvt.len_cvt));
    c.chunk = Mix_QuickLoad_RAW(c.pcm.data(), static_cast<Uint32>(c.pcm.size()));
    return c.chunk;
}

void SdlAudioBackend::Play(int channel, const AudioClip& clip, bool loop) {
    if (!Valid(channel)) return;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return;
    Channel& c = channels_[static_cast<size_t>(channel)];
    // A channel started afresh is no longer one that Wake should resume.
    c.suspended = false;
    if (c.stopping) {
        // Playing again over a fade-out: start from the full channel volume.
        Mix_HaltChannel(channel);
        c.stopping = false;
        ApplyVolume(channel);
    }
    // The mixer counts extra repeats: -1 loops without end, 0 plays once.
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0)
        Log::Error("audio: cannot play " + clip.name + ": " + Mix_GetError());
}

void SdlAudioBackend::Stop(int channel) {
    if (!Valid(channel)) return;
    Channel& c = channels_[static_cast<size_t>(channel)];
    c.suspended = false;
    // Cutting a looping tool sound mid-wave clicks; a 10 ms fade is too short to hear as a fade.
    // A paused channel would never finish the fade, so it is halted at once.
    if (Mix_Playing(channel) && !Mix_Paused(channel) && !c.stopping) {
        // The flag stays set after the fade has run out; Play or CloseChannel clears it. A second
        // Stop meanwhile neither restarts the fade nor cuts it short.
        c.stopping = true;
        Mix_FadeOutChannel(channel, kStopFadeMs);
    } else if (!c.stopping) {
        Mix_HaltChannel(channel);
    }
}

void SdlAudioBackend::Pause(int channel) {
    if (!Valid(channel)) return;
    // A pause asked for while suspended becomes the caller's own, so Wake will not undo it.
    channels_[static_cast<size_t>(channel)].suspended = false;
    if (channels_[static_cast<size_t>(channel)].stopping) return;
    Mix_Pause(channel);
}

void SdlAudioBackend::Resume(int channel) {
    if (!Valid(channel)) return;
    Mix_Resume(channel);
}

bool SdlAudioBackend::IsPlaying(int channel) const {
    if (!Valid(channel)) return false;
    return !channels_[static_cast<size_t>(channel)].stopping && Mix_Playing(channel) != 0 &&
           Mix_Paused(channel) == 0;
}

void SdlAudioBackend::SetVolume(int channel, float volume) {
    if (!Valid(channel)) return;
    channels_[static_cast<size_t>(channel)].volume = Clamp01(volume);
    ApplyVolume(channel);
}

void SdlAudioBackend::ApplyVolume(int channel) {
    const Channel& c = channels_[static_cast<size_t>(channel)];
    Mix_Volume(channel, MixVolume(c.volume, groupDb_[GroupIndex(c.group)]));
}

void SdlAudioBackend::SetGroupDecibels(MixerGroup group, float db) {
    // A level that is not finite counts as 0 dB, which leaves the sources' own volumes as they
    // are.
    groupDb_[GroupIndex(group)] = std::isfinite(db) ? std::clamp(db, -80.0f, 20.0f) : 0.0f;
    // Channels opened later pick the level up in OpenChannel; those already open need their volume
    // worked out again now.
    for (size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].used && channels_[i].group == group) ApplyVolume(static_cast<int>(i));
}

float SdlAudioBackend::GroupDecibels(MixerGroup group) const {
    return groupDb_[GroupIndex(group)];
}

void SdlAudioBackend::Suspend() {
    if (!open_) return;
    for (size_t i = 0; i < channels_.size(); ++i) {
        const int ch = static_cast<int>(i);
        if (channels_[i].used && channels_[i].stopping) {
            Mix_HaltChannel(ch);  // a fade-out would hang while paused
        } else if (channels_[i].used && Mix_Playing(ch) && !Mix_Paused(ch)) {
            // Only channels heard at this moment are marked. One already paused keeps its flag as
            // it was, so a second Suspend before Wake loses nothing.
            Mix_Pause(ch);
            channels_[i].suspended = true;
        }
    }
}

void SdlAudioBackend::Wake() {
    if (!open_) return;
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].used && channels_[i].suspended) {
            Mix_Resume(static_cast<int>(i));
            // Cleared once resumed, so another Wake cannot restart a channel paused since then.
            channels_[i].suspended = false;
        }
    }
}

}  // namespace carspa
