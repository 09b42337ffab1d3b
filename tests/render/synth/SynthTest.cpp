/*
 * Checks the sound synthesizer by measuring what it produces. Nearly every test writes a small
 * JSON description, turns it into a stereo 16-bit clip through the Render helper, splits off a
 * channel as doubles and compares its length, loudness, crossing rate or sample steps with values
 * worked out by hand. Time windows are given in seconds at 44100 Hz, so the tests rely on that
 * rate. The filter test instead drives a Biquad directly with sines, and the last test expects
 * each description to raise a SynthError. No state is shared between tests.
 */
#include <gtest/gtest.h>

#include "SynthTestUtil.hpp"
#include "render/synth/Biquad.hpp"
#include "render/synth/Synth.hpp"
#include "render/synth/SynthError.hpp"

namespace carspa {
namespace {

using namespace synthtest;

// One description with the measurements it must give: seconds is the length of the whole clip, and
// peak the largest sample of either channel as a fraction of full scale.
struct LengthCase {
    const char* what;
    const char* json;
    double seconds;
    double peak;
};

// Cases that leave out the volume expect a peak of 0.8, so changing that default breaks them. The
// peak must match the volume however many voices there are and whatever their wave.
TEST(Synth, LengthAndPeakFollowTheDescription) {
    const LengthCase cases[] = {
        {"envelope sets the length",
         R"({"volume":0.5,"voices":[{"wave":"sine","freq":440,"envelope":{"attack":0.01,"hold":0.5,"release":0.09}}]})",
         0.6, 0.5},
        {"the longest voice wins, start offsets count",
         R"({"voices":[{"wave":"sine","freq":440,"envelope":{"attack":0.01,"decay":0.1,"sustain":0}},
                       {"wave":"noise","start":0.4,"envelope":{"attack":0.01,"decay":0.3,"sustain":0}}]})",
         0.76, 0.8},  // 0.4 + 0.01 + 0.3 + the default release of 0.05
        {"repeats extend the clip, with a growing interval",
         R"({"volume":0.3,"voices":[{"wave":"square","freq":800,"envelope":{"attack":0.001,"decay":0.049,"sustain":0},
             "repeat":{"count":3,"interval":0.1,"intervalStep":2}}]})",
         0.4, 0.3},  // copies at 0, 0.1, 0.3; each 0.05 plus the default release
        {"an explicit duration pads with silence",
         R"({"duration":2,"voices":[{"wave":"triangle","freq":300,"envelope":{"decay":0.2,"sustain":0}}]})",
         2.0, 0.8},
        {"a loop is exactly its duration",
         R"({"loop":true,"duration":1.25,"voices":[{"wave":"noise","envelope":{"attack":0,"hold":1.5,"release":0}}]})",
         1.25, 0.8},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.what);
        const AudioClip clip = Render(c.json);
        EXPECT_EQ(clip.sampleRate, 44100);
        EXPECT_EQ(clip.channels, 2);
        // A tolerance of 0.002 s is about 88 frames, enough for rounding but far less than the
        // default release of 0.05 s, so a forgotten envelope stage still fails.
        EXPECT_NEAR(clip.Length(), c.seconds, 0.002);
        EXPECT_NEAR(Peak(clip), c.peak, 0.002);
    }
}

TEST(Synth, OscillatorsPlayTheirFrequency) {
    for (const char* wave : {"sine", "square", "triangle", "saw"}) {
        SCOPED_TRACE(wave);
        const AudioClip clip = Render(std::string(R"({"voices":[{"wave":")") + wave +
                                      R"(","freq":440,"envelope":{"hold":1}}]})");
        // The window stays clear of the attack and the release. Over 0.6 s a 440 Hz wave crosses
        // zero 528 times and one crossing more or less shifts the result by 0.83 Hz, so 3 Hz
        // allows for about three miscounts.
        EXPECT_NEAR(Frequency(Channel(clip, 0), 0.2, 0.8), 440.0, 3.0);
    }
}

