#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "SynthTestUtil.hpp"
#include "render/synth/ClipLibrary.hpp"
#include "render/synth/MusicGenerator.hpp"
#include "render/synth/SynthError.hpp"

namespace carspa {
namespace {

using namespace synthtest;

MusicDescription Parse(const std::string& json) {
    return MusicDescription::FromJson(nlohmann::json::parse(json), "tune.json");
}

TEST(MusicGenerator, LoopLastsItsBarsExactly) {
    const AudioClip clip =
        Render(R"({"type":"music","tempo":100,"bars":3,"beatsPerBar":3,"progression":["I"],
                                      "drums":{"kick":"x.."}})");
    EXPECT_EQ(clip.samples.size(), 2u * static_cast<size_t>(std::llround(3 * 3 * 0.6 * 44100)));
}

TEST(MusicGenerator, NotesRingingPastTheEndSoundAtTheStart) {
    // One long chord on the last bar's last beat, with a long release: cut at the loop point it
    // would end with a jump; wrapped around, the first samples carry its tail.
    const auto x = Channel(Render(R"({"type":"music","tempo":120,"bars":2,"progression":["I","V"],
        "parts":[{"octave":3,"pattern":"....|...x","instrument":{"wave":"sine",
                  "envelope":{"attack":0.01,"decay":0.0,"sustain":1,"release":0.6}}}]})"),
                           0);
    EXPECT_GT(Rms(x, 0.0, 0.1), 0.05);
    EXPECT_LT(Rms(x, 0.9, 1.0), 0.0001);  // and nothing else plays in between
    EXPECT_LE(SeamStep(x), MaxStep(x));
}

TEST(MusicGenerator, WrittenMelodyPlaysItsScaleDegrees) {
    // D major, octave 4: degree 0 is D4 (293.7 Hz), degree 4 is A4 (440 Hz), degree -1 is C#4.
    const MusicDescription music =
        Parse(R"({"type":"music","tempo":60,"bars":1,"key":"D","progression":["I"],
        "melody":{"octave":4,"notes":["0 - 4 -1"],"instrument":{"wave":"sine",
                  "envelope":{"attack":0.01,"sustain":1,"release":0.01}}}})");
    const auto x = Channel(MusicGenerator::Render(music, "t", "tune.json"), 0);
    EXPECT_NEAR(Frequency(x, 0.2, 1.8), 293.66, 3.0);
    EXPECT_NEAR(Frequency(x, 2.2, 2.8), 440.0, 4.0);
    EXPECT_NEAR(Frequency(x, 3.2, 3.8), 277.18, 4.0);
}

TEST(MusicGenerator, ScaleDegreesWrapByOctaves) {
    const MusicDescription major =
        Parse(R"({"type":"music","tempo":90,"progression":["I"],"drums":{"hat":"x"}})");
    EXPECT_EQ(major.Semitones(0), 0);
    EXPECT_EQ(major.Semitones(4), 7);
    EXPECT_EQ(major.Semitones(9), 16);
    EXPECT_EQ(major.Semitones(-1), -1);
    EXPECT_EQ(major.Semitones(-7), -12);
    const MusicDescription minor = Parse(
        R"({"type":"music","tempo":90,"scale":"minor","progression":["i"],"drums":{"hat":"x"}})");
    EXPECT_EQ(minor.Semitones(2), 3);
    EXPECT_EQ(minor.Semitones(-2), -4);
}

