#pragma once
// A looping background tune: tempo, key and a chord progression (one chord per bar, cycled),
// pattern-driven parts (bass, chords, arpeggios), a melody written out or generated from a seed,
// and drums. Patterns are one string per bar ("|" separates bars; the list cycles):
//   parts:  1 3 5 7 = chord root, third, fifth, seventh; 8 = root an octave up; x = the whole
//           triad; - = hold the previous note; . = rest
//   drums:  x = hit, X = accented hit, . = rest
//   melody: whitespace-separated tokens, a scale degree (0 = tonic, 7 = tonic an octave up,
//           negatives below), - or .
// Every step of a bar has the same length: a bar's pattern length sets its grid.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "render/synth/SoundDescription.hpp"

namespace carspa {

enum class DrumKind : uint8_t { Kick, Snare, Hat, Clap, Shaker };

struct MusicPart {
    std::string path;  ///< for messages
    std::string name;  ///< optional; a section can mute the part by it
    Voice instrument;
    int octave = 3;
    std::vector<std::string> bars;
};

struct MelodyToken {
    enum Kind : uint8_t { Note, Hold, Rest } kind = Rest;
    int degree = 0;
};

struct MelodyPart {
    bool present = false;
    Voice instrument;
    int octave = 5;
    bool generate = false;
    double restChance = 0.15;
    int low = -3;  ///< generated notes stay within these scale degrees
    int high = 9;
    std::vector<std::vector<MelodyToken>> bars;  ///< written-out melody
};

struct DrumPart {
    DrumKind kind = DrumKind::Kick;
    double gain = 1.0;
    std::vector<std::string> bars;
};

struct Chord {
    int degree = 0;  ///< 0..6 within the scale
    bool seventh = false;
};

/// A stretch of the tune with its own chords, melody and line-up. The form plays sections in
/// order, so a minute of music can go verse, chorus, verse, break without repeating itself.
struct MusicSection {
    std::string name;
    int bars = 8;
    std::vector<Chord> progression;  ///< empty: the tune's own
    uint64_t melodySeed = 0;         ///< 0: the tune's melody; else a melody of its own
    bool muteMelody = false;
    std::vector<bool> muteParts;  ///< by index into `parts`
    std::vector<bool> muteDrums;  ///< by index into `drums`
};

struct MusicDescription {
    // What one tune may ask of the renderer (each note is rendered on its own, and a minute of
    // the loop is about 11 MB of PCM). The shipped tunes loop in a minute or two with at most
    // five parts and sixteen steps a bar.
    static constexpr double kMaxLoopSeconds = 240.0;
    static constexpr size_t kMaxParts = 16;
    static constexpr size_t kMaxBars = 64;   ///< in a progression or a pattern list
    static constexpr size_t kMaxSteps = 64;  ///< in one bar of a pattern or melody

    double tempo = 120.0;  ///< beats per minute
    int beatsPerBar = 4;
    int bars = 8;
    int key = 0;  ///< semitones above C
    bool minor = false;
    std::vector<Chord> progression;
    uint64_t seed = 1;
    double volume = 0.7;
    MelodyPart melody;
    std::vector<MusicPart> parts;
    std::vector<DrumPart> drums;

    /// Always at least one; without "sections" in the file, one section of `bars` bars.
    std::vector<MusicSection> sections;
    std::vector<size_t> form;  ///< indexes into `sections`, in playing order

    double BarSeconds() const { return beatsPerBar * 60.0 / tempo; }
    int TotalBars() const;
    double LoopSeconds() const { return TotalBars() * BarSeconds(); }
    /// The chord of bar `barInSection` of `section`.
    const Chord& ChordAt(const MusicSection& section, int barInSection) const;
    /// Semitones above the key's tonic of scale degree `degree` (any integer; wraps by octaves).
    int Semitones(int degree) const;

    /// Throws SynthError naming `source` and the key.
    static MusicDescription FromJson(const nlohmann::json& json, const std::string& source);
};

}  // namespace carspa