TEST(Synth, PitchSweepsExponentiallyOrLinearly) {
    // The sweep spans the whole note (no release here, so exactly the second).
    const auto exp = Channel(Render(R"({"voices":[{"wave":"sine","freq":{"start":200,"end":800},
                                        "envelope":{"attack":0,"hold":1,"release":0}}]})"),
                             0);
    // The expected value is the pitch at the middle of the window: 200 * 4^0.05 is about 214 Hz at
    // 0.05 s. Over 0.1 s each crossing counts for 5 Hz, hence the wide tolerances.
    EXPECT_NEAR(Frequency(exp, 0.0, 0.1), 200.0 * std::pow(4.0, 0.05), 8.0);
    EXPECT_NEAR(Frequency(exp, 0.45, 0.55), 400.0, 10.0);  // halfway on a log scale
    EXPECT_NEAR(Frequency(exp, 0.9, 1.0), 200.0 * std::pow(4.0, 0.95), 15.0);

    const auto lin =
        Channel(Render(R"({"voices":[{"wave":"sine","freq":{"start":200,"end":800,"curve":"linear",
                                        "time":0.5},"envelope":{"hold":1}}]})"),
                0);
    EXPECT_NEAR(Frequency(lin, 0.2, 0.3), 500.0, 10.0);  // halfway through a 0.5 s sweep
    EXPECT_NEAR(Frequency(lin, 0.6, 0.9), 800.0, 5.0);   // then it holds the end
}

TEST(Synth, RepeatsStepTheirPitch) {
    const auto x = Channel(
        Render(R"({"voices":[{"wave":"sine","freq":500,"envelope":{"hold":0.2,"release":0.01},
                                      "repeat":{"count":2,"interval":0.3,"pitchStep":2}}]})"),
        0);
    EXPECT_NEAR(Frequency(x, 0.02, 0.18), 500.0, 8.0);
    // The second copy starts at 0.3 s, and one pitch step of 2 doubles 500 Hz to 1000 Hz. The
    // first copy has to stay unshifted.
    EXPECT_NEAR(Frequency(x, 0.32, 0.48), 1000.0, 8.0);
    EXPECT_LT(Rms(x, 0.23, 0.28), 0.005);  // silence between the copies
}

TEST(Synth, EnvelopeShapesTheLevel) {
    const auto x = Channel(Render(R"({"voices":[{"wave":"sine","freq":1000,
        "envelope":{"attack":0.1,"decay":0.1,"sustain":0.5,"hold":0.2,"release":0.1}}]})"),
                           0);
    // The attack tops out at 0.1 s. Later levels are divided by this one, which cancels the clip's
    // overall gain, and the 10 ms window holds ten whole periods of the 1000 Hz tone, so the phase
    // hardly matters.
    const double peak = Rms(x, 0.095, 0.105);
    EXPECT_NEAR(Rms(x, 0.045, 0.055) / peak, 0.5, 0.05);  // halfway up the linear attack
    EXPECT_NEAR(Rms(x, 0.25, 0.35) / peak, 0.5, 0.03);    // the sustain level
    // The release runs from 0.4 to 0.5 s, so 0.42 s is a fifth of the way. The expected 0.5 * 0.8
    // * 0.8 = 0.32 requires a squared fall; a linear one would give 0.4.
    EXPECT_NEAR(Rms(x, 0.419, 0.421) / peak, 0.5 * 0.8 * 0.8, 0.02);  // a fifth into the release
    EXPECT_LT(Rms(x, 0.49, 0.5), 0.01 * peak);                        // and gone at the end
    EXPECT_EQ(x.front(), 0.0);
    EXPECT_EQ(x.back(), 0.0);
}

