/*
 * Turns a tune description into a seamless stereo loop of 16-bit samples. Scoring comes first:
 * parts, melody and drums become one flat list of notes, each with a seed, an onset and a length.
 * Output then mixes that list a chunk at a time, rendering a note when a chunk first reaches it
 * and keeping its samples until its last frame has passed. Levels must be known before output,
 * since they hold the volume scale and the settled filter states each pass starts from; reading
 * measures them on demand unless they were handed in.
 */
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
    // Equal temperament: note 69 is 440 Hz and 12 semitones double the frequency, so note 60 gives
    // about 261.6 Hz.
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

// Walks the grid once, drawing for each step whether a note starts there, then sets the lengths in
// a second loop. The order and number of draws decide the tune, so moving a draw changes the
// melody of existing seeds.
Motif GenerateMotif(SynthRandom& random, int steps, double restChance) {
    Motif motif;
    int tone = 2 + random.Below(3);
    for (int step = 0; step < steps; ++step) {
        const bool onBeat = step % 2 == 0;
        const double chance = step == 0 ? 1.0 : (onBeat ? 0.8 : 0.45);
        // A step that fails this draw is no rest: the previous note simply runs on through it.
        // Step 0 has chance 1, so a motif opens with a note.
        if (random.Unit() >= chance) continue;
        if (step != 0 && random.Unit() < restChance) {
            if (!motif.empty()) motif.back().length = -1;  // marks "ends before this step"
            continue;
        }
        // Single steps up or down are twice as likely as a repeat or a jump of two. The clamp to
        // 0..5 keeps the line within two octaves of root, third and fifth.
        static constexpr std::array<int, 7> moves = {-1, 0, 1, 1, -1, 2, -2};
        if (!motif.empty())
            tone = std::clamp(tone + moves[static_cast<size_t>(random.Below(7))], 0, 5);
        MotifNote note;
        note.step = step;
        note.tone = tone;
        // Only off-beat notes may leave the chord, three times in ten, by one scale degree down or
        // up.
        note.passing = !onBeat && random.Unit() < 0.3 ? (random.Unit() < 0.5 ? -1 : 1) : 0;
        motif.push_back(note);
    }
    // Lengths run to the next onset (or rest marker), which makes the phrase legato and singable.
    for (size_t i = 0; i < motif.size(); ++i) {
        const int next = i + 1 < motif.size() ? motif[i + 1].step : steps;
        const int span = next - motif[i].step;
        // A note followed by a rest gets half the span to the next onset, rounded down: a span of
        // 5 steps gives 2. Other notes fill their whole span.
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
    // The long note starts on step 4, so the bar needs more than four steps. With 8 steps it fills
    // steps 4 to 7.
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
        // Written bars repeat from the section's start, so there must be at least one: three bars
        // in a section of eight play as 0 1 2 0 1 2 0 1.
        for (int b = 0; b < section.bars; ++b)
            bars.push_back(melody.bars[static_cast<size_t>(b) % melody.bars.size()]);
        return bars;
    }
    // Sections without a seed of their own share the same motifs, though their chords and length
    // can still make the melodies differ.
    const uint64_t seed = section.melodySeed == 0
                              ? music.seed
                              : SynthRandom::Derive(music.seed, section.melodySeed).Next();
    // The melody draws from a generator of its own, so its number of draws does not shift the
    // random gains that Score takes from another.
    SynthRandom random = SynthRandom::Derive(seed, 0x6d656c6f);
    const int steps = music.beatsPerBar * 2;
    const Motif a = GenerateMotif(random, steps, melody.restChance);
    const Motif b = GenerateMotif(random, steps, melody.restChance);
    Motif aVaried = a;
    if (!aVaried.empty()) aVaried.back().tone = std::clamp(aVaried.back().tone + 1, 0, 5);
    // Ends on the third or fifth of the bar's chord, which leaves the phrase open; the full
    // cadence below closes on the root an octave up.
    const Motif halfCadence = Cadence(random, steps, 1 + random.Below(2));
    const Motif fullCadence = Cadence(random, steps, 3);

    const int centre = (melody.low + melody.high) / 2;
    int previous = centre;
    for (int bar = 0; bar < section.bars; ++bar) {
        // The last bar is tested first, so it closes the section even where a half cadence would
        // fall. Eight bars run a, b, a, half cadence, varied a, b, a, full cadence.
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
            // Tones past the fifth move up an octave. Tone 4 on chord degree 4 gives 4 + 2 + 7 =
            // 13; with a range of -3..9 and a previous note of 3, the loops below bring it down to
            // 6.
            int degree = chord.degree + triad[static_cast<size_t>(note.tone % 3)] +
                         7 * (note.tone / 3) + note.passing;
            // Keep within range and near the previous note, so the line does not leap about.
            while (degree > melody.high || degree - previous > 6) degree -= 7;
            while (degree < melody.low || previous - degree > 6) degree += 7;
            // Octave shifts alone cannot always land in a range narrower than an octave. With a
            // range of 0..4 and a previous note of 2, degree 5 drops to -2, returns to 5 and is
            // cut to 4 here.
            degree = std::clamp(degree, melody.low, melody.high);
            previous = degree;
            tokens[static_cast<size_t>(note.step)] = {MelodyToken::Note, degree};
            // Holds stop at the bar line, so a note never ties into the next bar.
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
    // Points into the description's `sections`, which must not be resized or destroyed while these
    // entries are in use.
    const MusicSection* section;
    int barInSection;
};

// Expands the form into one entry per bar played. The bar number restarts with each section, so a
// repeated section begins its patterns and chords afresh: sections of 8 and 4 bars in the form 0,
// 1, 0 give 20 entries.
std::vector<FormBar> FormBars(const MusicDescription& music) {
    std::vector<FormBar> bars;
    for (size_t index : music.form) {
        const MusicSection& section = music.sections[index];
        for (int b = 0; b < section.bars; ++b) bars.push_back({&section, b});
    }
    return bars;
}

}  // namespace

