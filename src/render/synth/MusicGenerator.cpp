#include "render/synth/MusicGenerator.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "render/synth/Synth.hpp"
#include "render/synth/SynthError.hpp"
#include "render/synth/SynthRandom.hpp"
#include "render/synth/VoiceRenderer.hpp"

namespace carspa {
namespace {

double MidiToHz(double midi) {
    return 440.0 * std::exp2((midi - 69.0) / 12.0);
}

// The drum kit: short voices tuned once here, so tunes only say where the hits go.
Voice DrumVoice(DrumKind kind) {
    Voice v;
    switch (kind) {
        case DrumKind::Kick:
            v.wave = Waveform::Sine;
            v.freq = {150.0, 48.0, SweepCurve::Exponential, 0.07};
            v.envelope = {0.001, 0.22, 0.0, 0.0, 0.02};
            v.gain = 1.0;
            break;
        case DrumKind::Snare:
            v.wave = Waveform::Noise;
            v.envelope = {0.001, 0.14, 0.0, 0.0, 0.03};
            v.filter = {FilterType::BandPass, {1900.0, 1400.0, SweepCurve::Exponential, 0.0}, 0.7};
            v.gain = 0.7;
            break;
        case DrumKind::Hat:
            v.wave = Waveform::Noise;
            v.envelope = {0.001, 0.035, 0.0, 0.0, 0.01};
            v.filter = {FilterType::HighPass, {7500.0, 7500.0, SweepCurve::Exponential, 0.0}, 0.8};
            v.gain = 0.35;
            break;
        case DrumKind::Clap:
            v.wave = Waveform::Noise;
            v.envelope = {0.002, 0.1, 0.0, 0.0, 0.03};
            v.filter = {FilterType::BandPass, {1200.0, 1200.0, SweepCurve::Exponential, 0.0}, 1.2};
            v.gain = 0.8;
            break;
        case DrumKind::Shaker:
            v.wave = Waveform::Noise;
            v.envelope = {0.012, 0.05, 0.0, 0.0, 0.02};
            v.filter = {FilterType::HighPass, {5000.0, 5000.0, SweepCurve::Exponential, 0.0}, 0.7};
            v.gain = 0.25;
            break;
    }
    return v;
}

// The snare's body: a short low tone under the noise.
Voice SnareBody() {
    Voice v;
    v.wave = Waveform::Triangle;
    v.freq = {210.0, 170.0, SweepCurve::Exponential, 0.05};
    v.envelope = {0.001, 0.07, 0.0, 0.0, 0.02};
    v.gain = 0.5;
    return v;
}

class LoopMixer {
  public:
    LoopMixer(size_t length, uint64_t seed)
        : left_(length, 0.0f), right_(length, 0.0f), seed_(seed) {}

    /// Mixes one note of `instrument` at `onset` seconds, lasting `seconds` before its release.
    void Note(Voice instrument, double onset, double seconds, double freq, double gain) {
        Envelope& e = instrument.envelope;
        e.hold = std::max(0.0, seconds - e.attack - e.decay);
        instrument.freq = {freq, freq, SweepCurve::Exponential, 0.0};
        Hit(instrument, onset, gain);
    }

    /// Mixes `voice` as it is (drums), at `onset` seconds.
    void Hit(const Voice& voice, double onset, double gain) {
        renderer_.RenderNote(voice, 1.0, gain * voice.gain,
                             SynthRandom::Derive(seed_, ++notes_).Next(), note_);
        float panLeft = 0.0f, panRight = 0.0f;
        Synth::PanGains(voice.pan, panLeft, panRight);
        const size_t n = left_.size();
        size_t index = static_cast<size_t>(std::llround(onset * Synth::kSampleRate)) % n;
        for (float x : note_) {
            left_[index] += x * panLeft;
            right_[index] += x * panRight;
            if (++index == n) index = 0;
        }
    }

    std::vector<float>& Left() { return left_; }
    std::vector<float>& Right() { return right_; }