TEST(MusicGenerator, GeneratedMelodyFitsTheChordsAndTheSeed) {
    const std::string head =
        R"({"type":"music","tempo":110,"bars":8,"progression":["I","V","vi","IV"],"seed":)";
    const std::string tail =
        R"(,"melody":{"generate":{"low":-2,"high":9},"instrument":{"wave":"square"}}})";
    const MusicDescription music = Parse(head + "5" + tail);
    const auto melody = MusicGenerator::Melody(music);
    ASSERT_EQ(melody.size(), 8u);
    int notes = 0;
    for (size_t bar = 0; bar < melody.size(); ++bar) {
        const int root = music.progression[bar % 4].degree;
        for (size_t step = 0; step < melody[bar].size(); ++step) {
            const MelodyToken& token = melody[bar][step];
            if (token.kind != MelodyToken::Note) continue;
            ++notes;
            EXPECT_GE(token.degree, -2);
            EXPECT_LE(token.degree, 9);
            if (step % 2 == 0) {  // on the beat: a tone of the bar's chord
                const int interval = ((token.degree - root) % 7 + 7) % 7;
                EXPECT_TRUE(interval == 0 || interval == 2 || interval == 4)
                    << "bar " << bar << " step " << step;
            }
        }
    }
    EXPECT_GE(notes, 16);
    // The loop ends on a long note, so the tune breathes before it starts again.
    EXPECT_EQ(melody.back().back().kind, MelodyToken::Hold);

    EXPECT_EQ(MusicGenerator::Render(music, "a", "x").samples,
              MusicGenerator::Render(music, "a", "x").samples);
    const auto other = MusicGenerator::Melody(Parse(head + "6" + tail));
    bool differs = false;
    for (size_t bar = 0; bar < melody.size(); ++bar) {
        for (size_t step = 0; step < melody[bar].size(); ++step) {
            differs |= melody[bar][step].kind != other[bar][step].kind ||
                       melody[bar][step].degree != other[bar][step].degree;
        }
    }
    EXPECT_TRUE(differs);
}

TEST(MusicGenerator, BadTunesNameTheFileAndKey) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {R"({"type":"music","progression":["I"],"drums":{"kick":"x"}})",
         {"tune.json: tempo:", "missing"}},
        {R"({"type":"music","tempo":120,"progression":["I","H"],"drums":{"kick":"x"}})",
         {"progression[1]", "\"H\""}},
        {R"({"type":"music","tempo":120,"progression":[]})", {"progression", "non-empty"}},
        {R"({"type":"music","tempo":120,"key":"H","progression":["I"],"drums":{"kick":"x"}})",
         {"tune.json: key:"}},
        {R"({"type":"music","tempo":120,"progression":["I"],"drums":{"kick":"x.o."}})",
         {"drums.kick", "'o'"}},
        {R"({"type":"music","tempo":120,"progression":["I"],"drums":{"kick":"x...||x..."}})",
         {"drums.kick", "bar 2"}},
        {R"({"type":"music","tempo":120,"progression":["I"],"drums":{"cowbell":"x..."}})",
         {"drums.cowbell", "unknown key"}},
        {R"({"type":"music","tempo":120,"progression":["I"]})", {"no melody, parts or drums"}},
        {R"({"type":"music","tempo":120,"progression":["I"],"parts":[{"pattern":"1.","instrument":{"freq":440}}]})",
         {"parts[0].instrument.freq", "unknown key"}},
        {R"({"type":"music","tempo":120,"progression":["I"],"parts":[{"pattern":"1.9.","instrument":{}}]})",
         {"parts[0].pattern", "'9'"}},
        {R"({"type":"music","tempo":120,"progression":["I"],"melody":{"instrument":{},"notes":["0 1"],"generate":{}}})",
         {"melody.notes", "either"}},
        {R"({"type":"music","tempo":120,"progression":["I"],"melody":{"instrument":{},"notes":["0 1", "2 q"]}})",
         {"melody.notes[1]", "\"q\""}},
        {R"({"type":"music","tempo":120,"progression":["I"],"parts":[{"pattern":"1","instrument":{"gain":0}}]})",
         {"tune.json", "silent"}},
        {R"({"type":"music","tempo":120,"progression":["I"],"drums":{"kick":"x"},"form":["a"]})",
         {"form", "needs \"sections\""}},
        {R"({"type":"music","tempo":120,"progression":["I"],"drums":{"kick":"x"},
             "sections":[{"name":"a"}],"form":["a","b"]})",
         {"form[1]", "'b'"}},
        {R"({"type":"music","tempo":120,"progression":["I"],"drums":{"kick":"x"},
             "sections":[{"name":"a"},{"name":"a"}],"form":["a"]})",
         {"sections[1].name", "two sections"}},
        {R"({"type":"music","tempo":120,"progression":["I"],"drums":{"kick":"x"},
             "sections":[{"name":"a","mute":["bass"]}],"form":["a"]})",
         {"sections[0].mute", "'bass'"}},
        {R"({"type":"music","tempo":120,"progression":["I"],"drums":{"kick":"x"},
             "sections":[{"name":"a","bars":64}],"form":["a","a","a","a","a"]})",
         {"form", "320 bars"}},
    };
    for (const auto& [json, expected] : cases) {
        SCOPED_TRACE(json);
        try {
            MusicGenerator::Render(Parse(json), "t", "tune.json");
            ADD_FAILURE() << "no error";
        } catch (const SynthError& e) {
            for (const std::string& piece : expected)
                EXPECT_NE(std::string(e.what()).find(piece), std::string::npos) << e.what();
        }
    }
}

