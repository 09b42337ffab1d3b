/*
 * Reads a sound effect from JSON into plain structs and works out its timing. FromJson walks the
 * tree with nested readers: it takes the clip's own settings, hands each voice to ParseVoice,
 * which calls ParseSweep and the local helpers for the nested parts, and then checks totals that
 * depend on the whole description. Those checks use Length and RenderSeconds, so they have to
 * follow the voice loop. Sweep::At serves a later stage, when notes are rendered sample by sample.
 */
#include "render/synth/SoundDescription.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "render/synth/JsonReader.hpp"

namespace carspa {

double Sweep::At(double t, double noteLength) const {
    if (start == end) return start;
    // A sweep time of 0 stretches the sweep over the whole note. If that is 0 too, u goes straight
    // to 1, which avoids a division by zero and gives `end`.
    const double span = time > 0.0 ? time : noteLength;
    const double u = span > 0.0 ? std::clamp(t / span, 0.0, 1.0) : 1.0;
    // The exponential form needs the ratio end / start, so a sweep touching zero or below falls
    // back to linear. From 800 to 200 Hz, halfway gives 800 * 0.25^0.5 = 400 Hz exponentially and
    // 500 Hz linearly.
    if (curve == SweepCurve::Linear || start <= 0.0 || end <= 0.0) return start + (end - start) * u;
    return start * std::pow(end / start, u);
}

// Follows the same spacing as the copy loop in Synth::Render, so the two must change together.
// Three copies from 0 s with interval 0.1 and intervalStep 2 start at 0, 0.1 and 0.3 s; the last
// start plus one envelope is the end.
double Voice::End() const {
    double offset = start;
    double interval = repeat.interval;
    for (int i = 1; i < repeat.count; ++i) {
        offset += interval;
        interval *= repeat.intervalStep;
    }
    return offset + envelope.Length();
}

// An explicit duration wins even when voices ring on longer; Synth::Render then cuts their tails.
double SoundDescription::Length() const {
    if (duration > 0.0) return duration;
    double end = 0.0;
    for (const Voice& voice : voices) end = std::max(end, voice.End());
    return end;
}

// Overlapping copies count in full because each is rendered separately: 40 copies of a 0.5 s
// envelope cost 20 s, even in a clip that lasts 3 s.
double SoundDescription::RenderSeconds() const {
    double total = 0.0;
    for (const Voice& voice : voices) total += voice.repeat.count * voice.envelope.Length();
    return total;
}

// Takes three forms: an absent key gives `fallback`, which is not checked against min and max; a
// bare number gives a constant sweep; an object gives a moving one.
Sweep SoundDescription::ParseSweep(JsonReader& parent, const char* key, double min, double max,
                                   bool required, double fallback) {
    Sweep sweep;
    if (!parent.Has(key)) {
        if (required)
            parent.Fail(parent.PathOf(key),
                        "missing (a number or {\"start\", \"end\"} is required)");
        sweep.start = sweep.end = fallback;
        return sweep;
    }
    if (parent.Value(key).is_number()) {
        sweep.start = sweep.end = parent.Number(key, fallback, min, max);
        return sweep;
    }
    JsonReader reader = parent.Object(key);
    sweep.start = reader.RequiredNumber("start", min, max);
    // Without `end` the value stays at `start`, so Constant() is true and `curve` and `time` have
    // no effect.
    sweep.end = reader.Number("end", sweep.start, min, max);
    sweep.curve = reader.Choice("curve", "exp", {"exp", "linear"}) == "linear"
                      ? SweepCurve::Linear
                      : SweepCurve::Exponential;
    sweep.time = reader.Number("time", 0.0, 0.0, 60.0);
    reader.Finish();
    return sweep;
}

namespace {

// A missing key leaves rate and depth at 0, which Active() reports as off. The caller passes the
// depth limit because the units differ: semitones for vibrato, a fraction of the level for
// tremolo.
Modulation ParseModulation(JsonReader& parent, const char* key, double maxDepth) {
    Modulation modulation;
    if (!parent.Has(key)) return modulation;
    JsonReader reader = parent.Object(key);
    modulation.rate = reader.RequiredNumber("rate", 0.0, 100.0);
    modulation.depth = reader.RequiredNumber("depth", 0.0, maxDepth);
    reader.Finish();
    return modulation;
}

// Absent keys keep the struct's defaults, so a voice with no envelope still lasts 0.005 + 0.05 =
// 0.055 s.
Envelope ParseEnvelope(JsonReader& parent, bool instrument) {
    Envelope envelope;
    if (!parent.Has("envelope")) return envelope;
    JsonReader reader = parent.Object("envelope");
    envelope.attack = reader.Number("attack", envelope.attack, 0.0, 30.0);
    envelope.decay = reader.Number("decay", envelope.decay, 0.0, 30.0);
    envelope.sustain = reader.Number("sustain", envelope.sustain, 0.0, 1.0);
    if (!instrument) envelope.hold = reader.Number("hold", envelope.hold, 0.0, 60.0);
    envelope.release = reader.Number("release", envelope.release, 0.0, 30.0);
    reader.Finish();
    return envelope;
}

}  // namespace

Voice SoundDescription::ParseVoice(JsonReader& reader, bool instrument) {
    Voice voice;
    const std::string wave = reader.Choice("wave", instrument ? "triangle" : "",
                                           {"sine", "square", "triangle", "saw", "noise"});
    if (wave == "sine") voice.wave = Waveform::Sine;
    if (wave == "square") voice.wave = Waveform::Square;
    if (wave == "triangle") voice.wave = Waveform::Triangle;
    if (wave == "saw") voice.wave = Waveform::Saw;
    if (wave == "noise") voice.wave = Waveform::Noise;
    voice.duty = reader.Number("duty", 0.5, 0.05, 0.95);
    if (!instrument) {
        const bool noise = voice.wave == Waveform::Noise;
        voice.freq = ParseSweep(reader, "freq", noise ? 0.0 : 10.0, 20000.0, !noise, 0.0);
        voice.start = reader.Number("start", 0.0, 0.0, 60.0);
    }
    voice.envelope = ParseEnvelope(reader, instrument);
    // Instruments are let through because their length is not settled until a note brings its
    // hold.
    if (!instrument && voice.envelope.Length() <= 0.0) {
        reader.Fail(reader.PathOf("envelope"),
                    "the voice has no length (attack + decay + hold + release is 0)");
    }
    voice.vibrato = ParseModulation(reader, "vibrato", 12.0);
    // A depth limit of 1 keeps the tremolo factor from going negative, which would flip the wave
    // instead of quietening it.
    voice.tremolo = ParseModulation(reader, "tremolo", 1.0);
    if (reader.Has("filter")) {
        JsonReader filter = reader.Object("filter");
        const std::string type = filter.Choice("type", "", {"lowpass", "highpass", "bandpass"});
        voice.filter.type = type == "lowpass"    ? FilterType::LowPass
                            : type == "highpass" ? FilterType::HighPass
                                                 : FilterType::BandPass;
        // The upper limit keeps the cutoff below half the 44.1 kHz sample rate, which is 22.05
        // kHz.
        voice.filter.cutoff = ParseSweep(filter, "cutoff", 10.0, 20000.0, true, 0.0);
        voice.filter.q = filter.Number("q", 0.707, 0.1, 30.0);
        filter.Finish();
    }
    voice.gain = reader.Number("gain", 1.0, 0.0, 4.0);
    voice.pan = reader.Number("pan", 0.0, -1.0, 1.0);
    if (!instrument && reader.Has("repeat")) {
        JsonReader repeat = reader.Object("repeat");
        RepeatSettings& r = voice.repeat;
        // At least one copy and no negative intervals keep the copies in time order, which lets
        // Voice::End treat the last one as the latest to finish.
        r.count = static_cast<int>(repeat.Integer("count", 1, 1, 1000));
        r.interval = repeat.Number("interval", r.interval, 0.0, 60.0);
        r.intervalStep = repeat.Number("intervalStep", 1.0, 0.1, 10.0);
        r.pitchStep = repeat.Number("pitchStep", 1.0, 0.1, 10.0);
        r.gainStep = repeat.Number("gainStep", 1.0, 0.0, 10.0);
        r.jitter = repeat.Number("jitter", 0.0, 0.0, 1.0);
        r.gainJitter = repeat.Number("gainJitter", 0.0, 0.0, 1.0);
        r.panJitter = repeat.Number("panJitter", 0.0, 0.0, 1.0);
        r.pitchJitter = repeat.Number("pitchJitter", 0.0, 0.0, 24.0);
        repeat.Finish();
    }
    reader.Finish();
    return voice;
}

SoundDescription SoundDescription::FromJson(const nlohmann::json& json, const std::string& source) {
    JsonReader root(json, source, "");
    SoundDescription description;
    // The result is dropped: the call is there to check the value, not to choose anything.
    root.Choice("type", "effect", {"effect"});
    ParseSoundKind(root.Choice("kind", "effect", {"click", "tool", "effect", "reward"}),
                   description.kind);
    description.volume = root.Number("volume", description.volume, 0.01, 1.0);
    // Whole numbers up to 2^53 are exact in a double, so a seed keeps its value in JSON tools that
    // store numbers that way.
    description.seed = static_cast<uint64_t>(root.Integer("seed", 1, 0, 1LL << 53));
    description.duration = root.Number("duration", 0.0, 0.0, 60.0);
    description.loop = root.Bool("loop", false);
    description.crossfade = root.Number("crossfade", description.crossfade, 0.001, 2.0);
    const nlohmann::json& voices = root.Value("voices");
    if (!voices.is_array() || voices.empty()) {
        root.Fail("voices",
                  "expected a non-empty array of voices, " + JsonReader::Describe(voices));
    }
    if (voices.size() > kMaxVoices) {
        root.Fail("voices", "has " + std::to_string(voices.size()) + " voices (at most " +
                                std::to_string(kMaxVoices) + ")");
    }
    for (size_t i = 0; i < voices.size(); ++i) {
        JsonReader voice = root.Nested(voices[i], "voices[" + std::to_string(i) + "]");
        description.voices.push_back(ParseVoice(voice, false));
    }
    root.Finish();
    // Limits on single values don't bound their sum: a start of 50 s with a hold of 20 s fits both
    // ranges, yet ends past 60 s.
    const double length = description.Length();
    if (length > 60.0)
        root.Fail("voices", "the clip would last " + std::to_string(length) + " s (at most 60 s)");
    // Length doesn't bound the cost either: two voices of 40 one-second copies packed into 5 s
    // pass the check above but need 80 s of rendering.
    const double work = description.RenderSeconds();
    if (work > kMaxRenderSeconds) {
        char text[128];
        std::snprintf(text, sizeof text,
                      "the voices and their repeats add up to %.1f s of sound to render "
                      "(at most %.0f s)",
                      work, kMaxRenderSeconds);
        root.Fail("voices", text);
    }
    // The blend rewrites the first `crossfade` seconds of the loop, so this leaves at least half
    // of it untouched. The default of 0.05 s needs a loop of 0.1 s or more.
    if (description.loop && description.crossfade * 2.0 > length) {
        root.Fail("crossfade", "a looping clip needs a crossfade of at most half its length");
    }
    return description;
}

}  // namespace carspa
