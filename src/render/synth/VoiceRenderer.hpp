#pragma once
// Renders single notes of a voice into a mono buffer: oscillator or noise, pitch sweep and
// vibrato, filter (with cutoff sweep), then envelope and tremolo, so every note ends at exactly
// zero whatever the filter does.
#include <cstdint>
#include <vector>

#include "render/synth/SoundDescription.hpp"

namespace carspa {

class VoiceRenderer {
  public:
    explicit VoiceRenderer(int sampleRate) : sampleRate_(sampleRate) {}

    /// One copy of `voice` (its start, pan and repeats are the caller's), at `pitchScale` times
    /// its frequency and `gain` times its level. `out` is resized to the note's length; its
    /// capacity is kept, so one buffer serves every note of a clip.
    void RenderNote(const Voice& voice, double pitchScale, double gain, uint64_t seed,
                    std::vector<float>& out) const;
    /// Samples of a note whose envelope is `envelope`.
    int NoteSamples(const Envelope& envelope) const;

  private:
    int sampleRate_;
};

}  // namespace carspa
