#pragma once
// Helpers to look at rendered PCM the way an ear would: per-channel samples as floats,
// zero-crossing frequency, loudness over a window.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/AudioBackend.hpp"
#include "render/synth/ClipLibrary.hpp"

namespace carspa::synthtest {

inline AudioClip Render(const std::string& json) {
    return ClipLibrary::Render(json, "test", "test.json");
}

/// One channel (0 left, 1 right) scaled to -1..1.
inline std::vector<double> Channel(const AudioClip& clip, int channel) {
    std::vector<double> out;
    out.reserve(clip.samples.size() / 2);
    for (size_t i = static_cast<size_t>(channel); i < clip.samples.size(); i += 2)
        out.push_back(clip.samples[i] / 32767.0);
    return out;
}

inline size_t At(double seconds) {
    return static_cast<size_t>(seconds * 44100.0);
}

/// Sign changes in [from, to) seconds.
inline int ZeroCrossings(const std::vector<double>& x, double from, double to) {
    int count = 0;
    for (size_t i = At(from) + 1; i < At(to) && i < x.size(); ++i) {
        if ((x[i - 1] < 0.0) != (x[i] < 0.0)) ++count;
    }
    return count;
}

/// Frequency of a periodic signal from its zero crossings over [from, to) seconds.
inline double Frequency(const std::vector<double>& x, double from, double to) {
    return ZeroCrossings(x, from, to) / (2.0 * (to - from));
}

inline double Rms(const std::vector<double>& x, double from, double to) {
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = At(from); i < At(to) && i < x.size(); ++i, ++n) sum += x[i] * x[i];
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

inline double Peak(const AudioClip& clip) {
    int peak = 0;
    for (int16_t s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak / 32767.0;
}

/// The largest step between neighbouring samples, and the step from the last sample to the first.
inline double MaxStep(const std::vector<double>& x) {
    double step = 0.0;
    for (size_t i = 1; i < x.size(); ++i) step = std::max(step, std::abs(x[i] - x[i - 1]));
    return step;
}
inline double SeamStep(const std::vector<double>& x) {
    return std::abs(x.front() - x.back());
}

}  // namespace carspa::synthtest