// Returns one token list per bar of the form, or nothing without a melody. Score uses the index as
// the bar's place in time, so muted sections must still add their bars.
std::vector<std::vector<MelodyToken>> MusicGenerator::Melody(const MusicDescription& music) {
    std::vector<std::vector<MelodyToken>> bars;
    if (!music.melody.present) return bars;
    // Each section's melody is made once, however often the form plays it.
    std::vector<std::vector<std::vector<MelodyToken>>> bySection(music.sections.size());
    for (size_t index : music.form) {
        auto& own = bySection[index];
        // Empty means not made yet. Reuse is sound because the result depends only on the tune and
        // the section, not on the place in the form.
        if (own.empty()) own = SectionMelody(music, music.sections[index]);
        if (music.sections[index].muteMelody) {
            const size_t steps = static_cast<size_t>(music.beatsPerBar * 2);
            // Default tokens are rests. A bar without tokens still gets a full grid of them,
            // because Score divides the bar's length by the token count.
            for (size_t b = 0; b < own.size(); ++b)
                bars.emplace_back(own[b].empty() ? steps : own[b].size(), MelodyToken{});
        } else {
            bars.insert(bars.end(), own.begin(), own.end());
        }
    }
    return bars;
}

// Appends one note. `shaped` notes replace the voice's hold and pitch with `hold` and `freq`; the
// others play the voice as it stands and ignore both. Only a pointer to the voice is kept, so the
// voice must stay at its address as long as the note.
void MusicStream::Add(const Voice& voice, bool shaped, double onset, double hold, double freq,
                      double gain) {
    Note note{&voice, shaped, hold, freq, gain * voice.gain, 0, 0, 0, 0.0f, 0.0f};
    // The seed follows the note's place in the list, so inserting a note changes the seeds of
    // those after it. Storing it lets a later pass render the note from the same seed.
    note.seed = SynthRandom::Derive(music_.seed, notes_.size() + 1).Next();
    // Rounding can put an onset on the loop's end; the modulo moves it to the start, and Mix
    // counts on onsets below `frames_`.
    note.onset = static_cast<size_t>(std::llround(onset * Synth::kSampleRate)) % frames_;
    Envelope envelope = voice.envelope;
    if (shaped) envelope.hold = hold;
    // The length is found without rendering, so Mix can tell which chunks a note touches. The
    // rendered buffer must hold at least this many samples.
    note.length = static_cast<size_t>(renderer_.NoteSamples(envelope));
    Synth::PanGains(voice.pan, note.panLeft, note.panRight);
    notes_.push_back(note);
}

