/*
 * Imitates a mixer with a fixed set of channels and, if recording is on, logs each call that takes
 * effect as a line of text. A channel must be opened before use; calls on a closed or out-of-range
 * one change nothing and leave no line. Time passes only through Advance, which is what ends
 * one-shot clips.
 */
#include "render/RecordingAudioBackend.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace carspa {

namespace {
const char* GroupName(MixerGroup g) {
    return g == MixerGroup::Music ? "music" : "sfx";
}
// %g drops trailing zeros, so -10 is logged as "-10" and 0.5 as "0.5"; expected lines must use the
// same form.
std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%g", static_cast<double>(v));
    return buf;
}
}  // namespace

// The shared gate for channel numbers: null for a negative, too large or closed one, so callers
// need a single check.
RecordingAudioBackend::Channel* RecordingAudioBackend::At(int channel) {
    if (channel < 0 || static_cast<size_t>(channel) >= channels_.size()) return nullptr;
    Channel& c = channels_[static_cast<size_t>(channel)];
    return c.open ? &c : nullptr;
}

const RecordingAudioBackend::Channel* RecordingAudioBackend::At(int channel) const {
    return const_cast<RecordingAudioBackend*>(this)->At(channel);
}

void RecordingAudioBackend::Record(std::string line) {
    if (record_) calls_.push_back(std::move(line));
}

bool RecordingAudioBackend::Called(const std::string& line) const {
    return std::find(calls_.begin(), calls_.end(), line) != calls_.end();
}

// Takes the lowest free channel, so a closed number is handed out again. The slot is reset first,
// which puts its volume back to 1. Returns -1 when all are open.
int RecordingAudioBackend::OpenChannel(MixerGroup group) {
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].open) continue;
        channels_[i] = Channel{};
        channels_[i].open = true;
        channels_[i].group = group;
        Record("open " + std::to_string(i) + " " + GroupName(group));
        return static_cast<int>(i);
    }
    Record("open failed");
    return -1;
}

void RecordingAudioBackend::CloseChannel(int channel) {
    if (Channel* c = At(channel)) {
        *c = Channel{};
        Record("close " + std::to_string(channel));
    }
}

void RecordingAudioBackend::Play(int channel, const AudioClip& clip, bool loop) {
    Channel* c = At(channel);
    if (!c) return;
    // Only the pointer is kept, so the clip must outlive its use by this channel. The volume is
    // left as it was set before.
    c->clip = &clip;
    c->playing = true;
    c->paused = false;
    c->loop = loop;
    c->position = 0;
    Record("play " + std::to_string(channel) + " " + clip.name + " loop=" + (loop ? "1" : "0"));
}

void RecordingAudioBackend::Stop(int channel) {
    if (Channel* c = At(channel)) {
        c->playing = c->paused = false;
        c->position = 0;
        Record("stop " + std::to_string(channel));
    }
}

void RecordingAudioBackend::Pause(int channel) {
    // A paused channel keeps `playing` set, which lets Resume tell it from a stopped one. Pausing
    // twice logs two lines, while a second Resume logs none.
    if (Channel* c = At(channel); c && c->playing) {
        c->paused = true;
        Record("pause " + std::to_string(channel));
    }
}

void RecordingAudioBackend::Resume(int channel) {
    if (Channel* c = At(channel); c && c->playing && c->paused) {
        c->paused = false;
        Record("resume " + std::to_string(channel));
    }
}

bool RecordingAudioBackend::IsPlaying(int channel) const {
    const Channel* c = At(channel);
    return c && c->playing && !c->paused;
}

void RecordingAudioBackend::SetVolume(int channel, float volume) {
    if (Channel* c = At(channel)) {
        c->volume = volume;
        Record("volume " + std::to_string(channel) + " " + Number(volume));
    }
}

void RecordingAudioBackend::SetGroupDecibels(MixerGroup group, float db) {
    // The group's enum value is the index, so the array needs one slot per group.
    groupDb_[static_cast<int>(group)] = db;
    Record(std::string("group ") + GroupName(group) + " " + Number(db));
}

float RecordingAudioBackend::GroupDecibels(MixerGroup group) const {
    return groupDb_[static_cast<int>(group)];
}

void RecordingAudioBackend::Advance(float seconds) {
    for (Channel& c : channels_) {
        if (!c.open || !c.playing || c.paused || !c.clip) continue;
        c.position += seconds;
        const float len = c.clip->Length();
        if (c.loop) {
            // Wraps into the clip: at 1.75 s of a 2 s loop, advancing 0.5 s gives 0.25 s. A clip
            // of zero length is not wrapped, as fmod by 0 gives NaN.
            if (len > 0) c.position = std::fmod(c.position, len);
        } else if (c.position >= len) {
            // Ends in the same state as Stop, but writes no line to the log.
            c.playing = false;
            c.position = 0;
        }
    }
}

}  // namespace carspa
