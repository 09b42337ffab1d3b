#pragma once
// Turns a sound-effect description into PCM: every voice copy rendered and panned into a stereo
// mix, DC removed, peak-normalised to the description's volume, and either faded in and out
// (one-shots start and end at silence) or crossfaded end-into-start (loops repeat seamlessly).
#include <algorithm>
#include <cstdint>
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

    /// A one-pole DC blocker (about 10 Hz at 44.1 kHz, well below anything a phone speaker
    /// plays). The music renders a stretch at a time, so the filter is one sample at a time and
    /// its state can be carried from one stretch to the next.
    struct DcBlocker {
        double x1 = 0.0, y1 = 0.0;
        float Step(float x) {
            const double y = x - x1 + kDcPole * y1;
            x1 = x;
            y1 = y;
            return static_cast<float>(y);
        }
        bool operator==(const DcBlocker&) const = default;
        static constexpr double kDcPole = 0.9986;
    };

    /// Shared finishing steps (also used by the music generator).
    static void RemoveDc(std::vector<float>& channel, bool periodic);
    /// The gain that brings `peak` to `volume`; false when the peak is silence.
    static bool ScaleFor(float peak, double volume, float& scale);
    /// Scales both channels so the louder peak is `volume`; returns false when all is silent.
    static bool Normalise(std::vector<float>& left, std::vector<float>& right, double volume);
    /// One finished sample in 16 bits, rounded to nearest and clipped at full scale.
    static int16_t ToSample(float x) {
        const float scaled = std::clamp(x, -1.0f, 1.0f) * 32767.0f;
        return static_cast<int16_t>(scaled + (scaled >= 0.0f ? 0.5f : -0.5f));
    }
    static AudioClip ToClip(const std::vector<float>& left, const std::vector<float>& right,
                            const std::string& name);
    /// Equal-power pan gains for `pan` in -1..1.
    static void PanGains(double pan, float& left, float& right);
};

}  // namespace carspa