// Adds parts, then melody, then drums. This order fixes each note's seed, its random gain and its
// place in the mix sum, so changing it changes the output.
void MusicStream::Score() {
    const MusicDescription& music = music_;
    const double barSeconds = music.BarSeconds();
    SynthRandom humanise = SynthRandom::Derive(music.seed, 0x68756d61);
    const std::vector<FormBar> form = FormBars(music);
    // MIDI numbering: octave 4 in C gives 60, octave 3 gives 48.
    auto tonic = [&](int octave) { return 12.0 * (octave + 1) + music.key; };
    // A pitched note of `instrument` lasting `seconds` before its release.
    auto pitched = [&](const Voice& instrument, double onset, double seconds, double freq,
                       double gain) {
        const Envelope& e = instrument.envelope;
        // Attack and decay count towards the written length, so the release starts after
        // `seconds`. With 0.25 s written, 0.01 s attack and 0.1 s decay, the hold is 0.14 s;
        // shorter notes get no hold at all.
        Add(instrument, true, onset, std::max(0.0, seconds - e.attack - e.decay), freq, gain);
    };

    for (size_t p = 0; p < music.parts.size(); ++p) {
        const MusicPart& part = music.parts[p];
        for (int bar = 0; bar < static_cast<int>(form.size()); ++bar) {
            const FormBar& at = form[static_cast<size_t>(bar)];
            // A muted bar draws no random gains, so muting a part also shifts the small gain
            // variations of the notes scored after it.
            if (at.section->muteParts[p]) continue;
            const std::string& pattern =
                part.bars[static_cast<size_t>(at.barInSection) % part.bars.size()];
            const Chord chord = music.ChordAt(*at.section, at.barInSection);
            // The bar is shared equally among its characters: sixteen in a 2 s bar make steps of
            // 0.125 s.
            const double step = barSeconds / static_cast<double>(pattern.size());
            for (size_t s = 0; s < pattern.size(); ++s) {
                const char c = pattern[s];
                if (c == '-' || c == '.') continue;
                // Only holds straight after the note count, and only within this bar: "1--." lasts
                // three steps. A hold that opens a bar has no note to extend and stays silent.
                size_t holds = 0;
                while (s + 1 + holds < pattern.size() && pattern[s + 1 + holds] == '-') ++holds;
                const double onset = bar * barSeconds + static_cast<double>(s) * step;
                const double seconds = static_cast<double>(holds + 1) * step;
                // Drawn once per onset, so all tones of a chord get the same gain, between 0.88
                // and 1.
                const double gain = 1.0 - 0.12 * humanise.Unit();
                std::vector<int> tones;
                if (c == 'x') {
                    tones = {0, 2, 4};
                    if (chord.seventh) tones.push_back(6);
                } else {
                    // Offsets are in scale degrees above the chord's root, so the key decides
                    // whether a third is major or minor.
                    tones = {c == '1' ? 0 : c == '3' ? 2 : c == '5' ? 4 : c == '7' ? 6 : 7};
                }
                // Divides by the square root of the tone count to keep chords about as loud as
                // single notes: 0.58 per tone for a triad, 0.5 with a seventh.
                const double share = 1.0 / std::sqrt(static_cast<double>(tones.size()));
                for (int tone : tones) {
                    const double midi = tonic(part.octave) + music.Semitones(chord.degree + tone);
                    pitched(part.instrument, onset, seconds, MidiToHz(midi), gain * share);
                }
            }
        }
    }

    const auto melody = MusicGenerator::Melody(music);
    for (size_t bar = 0; bar < melody.size(); ++bar) {
        const auto& tokens = melody[bar];
        // Each bar sets its own grid, so written-out bars may differ in step count.
        const double step = barSeconds / static_cast<double>(tokens.size());
        for (size_t s = 0; s < tokens.size(); ++s) {
            if (tokens[s].kind != MelodyToken::Note) continue;
            size_t holds = 0;
            while (s + 1 + holds < tokens.size() && tokens[s + 1 + holds].kind == MelodyToken::Hold)
                ++holds;
            const double onset =
                static_cast<double>(bar) * barSeconds + static_cast<double>(s) * step;
            const double midi = tonic(music.melody.octave) + music.Semitones(tokens[s].degree);
            pitched(music.melody.instrument, onset, static_cast<double>(holds + 1) * step,
                    MidiToHz(midi), 1.0 - 0.1 * humanise.Unit());
        }
    }

    // The kit's voices first, so the notes can point at them.
    drumVoices_.reserve(music.drums.size() + 1);
    for (const DrumPart& drum : music.drums) drumVoices_.push_back(DrumVoice(drum.kind));
    drumVoices_.push_back(SnareBody());
    // Taken after the last push_back, because this reference and the notes' pointers would dangle
    // if the vector grew again.
    const Voice& snareBody = drumVoices_.back();
    for (size_t d = 0; d < music.drums.size(); ++d) {
        const DrumPart& drum = music.drums[d];
        const Voice& voice = drumVoices_[d];
        for (int bar = 0; bar < static_cast<int>(form.size()); ++bar) {
            const FormBar& at = form[static_cast<size_t>(bar)];
            if (at.section->muteDrums[d]) continue;
            const std::string& pattern =
                drum.bars[static_cast<size_t>(at.barInSection) % drum.bars.size()];
            const double step = barSeconds / static_cast<double>(pattern.size());
            for (size_t s = 0; s < pattern.size(); ++s) {
                if (pattern[s] == '.') continue;
                const double onset = bar * barSeconds + static_cast<double>(s) * step;
                // A plain hit at drum gain 1 lands between 0.63 and 0.7, an accented one between
                // 0.9 and 1.
                const double gain =
                    drum.gain * (pattern[s] == 'X' ? 1.0 : 0.7) * (1.0 - 0.1 * humanise.Unit());
                Add(voice, false, onset, 0.0, 0.0, gain);
                // The body is a separate note with the same onset and gain, so the two layers stay
                // together.
                if (drum.kind == DrumKind::Snare) Add(snareBody, false, onset, 0.0, 0.0, gain);
            }
        }
    }
}

