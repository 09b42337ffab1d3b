/*
 * Mixes the voices of an effect into two float channels and finishes them as 16-bit stereo. Render
 * places each copy of each voice, then removes DC, closes the loop or fades the ends, scales to
 * the volume and converts, in that order, since each step relies on the ones before it. The
 * functions keep no state between calls; what they share is passed in as channel buffers. A loop
 * is rendered longer than it plays, and the surplus is what Crossfade folds into its start.
 */
#include "render/synth/Synth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/synth/SynthError.hpp"
#include "render/synth/SynthRandom.hpp"
#include "render/synth/VoiceRenderer.hpp"

namespace carspa {
namespace {

// Weights follow sin squared, from 0 at the outer sample towards 1 inside: with `in` = 44, sample
// 22 gets sin(pi/4)^2 = 0.5. A count of 0 skips its loop, so nothing is divided by zero.
void Fade(std::vector<float>& channel, size_t in, size_t out) {
    const size_t n = channel.size();
    for (size_t i = 0; i < in && i < n; ++i) {
        const double w =
            std::sin(0.5 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(in));
        channel[i] = static_cast<float>(channel[i] * w * w);
    }
    // The last sample gets weight 0, so a clip always ends exactly at silence.
    for (size_t i = 0; i < out && i < n; ++i) {
        const double w =
            std::sin(0.5 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(out));
        channel[n - 1 - i] = static_cast<float>(channel[n - 1 - i] * w * w);
    }
}

// Blends the `crossfade` samples rendered past the loop point into the head: playback runs
// from sample length-1 straight into what was rendered at `length`, so the seam is continuous.
// The blend keeps the level steady whatever the material: hiss (head and tail unrelated) needs
// equal-power weights, a steady tone (head and tail alike) equal-gain ones, so the weights are
// normalised by the measured correlation of the two.
void Crossfade(std::vector<float>& x, size_t length, size_t crossfade) {
    // Needs at least length + crossfade samples in x; the sums compare the head with the surplus
    // after the loop point.
    double headTail = 0.0, head = 0.0, tail = 0.0;
    for (size_t i = 0; i < crossfade; ++i) {
        headTail += static_cast<double>(x[i]) * x[length + i];
        head += static_cast<double>(x[i]) * x[i];
        tail += static_cast<double>(x[length + i]) * x[length + i];
    }
    // Negative correlation counts as 0. With rho near -1 the root below would approach 0 at the
    // middle of the blend and the gain would explode.
    const double rho =
        head > 0.0 && tail > 0.0 ? std::clamp(headTail / std::sqrt(head * tail), 0.0, 1.0) : 0.0;
    for (size_t i = 0; i < crossfade; ++i) {
        const double in = static_cast<double>(i) / static_cast<double>(crossfade);
        const double out = 1.0 - in;
        // At the midpoint both weights are 0.5: rho = 1 gives norm 1, and rho = 0 gives 1.414, so
        // each side is weighted 0.707. At i = 0 the norm is 1 and x[0] becomes x[length] exactly.
        const double norm = 1.0 / std::sqrt(in * in + out * out + 2.0 * rho * in * out);
        x[i] = static_cast<float>((x[i] * in + x[length + i] * out) * norm);
    }
}

}  // namespace

void Synth::PanGains(double pan, float& left, float& right) {
    // Maps pan -1..1 to an angle of 0..pi/2. The centre gives both sides 1, hard left gives 1.414
    // and 0, and the squares add up to 2 throughout. The clamp matters because pan jitter can push
    // a copy past the edge.
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * 0.25 * std::numbers::pi;
    left = static_cast<float>(std::cos(angle) * std::numbers::sqrt2);
    right = static_cast<float>(std::sin(angle) * std::numbers::sqrt2);
}

void Synth::RemoveDc(std::vector<float>& channel, bool periodic) {
    DcBlocker filter;
    if (periodic) {
        // One pass to settle the filter into its steady state, so the output is itself periodic.
        for (float x : channel) filter.Step(x);
    }
    // In the periodic case the filter enters with the state left by the end of the loop, as if
    // playback had just wrapped round.
    for (float& x : channel) x = filter.Step(x);
}

bool Synth::ScaleFor(float peak, double volume, float& scale) {
    // Also keeps the division below away from zero. `scale` is left as it was on failure.
    if (peak < 1e-6f) return false;
    scale = static_cast<float>(volume) / peak;
    return true;
}

// Both channels share one scale, which preserves the stereo balance. With a volume of 0.8, peaks
// of 0.5 and 0.25 become 0.8 and 0.4.
bool Synth::Normalise(std::vector<float>& left, std::vector<float>& right, double volume) {
    float peak = 0.0f;
    for (float x : left) peak = std::max(peak, std::abs(x));
    for (float x : right) peak = std::max(peak, std::abs(x));
    float scale = 0.0f;
    if (!ScaleFor(peak, volume, scale)) return false;
    for (float& x : left) x *= scale;
    for (float& x : right) x *= scale;
    return true;
}

// Interleaves left and right; `right` must be at least as long as `left`, whose size sets the
// frame count.
AudioClip Synth::ToClip(const std::vector<float>& left, const std::vector<float>& right,
                        const std::string& name) {
    AudioClip clip;
    clip.name = name;
    clip.sampleRate = kSampleRate;
    clip.channels = 2;
    clip.samples.resize(left.size() * 2);
    for (size_t i = 0; i < left.size(); ++i) {
        clip.samples[2 * i] = ToSample(left[i]);
        clip.samples[2 * i + 1] = ToSample(right[i]);
    }
    return clip;
}

AudioClip Synth::Render(const SoundDescription& description, const std::string& name,
                        const std::string& source) {
    const double rate = kSampleRate;
    // At least one sample, so the buffers are never empty.
    const size_t length =
        static_cast<size_t>(std::max(1.0, std::round(description.Length() * rate)));
    const size_t crossfade =
        description.loop ? static_cast<size_t>(std::round(description.crossfade * rate)) : 0;
    const size_t total = length + crossfade;
    std::vector<float> left(total, 0.0f), right(total, 0.0f);
    std::vector<float> note;
    VoiceRenderer renderer(kSampleRate);

    for (size_t v = 0; v < description.voices.size(); ++v) {
        const Voice& voice = description.voices[v];
        const RepeatSettings& repeat = voice.repeat;
        // Sub-stream 0 drives the jitter and k + 1 seeds the notes, so the two don't share a
        // sequence. Each copy draws time, gain, pan and pitch in that order, even when a jitter is
        // 0; reordering the draws would change how existing seeds sound.
        SynthRandom jitter = SynthRandom::Derive(description.seed, v, 0);
        double onset = voice.start;
        double interval = repeat.interval;
        double pitch = 1.0;
        double gain = voice.gain;
        for (int k = 0; k < repeat.count; ++k) {
            // Clamped because a negative start could not be turned into a sample offset.
            const double start = std::max(0.0, onset + repeat.jitter * jitter.Signed());
            const double copyGain = gain * (1.0 - repeat.gainJitter * jitter.Unit());
            float panLeft = 0.0f, panRight = 0.0f;
            PanGains(voice.pan + repeat.panJitter * jitter.Signed(), panLeft, panRight);
            const uint64_t seed =
                SynthRandom::Derive(description.seed, v, static_cast<uint64_t>(k) + 1).Next();
            // Semitones become a ratio: a pitchJitter of 12 ranges from half to double the pitch.
            const double copyPitch = pitch * std::exp2(repeat.pitchJitter * jitter.Signed() / 12.0);
            renderer.RenderNote(voice, copyPitch, copyGain, seed, note);
            const size_t offset = static_cast<size_t>(std::round(start * rate));
            // Stops at the end of the buffer, which cuts long tails and drops copies that start
            // beyond it.
            for (size_t i = 0; i < note.size() && offset + i < total; ++i) {
                left[offset + i] += note[i] * panLeft;
                right[offset + i] += note[i] * panRight;
            }
            // Advances from the unjittered onset, so random shifts don't pile up from copy to
            // copy.
            onset += interval;
            interval *= repeat.intervalStep;
            pitch *= repeat.pitchStep;
            gain *= repeat.gainStep;
        }
    }

    // Filters the surplus along with the loop in one run, before the blend, so sample `length`
    // still follows smoothly from length - 1. Fading afterwards lets a one-shot end at exact zero
    // whatever the filter leaves.
    RemoveDc(left, false);
    RemoveDc(right, false);
    if (description.loop) {
        Crossfade(left, length, crossfade);
        Crossfade(right, length, crossfade);
        left.resize(length);
        right.resize(length);
    }
    if (!description.loop) {
        // A quarter of the clip at most, so the fades can't overlap: normally 44 and 352 samples,
        // but 25 each for a 100-sample click.
        const size_t in = std::min(static_cast<size_t>(kFadeIn * rate), length / 4);
        const size_t out = std::min(static_cast<size_t>(kFadeOut * rate), length / 4);
        Fade(left, in, out);
        Fade(right, in, out);
    }
    // After the fades, so a click whose peak falls inside the fade-in still reaches the volume.
    if (!Normalise(left, right, description.volume)) {
        throw SynthError(source + ": voices: the clip is silent (check the gains and the filter)");
    }
    return ToClip(left, right, name);
}

}  // namespace carspa
