/*
 * Holds the process-wide choice of sound backend, with a silent one standing in while none is set.
 */
#include "render/AudioOutput.hpp"

#include "render/RecordingAudioBackend.hpp"

namespace carspa {

namespace {
struct State {
    RecordingAudioBackend silent{false};
    IAudioBackend* current = nullptr;
    // Starts above the 0 a new AudioSource holds, so a source without a channel never matches.
    uint32_t generation = 1;
};
State& Get() {
    static State s;
    return s;
}
}  // namespace

void AudioOutput::SetBackend(IAudioBackend* backend) {
    State& s = Get();
    s.current = backend;
    ++s.generation;
}

IAudioBackend& AudioOutput::Backend() {
    State& s = Get();
    return s.current ? *s.current : s.silent;
}

uint32_t AudioOutput::Generation() {
    return Get().generation;
}

}  // namespace carspa