TEST(Synth, OneShotsStartAndEndInSilenceEvenWhenTheVoiceDoesNot) {
    // A square wave at full level from the first sample to the last: only the clip's own fades
    // keep this from clicking.
    const AudioClip clip = Render(
        R"({"voices":[{"wave":"square","freq":100,"envelope":{"attack":0,"hold":0.3,"release":0}}]})");
    for (int channel : {0, 1}) {
        const auto x = Channel(clip, channel);
        EXPECT_EQ(x.front(), 0.0);
        EXPECT_EQ(x.back(), 0.0);
        // Sample 10 is about 0.23 ms into the clip. Without a fade the square would already stand
        // at its full 0.8 there, so staying under 0.2 shows the ramp is still low.
        EXPECT_LT(std::abs(x[10]), 0.2);
        EXPECT_LT(std::abs(x[x.size() - 30]), 0.2);
    }
}

TEST(Synth, LoopsJoinTheirEndToTheirStart) {
    // 441.5 Hz ends 0.5 s at the trough of a period: cutting it there would jump from -0.8 to 0.
    const auto x = Channel(Render(R"({"loop":true,"duration":0.5,"crossfade":0.05,
        "voices":[{"wave":"sine","freq":441.5,"envelope":{"attack":0,"hold":0.6,"release":0}}]})"),
                           0);
    // Two samples are summed because one of them alone could happen to fall on a zero crossing.
    EXPECT_GT(std::abs(x.front()) + std::abs(x[1]), 0.0);  // no fade-in on a loop
    // The jump from the last sample back to the first may be hardly larger than the steps inside
    // the wave. At 441.5 Hz and level 0.8 those reach about 0.05, against 0.8 for a hard cut.
    EXPECT_LE(SeamStep(x), MaxStep(x) * 1.05);
    EXPECT_NEAR(Rms(x, 0.0, 0.5), 0.8 / std::sqrt(2.0), 0.05);  // no dip at the seam either
}

TEST(Synth, LoopCrossfadesHoldTheLevelOfTonesAndOfHiss) {
    // 440 Hz fits 220 whole periods into 0.5 s: head and tail of the loop are the same wave,
    // which an equal-power blend would swell by 3 dB; hiss must not dip either.
    for (const char* voice : {R"({"wave":"sine","freq":440)", R"({"wave":"noise")"}) {
        // Each piece leaves its voice object open; the text appended below adds the envelope and
        // closes it.
        SCOPED_TRACE(voice);
        const auto x = Channel(
            Render(std::string(R"({"loop":true,"duration":0.5,"crossfade":0.1,"voices":[)") +
                   voice + R"(,"envelope":{"attack":0,"hold":0.7,"release":0}}]})"),
            0);
        const double steady = Rms(x, 0.2, 0.45);
        // An equal-power blend would take the tone to about 1.41 here, and a plain linear blend
        // would drop the hiss to about 0.71. Both lie outside 0.08, so a single fixed blend curve
        // cannot satisfy both voices.
        EXPECT_NEAR(Rms(x, 0.04, 0.06) / steady, 1.0, 0.08);  // the middle of the blend
        EXPECT_LE(SeamStep(x), MaxStep(x) * 1.05);
    }
}

TEST(Synth, SquareWavesCarryNoDcOffset) {
    const auto x = Channel(
        Render(R"({"voices":[{"wave":"square","duty":0.2,"freq":200,"envelope":{"hold":1}}]})"), 0);
    double sum = 0.0;
    // With a duty of 0.2, a plain wave between -1 and 1 would average 0.2 - 0.8 = -0.6 of its
    // level. Averaging over about 200 periods keeps a cut-off last period from mattering.
    for (double s : x) sum += s;
    EXPECT_NEAR(sum / static_cast<double>(x.size()), 0.0, 0.005);
}