  private:
    std::vector<float> left_, right_;
    std::vector<float> note_;
    VoiceRenderer renderer_{Synth::kSampleRate};
    uint64_t seed_;
    uint64_t notes_ = 0;
};

// A generated bar: notes placed on a grid of two steps per beat, pitched as chord tones (index
// 0 = root, 1 = third, 2 = fifth, 3 = root an octave up ...) plus an optional passing step, so
// the same motif fits whichever chord its bar carries.
struct MotifNote {
    int step = 0;
    int length = 1;
    int tone = 0;
    int passing = 0;
};
using Motif = std::vector<MotifNote>;

Motif GenerateMotif(SynthRandom& random, int steps, double restChance) {
    Motif motif;
    int tone = 2 + random.Below(3);
    for (int step = 0; step < steps; ++step) {
        const bool onBeat = step % 2 == 0;
        const double chance = step == 0 ? 1.0 : (onBeat ? 0.8 : 0.45);
        if (random.Unit() >= chance) continue;
        if (step != 0 && random.Unit() < restChance) {
            if (!motif.empty()) motif.back().length = -1;  // marks "ends before this step"
            continue;
        }
        static constexpr std::array<int, 7> moves = {-1, 0, 1, 1, -1, 2, -2};
        if (!motif.empty())
            tone = std::clamp(tone + moves[static_cast<size_t>(random.Below(7))], 0, 5);
        MotifNote note;
        note.step = step;
        note.tone = tone;
        note.passing = !onBeat && random.Unit() < 0.3 ? (random.Unit() < 0.5 ? -1 : 1) : 0;
        motif.push_back(note);
    }
    // Lengths run to the next onset (or rest marker), which makes the phrase legato and singable.
    for (size_t i = 0; i < motif.size(); ++i) {
        const int next = i + 1 < motif.size() ? motif[i + 1].step : steps;
        const int span = next - motif[i].step;
        motif[i].length = motif[i].length == -1 ? std::max(1, span / 2) : span;
    }
    return motif;
}

// A phrase ending: two short notes then a long one on `finalTone`.
Motif Cadence(SynthRandom& random, int steps, int finalTone) {
    Motif motif;
    const int first = 2 + random.Below(3);
    motif.push_back({0, 2, first, 0});
    motif.push_back({2, 2, std::clamp(first + (random.Unit() < 0.5 ? -1 : 1), 0, 5), 0});
    motif.push_back({4, steps - 4, finalTone, 0});
    return motif;
}

}  // namespace

namespace {

// One section's melody, `section.bars` bars long: written out (cycled), or generated from the
// tune's seed (the section's own seed on top, when it has one).
std::vector<std::vector<MelodyToken>> SectionMelody(const MusicDescription& music,
                                                    const MusicSection& section) {
    const MelodyPart& melody = music.melody;
    std::vector<std::vector<MelodyToken>> bars;
    if (!melody.generate) {
        for (int b = 0; b < section.bars; ++b)
            bars.push_back(melody.bars[static_cast<size_t>(b) % melody.bars.size()]);
        return bars;
    }
    const uint64_t seed = section.melodySeed == 0
                              ? music.seed
                              : SynthRandom::Derive(music.seed, section.melodySeed).Next();
    SynthRandom random = SynthRandom::Derive(seed, 0x6d656c6f);
    const int steps = music.beatsPerBar * 2;
    const Motif a = GenerateMotif(random, steps, melody.restChance);
    const Motif b = GenerateMotif(random, steps, melody.restChance);
    Motif aVaried = a;
    if (!aVaried.empty()) aVaried.back().tone = std::clamp(aVaried.back().tone + 1, 0, 5);
    const Motif halfCadence = Cadence(random, steps, 1 + random.Below(2));
    const Motif fullCadence = Cadence(random, steps, 3);

    const int centre = (melody.low + melody.high) / 2;
    int previous = centre;
    for (int bar = 0; bar < section.bars; ++bar) {
        const Motif& motif = bar == section.bars - 1 ? fullCadence
                             : bar % 4 == 3          ? halfCadence
                             : bar % 8 == 4          ? aVaried
                             : bar % 2 == 0          ? a
                                                     : b;
        const Chord& chord = music.ChordAt(section, bar);
        std::vector<MelodyToken> tokens(static_cast<size_t>(steps),
                                        MelodyToken{MelodyToken::Rest, 0});
        for (const MotifNote& note : motif) {
            static constexpr std::array<int, 3> triad = {0, 2, 4};
            int degree = chord.degree + triad[static_cast<size_t>(note.tone % 3)] +
                         7 * (note.tone / 3) + note.passing;
            // Keep within range and near the previous note, so the line does not leap about.
            while (degree > melody.high || degree - previous > 6) degree -= 7;
            while (degree < melody.low || previous - degree > 6) degree += 7;
            degree = std::clamp(degree, melody.low, melody.high);
            previous = degree;
            tokens[static_cast<size_t>(note.step)] = {MelodyToken::Note, degree};
            for (int s = 1; s < note.length && note.step + s < steps; ++s) {
                tokens[static_cast<size_t>(note.step + s)] = {MelodyToken::Hold, 0};
            }
        }
        bars.push_back(std::move(tokens));
    }
    return bars;
}

// Where each bar of the whole form comes from.
struct FormBar {
    const MusicSection* section;
    int barInSection;
};

std::vector<FormBar> FormBars(const MusicDescription& music) {
    std::vector<FormBar> bars;
    for (size_t index : music.form) {
        const MusicSection& section = music.sections[index];
        for (int b = 0; b < section.bars; ++b) bars.push_back({&section, b});
    }
    return bars;
}

}  // namespace

std::vector<std::vector<MelodyToken>> MusicGenerator::Melody(const MusicDescription& music) {
    std::vector<std::vector<MelodyToken>> bars;
    if (!music.melody.present) return bars;
    // Each section's melody is made once, however often the form plays it.
    std::vector<std::vector<std::vector<MelodyToken>>> bySection(music.sections.size());
    for (size_t index : music.form) {
        auto& own = bySection[index];
        if (own.empty()) own = SectionMelody(music, music.sections[index]);
        if (music.sections[index].muteMelody) {
            const size_t steps = static_cast<size_t>(music.beatsPerBar * 2);
            for (size_t b = 0; b < own.size(); ++b)
                bars.emplace_back(own[b].empty() ? steps : own[b].size(), MelodyToken{});
        } else {
            bars.insert(bars.end(), own.begin(), own.end());
        }
    }
    return bars;
}

AudioClip MusicGenerator::Render(const MusicDescription& music, const std::string& name,
                                 const std::string& source) {
    const double barSeconds = music.BarSeconds();
    const size_t length =
        static_cast<size_t>(std::llround(music.LoopSeconds() * Synth::kSampleRate));
    LoopMixer mixer(length, music.seed);
    SynthRandom humanise = SynthRandom::Derive(music.seed, 0x68756d61);
    const std::vector<FormBar> form = FormBars(music);
    auto tonic = [&](int octave) { return 12.0 * (octave + 1) + music.key; };

    for (size_t p = 0; p < music.parts.size(); ++p) {
        const MusicPart& part = music.parts[p];
        for (int bar = 0; bar < static_cast<int>(form.size()); ++bar) {
            const FormBar& at = form[static_cast<size_t>(bar)];
            if (at.section->muteParts[p]) continue;
            const std::string& pattern =
                part.bars[static_cast<size_t>(at.barInSection) % part.bars.size()];
            const Chord chord = music.ChordAt(*at.section, at.barInSection);
            const double step = barSeconds / static_cast<double>(pattern.size());
            for (size_t s = 0; s < pattern.size(); ++s) {
                const char c = pattern[s];
                if (c == '-' || c == '.') continue;
                size_t holds = 0;
                while (s + 1 + holds < pattern.size() && pattern[s + 1 + holds] == '-') ++holds;
                const double onset = bar * barSeconds + static_cast<double>(s) * step;
                const double seconds = static_cast<double>(holds + 1) * step;
                const double gain = 1.0 - 0.12 * humanise.Unit();
                std::vector<int> tones;
                if (c == 'x') {
                    tones = {0, 2, 4};
                    if (chord.seventh) tones.push_back(6);
                } else {
                    tones = {c == '1' ? 0 : c == '3' ? 2 : c == '5' ? 4 : c == '7' ? 6 : 7};
                }
                const double share = 1.0 / std::sqrt(static_cast<double>(tones.size()));
                for (int tone : tones) {
                    const double midi = tonic(part.octave) + music.Semitones(chord.degree + tone);
                    mixer.Note(part.instrument, onset, seconds, MidiToHz(midi), gain * share);
                }
            }
        }
    }

    const auto melody = Melody(music);
    for (size_t bar = 0; bar < melody.size(); ++bar) {
        const auto& tokens = melody[bar];
        const double step = barSeconds / static_cast<double>(tokens.size());
        for (size_t s = 0; s < tokens.size(); ++s) {
            if (tokens[s].kind != MelodyToken::Note) continue;
            size_t holds = 0;
            while (s + 1 + holds < tokens.size() && tokens[s + 1 + holds].kind == MelodyToken::Hold)
                ++holds;
            const double onset =
                static_cast<double>(bar) * barSeconds + static_cast<double>(s) * step;
            const double midi = tonic(music.melody.octave) + music.Semitones(tokens[s].degree);
            mixer.Note(music.melody.instrument, onset, static_cast<double>(holds + 1) * step,
                       MidiToHz(midi), 1.0 - 0.1 * humanise.Unit());
        }
    }

    const Voice snareBody = SnareBody();
    for (size_t d = 0; d < music.drums.size(); ++d) {
        const DrumPart& drum = music.drums[d];
        const Voice voice = DrumVoice(drum.kind);
        for (int bar = 0; bar < static_cast<int>(form.size()); ++bar) {
            const FormBar& at = form[static_cast<size_t>(bar)];
            if (at.section->muteDrums[d]) continue;
            const std::string& pattern =
                drum.bars[static_cast<size_t>(at.barInSection) % drum.bars.size()];
            const double step = barSeconds / static_cast<double>(pattern.size());
            for (size_t s = 0; s < pattern.size(); ++s) {
                if (pattern[s] == '.') continue;
                const double onset = bar * barSeconds + static_cast<double>(s) * step;
                const double gain =
                    drum.gain * (pattern[s] == 'X' ? 1.0 : 0.7) * (1.0 - 0.1 * humanise.Unit());
                mixer.Hit(voice, onset, gain);
                if (drum.kind == DrumKind::Snare) mixer.Hit(snareBody, onset, gain);
            }
        }
    }

    Synth::RemoveDc(mixer.Left(), true);
    Synth::RemoveDc(mixer.Right(), true);
    if (!Synth::Normalise(mixer.Left(), mixer.Right(), music.volume)) {
        throw SynthError(source + ": the tune is silent (check the gains)");
    }
    return Synth::ToClip(mixer.Left(), mixer.Right(), name);
}

}  // namespace carspa
