#include "render/synth/VoiceRenderer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "render/synth/Biquad.hpp"
#include "render/synth/SynthRandom.hpp"

namespace carspa {
namespace {

// An attack of zero would be a step from silence to full level: a click on every note.
constexpr double kMinAttack = 0.0005;
// How often a sweeping cutoff recomputes its coefficients, and how often pitch (sweep and
// vibrato) is re-evaluated; finer steps are inaudible and would only cost time.
constexpr int kFilterUpdate = 16;
constexpr int kPitchUpdate = 8;

// sin(2 pi x) for x in [0, 1) from a table with linear interpolation: an error below 1e-6,
// several times faster than std::sin, which dominated the cost of rendering the music.
class SineTable {
  public:
    static constexpr int kSize = 4096;
    SineTable() {
        for (int i = 0; i <= kSize; ++i)
            table_[static_cast<size_t>(i)] = std::sin(2.0 * std::numbers::pi * i / kSize);
    }
    double operator()(double x) const {
        // Truncation is floor for the non-negative arguments of every caller, and much cheaper
        // than std::floor on targets without SSE4.1.
        x = x < 0.0 ? x - std::floor(x) : x - static_cast<double>(static_cast<int64_t>(x));
        const double position = x * kSize;
        const int index = static_cast<int>(position);
        const double frac = position - index;
        const double a = table_[static_cast<size_t>(index)];
        return a + (table_[static_cast<size_t>(index) + 1] - a) * frac;
    }

  private:
    std::array<double, kSize + 1> table_{};
};

const SineTable& Sine() {
    static const SineTable table;
    return table;
}

// Band-limited step correction: removes most of the aliasing of the naive saw and square,
// which otherwise sounds harsh and "digital" on high notes.
double PolyBlep(double t, double dt) {
    if (dt <= 0.0) return 0.0;
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

Envelope Playable(const Envelope& envelope) {
    Envelope e = envelope;
    e.attack = std::max(e.attack, kMinAttack);
    return e;
}

// The envelope's level at each sample, with the divisions done once per note.
class EnvelopeCursor {
  public:
    explicit EnvelopeCursor(const Envelope& e)
        : e_(e),
          decayStart_(e.attack),
          holdStart_(e.attack + e.decay),
          releaseStart_(e.attack + e.decay + e.hold),
          end_(e.Length()),
          invAttack_(1.0 / e.attack),
          invDecay_(e.decay > 0.0 ? 1.0 / e.decay : 0.0),
          invRelease_(e.release > 0.0 ? 1.0 / e.release : 0.0) {}
    double At(double t) const {
        if (t < decayStart_) return t * invAttack_;
        if (t < holdStart_) {
            const double u = 1.0 - (t - decayStart_) * invDecay_;
            return e_.sustain + (1.0 - e_.sustain) * u * u;
        }
        if (t < releaseStart_) return e_.sustain;
        if (t < end_) {
            const double u = 1.0 - (t - releaseStart_) * invRelease_;
            return e_.sustain * u * u;
        }
        return 0.0;
    }

  private:
    Envelope e_;
    double decayStart_, holdStart_, releaseStart_, end_;
    double invAttack_, invDecay_, invRelease_;
};

}  // namespace

int VoiceRenderer::NoteSamples(const Envelope& envelope) const {
    return static_cast<int>(std::ceil(Playable(envelope).Length() * sampleRate_));
}

void VoiceRenderer::RenderNote(const Voice& voice, double pitchScale, double gain, uint64_t seed,
                               std::vector<float>& out) const {
    const Envelope envelope = Playable(voice.envelope);
    const int count = NoteSamples(voice.envelope);
    out.resize(static_cast<size_t>(count));
    const double length = envelope.Length();
    const double rate = static_cast<double>(sampleRate_);
    const double invRate = 1.0 / rate;
    const EnvelopeCursor cursor(envelope);
    SynthRandom random(seed);

    Biquad filter;
    const bool filtered = voice.filter.type != FilterType::None;
    const bool sweeping = filtered && !voice.filter.cutoff.Constant();
    if (filtered) filter.Set(voice.filter.type, voice.filter.cutoff.start, voice.filter.q, rate);

    // Square waves carry a DC offset of (2 duty - 1); removing it keeps thin pulses centred.
    const double squareOffset = 2.0 * voice.duty - 1.0;
    const SineTable& sine = Sine();
    double phase = 0.0;
    double held = random.Signed();
    double freq = 0.0;
    double dt = 0.0;
    for (int i = 0; i < count; ++i) {
        const double t = i * invRate;
        if (i % kPitchUpdate == 0) {
            freq = voice.freq.At(t, length) * pitchScale;
            if (voice.vibrato.Active())
                freq *= std::exp2(voice.vibrato.depth * sine(voice.vibrato.rate * t) / 12.0);
            dt = std::min(freq / rate, 0.5);
        }

        double value = 0.0;
        switch (voice.wave) {
            case Waveform::Sine:
                value = sine(phase);
                break;
            case Waveform::Triangle:
                value = 4.0 * std::abs(phase - 0.5) - 1.0;
                break;
            case Waveform::Saw:
                value = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
                break;
            case Waveform::Square: {
                value = phase < voice.duty ? 1.0 : -1.0;
                value += PolyBlep(phase, dt);
                double falling = phase + 1.0 - voice.duty;
                if (falling >= 1.0) falling -= 1.0;
                value -= PolyBlep(falling, dt);
                value -= squareOffset;
                break;
            }
            case Waveform::Noise:
                if (freq <= 0.0) {
                    value = random.Signed();
                } else {
                    value = held;
                }
                break;
        }
        phase += dt;
        if (phase >= 1.0) {
            phase -= 1.0;  // dt <= 0.5, so one wrap is enough
            if (voice.wave == Waveform::Noise) held = random.Signed();
        }

        if (filtered) {
            if (sweeping && i % kFilterUpdate == 0) {
                filter.Set(voice.filter.type, voice.filter.cutoff.At(t, length), voice.filter.q,
                           rate);
            }
            value = filter.Process(value);
        }
        double level = cursor.At(t) * gain;
        if (voice.tremolo.Active()) {
            // Starts at full level (a cosine), so a tremolo never mutes a note's attack.
            level *= 1.0 - voice.tremolo.depth * (0.5 - 0.5 * sine(voice.tremolo.rate * t + 0.25));
        }
        out[static_cast<size_t>(i)] = static_cast<float>(value * level);
    }
}

}  // namespace carspa