TEST(Synth, PanPlacesAVoiceBetweenTheSpeakers) {
    const AudioClip clip =
        Render(R"({"voices":[{"wave":"sine","freq":300,"pan":-1,"envelope":{"hold":0.2}},
                                                {"wave":"sine","freq":300,"pan":0.5,"gain":0.0001,"envelope":{"hold":0.2}}]})");
    // The faint second voice puts a little signal on the right as well. The strict comparison also
    // fails if both channels come out silent.
    EXPECT_GT(Rms(Channel(clip, 0), 0.05, 0.15), 100.0 * Rms(Channel(clip, 1), 0.05, 0.15));
}

// The two descriptions differ only in their seed. Noise, start jitter and gain jitter are all in
// use, so an unseeded random source in any of them would break the exact sample comparison.
TEST(Synth, SameSeedSameSoundOtherSeedOtherNoise) {
    const char* a = R"({"seed":7,"voices":[{"wave":"noise","envelope":{"decay":0.2,"sustain":0},
                        "repeat":{"count":4,"interval":0.05,"jitter":0.02,"gainJitter":0.5}}]})";
    const char* b = R"({"seed":8,"voices":[{"wave":"noise","envelope":{"decay":0.2,"sustain":0},
                        "repeat":{"count":4,"interval":0.05,"jitter":0.02,"gainJitter":0.5}}]})";
    EXPECT_EQ(Render(a).samples, Render(a).samples);
    EXPECT_NE(Render(a).samples, Render(b).samples);
}

// Returns the filter's gain at one frequency: the RMS of the output over that of the input, for
// one second of sine. Both sums cover the same samples, so their count cancels out. The frequency
// must not be 0, since silent input would give 0/0.
double FilteredLevel(FilterType type, double cutoff, double q, double freq) {
    Biquad filter;
    filter.Set(type, cutoff, q, 44100.0);
    double in = 0.0, out = 0.0;
    for (int i = 0; i < 44100; ++i) {
        const double x = std::sin(2.0 * 3.141592653589793 * freq * i / 44100.0);
        const double y = filter.Process(x);
        if (i >= 4410) {  // past the filter's settling
            in += x * x;
            out += y * y;
        }
    }
    return std::sqrt(out / in);
}

TEST(Synth, FiltersPassTheirBandAndAttenuateTheRest) {
    EXPECT_GT(FilteredLevel(FilterType::LowPass, 500, 0.707, 100), 0.95);
    // 8000 Hz is 16 times the cutoff, and a second-order slope leaves about 1/256, or 0.004, of
    // the level there. A first-order filter would leave about 0.06 and fail.
    EXPECT_LT(FilteredLevel(FilterType::LowPass, 500, 0.707, 8000), 0.01);
    EXPECT_LT(FilteredLevel(FilterType::HighPass, 2000, 0.707, 100), 0.01);
    EXPECT_GT(FilteredLevel(FilterType::HighPass, 2000, 0.707, 8000), 0.95);
    EXPECT_GT(FilteredLevel(FilterType::BandPass, 1000, 2.0, 1000), 0.95);
    // At a tenth of the centre frequency a band-pass with a Q of 2 passes about 0.05, so the limit
    // of 0.1 leaves a factor of two.
    EXPECT_LT(FilteredLevel(FilterType::BandPass, 1000, 2.0, 100), 0.1);
    EXPECT_LT(FilteredLevel(FilterType::BandPass, 1000, 2.0, 10000), 0.1);
}

TEST(Synth, FilteredNoiseLosesItsHighFrequencies) {
    // Normalisation hides absolute levels, but not how often the signal changes sign.
    const auto white =
        Channel(Render(R"({"voices":[{"wave":"noise","envelope":{"hold":0.5}}]})"), 0);
    const auto dull =
        Channel(Render(R"({"voices":[{"wave":"noise","filter":{"type":"lowpass","cutoff":800},
                                         "envelope":{"hold":0.5}}]})"),
                0);
    // Independent random samples change sign about half the time: 0.3 s is 13230 samples, so some
    // 6600 crossings are expected.
    EXPECT_GT(ZeroCrossings(white, 0.1, 0.4), 5000);
    // 800 crossings in 0.3 s correspond to a tone of about 1333 Hz, which leaves room above the
    // 800 Hz cutoff because the filter's slope is gradual.
    EXPECT_LT(ZeroCrossings(dull, 0.1, 0.4), 800);

    const auto sweep = Channel(Render(R"({"voices":[{"wave":"noise","filter":{"type":"lowpass",
                                          "cutoff":{"start":200,"end":8000}},"envelope":{"hold":1}}]})"),
                               0);
    // Comparing two parts of the same clip shows the cutoff moving during the note; a cutoff stuck
    // at either end would give similar counts in both windows.
    EXPECT_GT(ZeroCrossings(sweep, 0.85, 0.95), 4 * ZeroCrossings(sweep, 0.05, 0.15));
}

