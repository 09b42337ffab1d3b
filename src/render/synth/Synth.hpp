#pragma once
// Turns a sound-effect description into PCM: every voice copy rendered and panned into a stereo
// mix, DC removed, peak-normalised to the description's volume, and either faded in and out
// (one-shots start and end at silence) or crossfaded end-into-start (loops repeat seamlessly).
#include <string>
#include <vector>

#include "render/AudioBackend.hpp"
#include "render/synth/SoundDescription.hpp"

namespace carspa {

class Synth {
  public:
    static constexpr int kSampleRate = 44100;
    // Every note already starts from silence; the fade-in only guards the very first samples,
    // so it is kept short enough not to blunt a click's attack.
    static constexpr double kFadeIn = 0.001;
    static constexpr double kFadeOut = 0.008;

    /// Throws SynthError naming `source` when the result would be silent.
    static AudioClip Render(const SoundDescription& description, const std::string& name,
                            const std::string& source);

    /// Shared finishing steps (also used by the music generator).
    static void RemoveDc(std::vector<float>& channel, bool periodic);
    /// Scales both channels so the louder peak is `volume`; returns false when all is silent.
    static bool Normalise(std::vector<float>& left, std::vector<float>& right, double volume);
    static AudioClip ToClip(const std::vector<float>& left, const std::vector<float>& right,
                            const std::string& name);
    /// Equal-power pan gains for `pan` in -1..1.
    static void PanGains(double pan, float& left, float& right);
};

}  // namespace carspa