TEST(MusicGenerator, SectionsPlayInTheFormsOrderWithTheirOwnChordsAndLineUp) {
    // A bass on the chord root: section "a" is I (C), "b" is V (G) with the bass muted.
    const MusicDescription music = Parse(R"({"type":"music","tempo":120,"bars":1,
        "progression":["I"],
        "parts":[{"name":"bass","octave":3,"pattern":"1-------","instrument":{"wave":"sine",
                  "envelope":{"attack":0.01,"sustain":1,"release":0.01}}}],
        "sections":[{"name":"a"},{"name":"b","progression":["V"]},{"name":"quiet","mute":["bass"]}],
        "form":["a","b","quiet","b"]})");
    EXPECT_EQ(music.TotalBars(), 4);
    const AudioClip clip = MusicGenerator::Render(music, "t", "tune.json");
    EXPECT_EQ(clip.samples.size(), 2u * static_cast<size_t>(std::llround(4 * 2.0 * 44100)));
    const auto x = Channel(clip, 0);
    EXPECT_NEAR(Frequency(x, 0.2, 1.8), 130.81, 2.0);  // C3
    EXPECT_NEAR(Frequency(x, 2.2, 3.8), 196.0, 2.0);   // G3
    EXPECT_LT(Rms(x, 4.2, 5.8), 0.0001) << "the muted bass is silent in its section";
    EXPECT_NEAR(Frequency(x, 6.2, 7.8), 196.0, 2.0);
}

TEST(MusicGenerator, AMutedMelodyRestsAndASectionSeedMakesAMelodyOfItsOwn) {
    const MusicDescription music = Parse(R"({"type":"music","tempo":120,"bars":4,"seed":5,
        "progression":["I","IV","V","I"],
        "melody":{"generate":{},"instrument":{"wave":"sine"}},
        "sections":[{"name":"a"},{"name":"a2","seed":9},{"name":"rest","mute":["melody"]}],
        "form":["a","a2","rest","a"]})");
    const auto melody = MusicGenerator::Melody(music);
    ASSERT_EQ(melody.size(), 16u);
    bool ownMelody = false;
    for (size_t bar = 0; bar < 4; ++bar) {
        for (size_t step = 0; step < melody[bar].size(); ++step) {
            ownMelody |= melody[bar][step].kind != melody[bar + 4][step].kind ||
                         melody[bar][step].degree != melody[bar + 4][step].degree;
            EXPECT_EQ(melody[bar + 8][step].kind, MelodyToken::Rest);
            EXPECT_EQ(melody[bar + 12][step].degree, melody[bar][step].degree) << "a comes back";
        }
    }
    EXPECT_TRUE(ownMelody);
}