// Members are initialised in the order the class declares them, so `frames_` must be declared
// before `head_`. A chunk is at least one frame, or the loops that advance by `chunk_` would never
// end.
MusicStream::MusicStream(const MusicDescription& music, std::string source, size_t chunkFrames,
                         size_t headFrames)
    : music_(music),
      source_(std::move(source)),
      frames_(static_cast<size_t>(std::llround(music.LoopSeconds() * Synth::kSampleRate))),
      chunk_(std::max<size_t>(1, chunkFrames)),
      head_(std::min(frames_, headFrames)) {
    // Must come before Score, which takes onsets modulo `frames_`.
    if (frames_ == 0) throw SynthError(source_ + ": the tune has no length");
    Score();
    left_.reserve(std::min(chunk_, frames_));
    right_.reserve(std::min(chunk_, frames_));
}

// Returns the note's whole sample buffer, rendering it on first use and keeping it while the note
// spans chunks. The reference holds only until the note is let go, so Mix reads it at once.
const std::vector<float>& MusicStream::Rendered(size_t index) {
    auto it = sounding_.find(index);
    if (it != sounding_.end()) return it->second;
    std::vector<float> buffer;
    if (!spare_.empty()) {
        // Takes over the memory of a finished note, which saves an allocation; old samples may
        // still be in it when it goes to RenderNote.
        buffer = std::move(spare_.back());
        spare_.pop_back();
    }
    const Note& note = notes_[index];
    if (note.shaped) {
        // Works on a copy because many notes share one instrument. Equal start and end frequencies
        // keep the pitch steady.
        Voice voice = *note.voice;
        voice.envelope.hold = note.hold;
        voice.freq = {note.freq, note.freq, SweepCurve::Exponential, 0.0};
        renderer_.RenderNote(voice, 1.0, note.gain, note.seed, buffer);
    } else {
        renderer_.RenderNote(*note.voice, 1.0, note.gain, note.seed, buffer);
    }
    return sounding_.emplace(index, std::move(buffer)).first->second;
}

