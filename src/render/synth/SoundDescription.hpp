#pragma once
// What a sound-effect clip is made of: layered voices, each an oscillator or noise with a pitch
// sweep, an envelope, optional vibrato/tremolo and filter, placed in time and optionally repeated.
// Times are in seconds, frequencies in Hz, gains linear.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "render/synth/Loudness.hpp"

namespace carspa {

class JsonReader;

enum class Waveform : uint8_t { Sine, Square, Triangle, Saw, Noise };
enum class SweepCurve : uint8_t { Exponential, Linear };
enum class FilterType : uint8_t { None, LowPass, HighPass, BandPass };

/// A value that moves from `start` to `end` over `time` seconds (0: over the whole note), then
/// holds.
struct Sweep {
    double start = 0.0;
    double end = 0.0;
    SweepCurve curve = SweepCurve::Exponential;
    double time = 0.0;

    double At(double t, double noteLength) const;
    bool Constant() const { return start == end; }
};

/// Attack (linear), decay to `sustain`, hold at `sustain`, release to silence (decay and release
/// fall quadratically: quick at first, soft at the end, like plucked and struck sounds).
struct Envelope {
    double attack = 0.005;
    double decay = 0.0;
    double sustain = 1.0;  ///< 0..1 of the peak
    double hold = 0.0;
    double release = 0.05;

    double Length() const { return attack + decay + hold + release; }
};

/// A sine modulation: vibrato depth in semitones, tremolo depth 0..1 of the level.
struct Modulation {
    double rate = 0.0;
    double depth = 0.0;
    bool Active() const { return rate > 0.0 && depth > 0.0; }
};

struct FilterSettings {
    FilterType type = FilterType::None;
    Sweep cutoff;
    double q = 0.707;
};

/// How a voice repeats: `count` copies, each `interval` after the previous (the interval itself
/// multiplied by `intervalStep` each time, so ticks can slow down), with per-copy pitch and gain
/// steps and seeded random jitter in time, gain, pan and pitch.
struct RepeatSettings {
    int count = 1;
    double interval = 0.1;
    double intervalStep = 1.0;
    double pitchStep = 1.0;
    double gainStep = 1.0;
    double jitter = 0.0;       ///< seconds, uniformly +-
    double gainJitter = 0.0;   ///< 0..1, the largest random cut of a copy's gain
    double panJitter = 0.0;    ///< 0..1, uniformly +-
    double pitchJitter = 0.0;  ///< semitones, uniformly +-
};

struct Voice {
    Waveform wave = Waveform::Sine;
    double duty = 0.5;  ///< square only: fraction of the period that is high
    Sweep freq;         ///< noise: 0 = white; above 0 = sample-and-hold rate (crunchier, pitched)
    Envelope envelope;
    Modulation vibrato;
    Modulation tremolo;
    FilterSettings filter;
    double gain = 1.0;
    double start = 0.0;
    double pan = 0.0;  ///< -1 left .. 1 right
    RepeatSettings repeat;

    /// The end of the last copy, in seconds from the clip's start (jitter excluded).
    double End() const;
};

struct SoundDescription {
    /// Most voices one effect may layer; the shipped ones use at most eight.
    static constexpr size_t kMaxVoices = 32;
    /// Most seconds of voice copies one effect may render (every copy of every voice counted):
    /// the cost of loading it. The shipped ones need under 20.
    static constexpr double kMaxRenderSeconds = 60.0;

    std::vector<Voice> voices;
    SoundKind kind = SoundKind::Effect;  ///< sets the loudness range the clip must sit in
    double volume = 0.8;                 ///< the peak the clip is normalised to, 0..1 of full scale
    uint64_t seed = 1;
    double duration = 0.0;  ///< 0: until the last voice ends
    bool loop = false;      ///< rendered to repeat seamlessly (sprays, scrubs, hums)
    double crossfade = 0.05;

    double Length() const;
    /// Seconds of sound rendered to make the clip, every copy of every voice counted.
    double RenderSeconds() const;

    /// Parses an effect description; throws SynthError naming `source` and the key.
    static SoundDescription FromJson(const nlohmann::json& json, const std::string& source);
    /// One voice (also used by the music generator for instruments, where `instrument` forbids
    /// the keys a note supplies itself: freq, start, repeat, envelope.hold).
    static Voice ParseVoice(JsonReader& reader, bool instrument);
    static Sweep ParseSweep(JsonReader& parent, const char* key, double min, double max,
                            bool required, double fallback);
};

}  // namespace carspa