// The game renders tunes a stretch at a time. However the stretches fall, and however the reads
// are cut, the samples are those of the loop mixed in one piece, going round it without a seam:
// chords whose release rings past the loop's end, a generated melody and drums cross every cut.
TEST(MusicStream, StretchesOfAnySizeGiveTheSamplesOfTheWholeLoop) {
    const MusicDescription music = Parse(R"({"type":"music","tempo":150,"bars":2,"seed":3,
        "progression":["I","V"],
        "parts":[{"octave":3,"pattern":"x--.|...x","instrument":{"wave":"saw",
                  "envelope":{"attack":0.01,"decay":0.1,"sustain":0.7,"release":0.9}}}],
        "melody":{"generate":{},"instrument":{"wave":"triangle"}},
        "drums":{"kick":"x...","snare":"..x.","hat":"xxxx"}})");
    MusicStream whole(music, "tune.json", SIZE_MAX, SIZE_MAX);
    const std::vector<int16_t> expected = whole.Loop("t").samples;
    const size_t frames = whole.Frames();
    ASSERT_EQ(expected.size(), 2 * frames);
    ASSERT_GT(frames, 65536u) << "the tune is longer than the head Measure keeps";

    struct Case {
        size_t chunk, head, read;
    } cases[] = {
        {997, MusicStream::kHeadFrames, 4093},  // cuts everywhere, reads across them
        {MusicStream::kChunkFrames, MusicStream::kHeadFrames, 30011},  // as the game runs
        {MusicStream::kChunkFrames, 1, 30011},  // the settling not yet met: mixed again
        {65536, 0, 65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "chunk " << c.chunk << ", head " << c.head);
        MusicStream stream(music, "tune.json", c.chunk, c.head);
        ASSERT_EQ(stream.Frames(), frames);
        // A loop and a half in reads of c.read frames: the second time round is the first again.
        std::vector<int16_t> got;
        std::vector<int16_t> piece;
        while (got.size() < 3 * frames) {
            const size_t count = std::min(c.read, (3 * frames - got.size()) / 2);
            piece.resize(2 * count);
            stream.Read(count, piece.data());
            got.insert(got.end(), piece.begin(), piece.end());
        }
        size_t mismatches = 0;
        for (size_t i = 0; i < got.size(); ++i)
            mismatches += got[i] != expected[i % expected.size()];
        EXPECT_EQ(mismatches, 0u);
    }

    // Levels measured once serve a later rendering of the same tune.
    MusicStream measured(music, "tune.json");
    MusicStream reused(music, "tune.json");
    reused.Use(measured.Measure());
    EXPECT_EQ(reused.Loop("t").samples, expected);

    // A stream told to stop does so at its next stretch.
    std::atomic<bool> stop{false};
    reused.StopWhen(stop);
    std::vector<int16_t> piece(2 * 100);
    reused.Read(100, piece.data());
    stop = true;
    EXPECT_THROW(reused.Read(100, piece.data()), MusicStream::Stopped);
}

// Background music plays for whole levels: each shipped tune lasts at least a minute before it
// comes round again, and no shorter stretch of whole bars repeats in it (it is not one short
// phrase looped several times over).
TEST(MusicGenerator, ShippedTunesLastAMinuteWithoutRepeatingThemselves) {
    const char* content = std::getenv("CARSPA_CONTENT");
    if (!content) GTEST_SKIP() << "CARSPA_CONTENT is set by the test runner";
    ClipLibrary library(content);
    int tunes = 0;
    for (const std::string& name : library.Names()) {
        if (name.rfind("music_", 0) != 0) continue;
        ++tunes;
        SCOPED_TRACE(name);
        const AudioClip& clip = library.Load(name);
        EXPECT_GE(clip.Length(), 60.0f);
        std::ifstream in(library.SoundsDir() + "/" + name + ".json");
        const MusicDescription music =
            MusicDescription::FromJson(nlohmann::json::parse(in), name + ".json");
        const auto x = Channel(clip, 0);
        const size_t bar = At(music.BarSeconds());
        // Every 16th sample is plenty for a correlation, and keeps the sanitizer build quick.
        constexpr size_t kStride = 16;
        double energy = 0.0;
        for (size_t i = 0; i < x.size(); i += kStride) energy += x[i] * x[i];
        for (int lag = 1; lag < music.TotalBars(); ++lag) {
            // Circular correlation of the loop with itself shifted by whole bars: 1 for a loop
            // that is really a shorter loop played over and over.
            const size_t shift = static_cast<size_t>(lag) * bar;
            double dot = 0.0;
            for (size_t i = 0; i < x.size(); i += kStride) dot += x[i] * x[(i + shift) % x.size()];
            EXPECT_LT(dot / energy, 0.9) << "repeats after " << lag << " bars";
        }
    }
    EXPECT_GE(tunes, 3);
}

}  // namespace
}  // namespace carspa