// Hands the buffers of notes still sounding back to the spare pool. Nothing is lost: a note needed
// again is rendered from its stored seed.
void MusicStream::StartPass() {
    for (auto& [index, buffer] : sounding_) spare_.push_back(std::move(buffer));
    sounding_.clear();
}

// Fills `left_` and `right_` with the raw, unfiltered mix of frames `begin` up to but not
// including `end`, which must lie within one loop. The stop flag is looked at once per call, so a
// stop takes effect at the next chunk.
void MusicStream::Mix(size_t begin, size_t end) {
    if (stop_ && *stop_) throw Stopped{};
    const size_t n = frames_;
    left_.assign(end - begin, 0.0f);
    right_.assign(end - begin, 0.0f);
    // Notes in score order, and each note's samples in time order, as one pass over the whole
    // loop would add them: every sample sums the same terms in the same order.
    for (size_t i = 0; i < notes_.size(); ++i) {
        const Note& note = notes_[i];
        const size_t noteEnd = note.onset + note.length;  // unwrapped; past n it wraps
        // Each round lays the note one loop length earlier, so a tail past the end sounds at the
        // start. With n = 1000, onset 900 and length 300, the chunk 0..100 gets nothing in round 0
        // and samples 100 to 199 in round 1.
        for (size_t wrap = 0; wrap * n < noteEnd; ++wrap) {
            const size_t from = std::max(note.onset, begin + wrap * n);
            const size_t to = std::min(noteEnd, end + wrap * n);
            if (from >= to) continue;
            const std::vector<float>& samples = Rendered(i);
            const size_t at = from - wrap * n - begin;
            for (size_t j = from; j < to; ++j) {
                const float x = samples[j - note.onset];
                left_[at + (j - from)] += x * note.panLeft;
                right_[at + (j - from)] += x * note.panRight;
            }
        }
    }
    // Let go of notes whose last frame in the loop is behind us.
    for (auto it = sounding_.begin(); it != sounding_.end();) {
        const Note& note = notes_[it->first];
        // A wrapped note is needed at the loop's start for its tail and again at its onset, so it
        // is kept until the final frame.
        const size_t last = note.onset + note.length > n ? n - 1 : note.onset + note.length - 1;
        if (last < end) {
            spare_.push_back(std::move(it->second));
            it = sounding_.erase(it);
        } else {
            ++it;
        }
    }
}

