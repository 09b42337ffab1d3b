#include "render/synth/Loudness.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace carspa {

namespace {
struct KindInfo {
    SoundKind kind;
    std::string_view name;
    LoudnessRange range;
};
// Bands 3 dB wide, quietest first: music under the tools, the tools under a tap on a button,
// the game's events above those, and rewards the loudest moment of all.
constexpr std::array<KindInfo, 5> kKinds{{
    {SoundKind::Music, "music", {-24.0, -21.0}},
    {SoundKind::Tool, "tool", {-21.0, -18.0}},
    {SoundKind::Click, "click", {-18.0, -15.0}},
    {SoundKind::Effect, "effect", {-15.0, -12.0}},
    {SoundKind::Reward, "reward", {-12.0, -9.0}},
}};
constexpr double kSilenceDb = -120.0;
}  // namespace

bool ParseSoundKind(std::string_view text, SoundKind& kind) {
    for (const KindInfo& k : kKinds) {
        if (k.name == text) {
            kind = k.kind;
            return true;
        }
    }
    return false;
}

std::string_view SoundKindName(SoundKind kind) {
    for (const KindInfo& k : kKinds)
        if (k.kind == kind) return k.name;
    return "?";
}

LoudnessRange LoudnessRangeOf(SoundKind kind) {
    for (const KindInfo& k : kKinds)
        if (k.kind == kind) return k.range;
    return {kSilenceDb, 0.0};
}

double LoudestWindowDb(const AudioClip& clip, double windowSeconds) {
    const size_t channels = static_cast<size_t>(std::max(clip.channels, 1));
    const size_t frames = clip.samples.size() / channels;
    if (frames == 0) return kSilenceDb;
    const size_t window =
        std::clamp<size_t>(static_cast<size_t>(windowSeconds * clip.sampleRate), 1, frames);

    auto frameEnergy = [&](size_t frame) {
        double e = 0.0;
        for (size_t c = 0; c < channels; ++c) {
            const double s = clip.samples[frame * channels + c] / 32768.0;
            e += s * s;
        }
        return e;
    };
    // A running sum of squares over the window: one frame in and one out per step.
    double sum = 0.0;
    for (size_t f = 0; f < window; ++f) sum += frameEnergy(f);
    double best = sum;
    for (size_t f = window; f < frames; ++f) {
        sum += frameEnergy(f) - frameEnergy(f - window);
        best = std::max(best, sum);
    }
    const double meanSquare = std::max(best, 0.0) / static_cast<double>(window * channels);
    return meanSquare > 1e-12 ? 10.0 * std::log10(meanSquare) : kSilenceDb;
}

double LoudnessDb(const AudioClip& clip, SoundKind kind) {
    const bool continuous = kind == SoundKind::Music || kind == SoundKind::Tool;
    return LoudestWindowDb(clip, continuous ? clip.Length() : 0.1);
}

}  // namespace carspa
