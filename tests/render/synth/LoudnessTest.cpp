#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "render/synth/ClipLibrary.hpp"
#include "render/synth/Loudness.hpp"
#include "render/synth/SoundDescription.hpp"

namespace carspa {
namespace {

AudioClip Sine(double amplitude, double seconds, double silenceAfter = 0.0) {
    AudioClip clip;
    const size_t n = static_cast<size_t>(seconds * 44100),
                 quiet = static_cast<size_t>(silenceAfter * 44100);
    for (size_t i = 0; i < n + quiet; ++i) {
        const double s = i < n ? amplitude * std::sin(2.0 * M_PI * 441.0 * i / 44100.0) : 0.0;
        const auto v = static_cast<int16_t>(std::lround(s * 32767.0));
        clip.samples.push_back(v);
        clip.samples.push_back(v);
    }
    return clip;
}

TEST(Loudness, MeasuresOneShotsByTheirLoudestMomentAndLoopsAsAWhole) {
    EXPECT_NEAR(LoudnessDb(Sine(1.0, 1.0), SoundKind::Tool), -3.01, 0.05);
    EXPECT_NEAR(LoudnessDb(Sine(0.5, 1.0), SoundKind::Effect), -9.03, 0.05);
    // A short hit followed by a long tail of silence: the ear judges the hit, not the gap...
    const AudioClip hit = Sine(1.0, 0.1, 1.9);
    EXPECT_NEAR(LoudnessDb(hit, SoundKind::Click), -3.01, 0.1);
    // ...while a loop that is silent most of the time really is quiet as it plays.
    EXPECT_NEAR(LoudnessDb(hit, SoundKind::Tool), -3.01 - 10.0 * std::log10(20.0), 0.1);
    EXPECT_EQ(LoudnessDb(AudioClip{}, SoundKind::Music), -120.0);
}

TEST(Loudness, KindsAreParsedAndTheirRangesDoNotOverlap) {
    SoundKind kind = SoundKind::Effect;
    EXPECT_TRUE(ParseSoundKind("reward", kind));
    EXPECT_EQ(kind, SoundKind::Reward);
    EXPECT_FALSE(ParseSoundKind("loud", kind));
    const SoundKind quietestFirst[] = {SoundKind::Music, SoundKind::Tool, SoundKind::Click,
                                       SoundKind::Effect, SoundKind::Reward};
    for (size_t i = 1; i < std::size(quietestFirst); ++i)
        EXPECT_LE(LoudnessRangeOf(quietestFirst[i - 1]).high,
                  LoudnessRangeOf(quietestFirst[i]).low);
    EXPECT_EQ(SoundDescription::FromJson(
                  nlohmann::json::parse(R"({"voices":[{"wave":"sine","freq":440}]})"), "x")
                  .kind,
              SoundKind::Effect)
        << "a description without a kind is an effect";
}

// Every shipped clip, rendered, sits in the loudness range of its kind: a new or retuned clip
// that is too loud or too quiet for what it does fails here, naming the clip.
TEST(Loudness, EveryShippedClipSitsInTheRangeOfItsKind) {
    const char* content = std::getenv("CARSPA_CONTENT");
    if (!content) GTEST_SKIP() << "CARSPA_CONTENT is set by the test runner";
    ClipLibrary library(content);
    const auto names = library.Names();
    ASSERT_GT(names.size(), 10u);
    for (const std::string& name : names) {
        std::ifstream in(library.SoundsDir() + "/" + name + ".json");
        const nlohmann::json json = nlohmann::json::parse(in);
        const SoundKind kind = json.value("type", "effect") == "music"
                                   ? SoundKind::Music
                                   : SoundDescription::FromJson(json, name).kind;
        const double db = LoudnessDb(library.Load(name), kind);
        const LoudnessRange range = LoudnessRangeOf(kind);
        EXPECT_TRUE(db >= range.low && db < range.high)
            << name << " (" << SoundKindName(kind) << ") is at " << db << " dB, outside ["
            << range.low << ", " << range.high << ")";
    }
}

}  // namespace
}  // namespace carspa