// Finds the scale and filter states once and returns the stored result afterwards. The first call
// mixes the whole loop and leaves the stream at its start.
const MusicStream::Levels& MusicStream::Measure() {
    if (measured_) return levels_;
    // One pass settles the filter, so that the loop it leaves is itself periodic; the peak is
    // of the loop filtered from that settled state. Away from the start the two filterings
    // agree to the last bit (the settling's difference dies away within a second), so only
    // the head is filtered again, from its raw mix kept on the way. Should the two not have met
    // by the head's end, the rest is mixed again.
    StartPass();
    Synth::DcBlocker left, right, leftAtHead, rightAtHead;
    const size_t head = head_;
    std::vector<float> headLeft, headRight;
    headLeft.reserve(head);
    headRight.reserve(head);
    float tailPeak = 0.0f;
    for (size_t begin = 0; begin < frames_; begin += chunk_) {
        const size_t end = std::min(frames_, begin + chunk_);
        Mix(begin, end);
        for (size_t i = 0; i < end - begin; ++i) {
            const float l = left.Step(left_[i]);
            const float r = right.Step(right_[i]);
            if (begin + i < head) {
                headLeft.push_back(left_[i]);
                headRight.push_back(right_[i]);
                // Remembers the filter states right after the head, to compare with those the
                // second filtering reaches at the same frame.
                if (begin + i + 1 == head) {
                    leftAtHead = left;
                    rightAtHead = right;
                }
            } else {
                tailPeak = std::max({tailPeak, std::abs(l), std::abs(r)});
            }
        }
    }
    // The state at the loop's end becomes the state at its start, so no step is heard where the
    // loop joins.
    levels_.left = left;
    levels_.right = right;
    float peak = 0.0f;
    for (size_t i = 0; i < head; ++i)
        peak =
            std::max({peak, std::abs(left.Step(headLeft[i])), std::abs(right.Step(headRight[i]))});
    // Equal states fed equal input give equal output, so the first pass's peak for the tail still
    // counts.
    if (head == frames_ || (left == leftAtHead && right == rightAtHead)) {
        peak = std::max(peak, tailPeak);
    } else {
        StartPass();
        for (size_t begin = head; begin < frames_; begin += chunk_) {
            const size_t end = std::min(frames_, begin + chunk_);
            Mix(begin, end);
            for (size_t i = 0; i < end - begin; ++i)
                peak = std::max(
                    {peak, std::abs(left.Step(left_[i])), std::abs(right.Step(right_[i]))});
        }
    }
    // On failure `measured_` stays false, so the next call measures again.
    if (!Synth::ScaleFor(peak, music_.volume, levels_.scale))
        throw SynthError(source_ + ": the tune is silent (check the gains)");
    measured_ = true;
    Rewind();
    return levels_;
}

// Takes levels measured earlier and so skips the measuring pass. They must come from the same
// tune, as scale and filter states fit only that mix.
void MusicStream::Use(const Levels& levels) {
    levels_ = levels;
    measured_ = true;
    Rewind();
}

void MusicStream::Rewind() {
    position_ = 0;
    filterLeft_ = levels_.left;
    filterRight_ = levels_.right;
    StartPass();
}

// Writes `count` stereo frames, so `out` needs room for twice as many values, left before right.
// Reading carries on from the last position and may pass the loop's end any number of times.
void MusicStream::Read(size_t count, int16_t* out) {
    Measure();
    while (count > 0) {
        const size_t begin = position_;
        // Stops at the loop's end, the chunk size or the request, whichever is nearest: from frame
        // 900 of 1000, with chunks of 512, a request for 300 is read as 100 and then 200.
        const size_t end = std::min({frames_, begin + chunk_, begin + count});
        Mix(begin, end);
        for (size_t i = 0; i < end - begin; ++i) {
            *out++ = Synth::ToSample(filterLeft_.Step(left_[i]) * levels_.scale);
            *out++ = Synth::ToSample(filterRight_.Step(right_[i]) * levels_.scale);
        }
        count -= end - begin;
        position_ = end;
        if (position_ == frames_) Rewind();  // round the loop: the same samples again
    }
}

AudioClip MusicStream::Loop(const std::string& name) {
    Measure();
    // Needed when levels were already known, since earlier reads may have left the position in
    // mid-loop.
    Rewind();
    AudioClip clip;
    clip.name = name;
    clip.sampleRate = Synth::kSampleRate;
    clip.channels = 2;
    // Grown as it is written, so a stream stopped half-way has touched only what it wrote.
    clip.samples.reserve(2 * frames_);
    while (clip.samples.size() < 2 * frames_) {
        const size_t done = clip.samples.size() / 2;
        const size_t count = std::min(chunk_, frames_ - done);
        // The clip must be grown before Read, which writes through a bare pointer.
        clip.samples.resize(2 * (done + count));
        Read(count, clip.samples.data() + 2 * done);
    }
    return clip;
}

AudioClip MusicGenerator::Render(const MusicDescription& music, const std::string& name,
                                 const std::string& source) {
    return MusicStream(music, source).Loop(name);
}

}  // namespace carspa