// A faulty description and the fragments its error must contain. Matching fragments leaves the
// wording free while pinning the file name, the key path or the offending value.
struct ErrorCase {
    const char* json;
    std::vector<std::string> expected;  // every piece must appear in the message
};

TEST(Synth, BadDescriptionsNameTheFileAndKey) {
    // Array indexes in the key paths count from 0, so the bad second voice is reported as
    // voices[1]. In the loop case the crossfade of 0.05 s exceeds half the duration, 0.025 s.
    const ErrorCase cases[] = {
        {"not json", {"test.json", "not valid JSON"}},
        {"[1, 2]", {"test.json", "expected an object"}},
        {R"({"voices":[]})", {"test.json: voices:", "non-empty"}},
        {R"({"voices":[{"wave":"sine"}]})", {"voices[0].freq", "missing"}},
        {R"({"voices":[{"freq":440}]})", {"voices[0].wave", "missing"}},
        {R"({"voices":[{"wave":"sin","freq":440}]})",
         {"voices[0].wave", "\"sine\"", "got \"sin\""}},
        {R"({"voices":[{"wave":"sine","freq":440},{"wave":"sine","freq":-5}]})",
         {"voices[1].freq", "got -5"}},
        {R"({"voices":[{"wave":"sine","freq":{"end":300}}]})", {"voices[0].freq.start", "missing"}},
        {R"({"voices":[{"wave":"sine","freq":440,"envelope":{"atack":0.1}}]})",
         {"voices[0].envelope.atack", "unknown key"}},
        {R"({"voices":[{"wave":"sine","freq":440,"envelope":{"attack":"fast"}}]})",
         {"voices[0].envelope.attack", "expected a number"}},
        {R"({"voices":[{"wave":"noise","filter":{"type":"lowpass"}}]})",
         {"voices[0].filter.cutoff", "missing"}},
        {R"({"voices":[{"wave":"noise","filter":{"type":"notch","cutoff":300}}]})",
         {"voices[0].filter.type"}},
        {R"({"voices":[{"wave":"sine","freq":440,"repeat":{"count":0}}]})",
         {"voices[0].repeat.count"}},
        {R"({"voices":[{"wave":"sine","freq":440,"envelope":{"attack":0,"release":0}}]})",
         {"voices[0].envelope", "no length"}},
        {R"({"volume":2,"voices":[{"wave":"sine","freq":440}]})", {"test.json: volume:"}},
        {R"({"loop":true,"duration":0.05,"crossfade":0.05,"voices":[{"wave":"sine","freq":440}]})",
         {"crossfade", "half"}},
        {R"({"voices":[{"wave":"sine","freq":440,"gain":0}]})", {"test.json", "silent"}},
        {R"({"type":"effct","voices":[{"wave":"sine","freq":440}]})", {"test.json: type:"}},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            Render(c.json);
            // Reached only if the bad description was accepted. The failure is recorded without
            // leaving the loop, so the remaining cases still run. An exception of another type is
            // not caught here and ends the test as failed.
            ADD_FAILURE() << "no error";
        } catch (const SynthError& e) {
            for (const std::string& piece : c.expected)
                EXPECT_NE(std::string(e.what()).find(piece), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace carspa
