#pragma once
// Renders a MusicDescription into one seamless loop: every note is mixed circularly into a buffer
// of exactly the loop's length, so tails that ring past the end sound at the start and playback
// from the last sample into the first is as continuous as any other pair of samples.
#include <string>

#include "render/AudioBackend.hpp"
#include "render/synth/MusicDescription.hpp"

namespace carspa {

class MusicGenerator {
  public:
    /// Throws SynthError naming `source` when the tune would be silent.
    static AudioClip Render(const MusicDescription& music, const std::string& name,
                            const std::string& source);

    /// The melody as one token list per bar (written out, or generated from the seed), for tests
    /// and for rendering.
    static std::vector<std::vector<MelodyToken>> Melody(const MusicDescription& music);
};

}  // namespace carspa
