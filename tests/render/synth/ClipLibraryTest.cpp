/*
 * Checks how a ClipLibrary turns sound descriptions on disk into AudioClips: on first use, ahead
 * of time, or on a background thread for music. The fixture tests write small JSON files into a
 * temporary folder, point one or more libraries at it and compare samples, addresses and byte
 * counts. Prewarm comes before the loads that should profit from it, and streamed music moves only
 * through Poll, which the tests feed a made-up time. The last test runs over the real content
 * folder instead and holds each clip to limits on length, peak and loop seam.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "SynthTestUtil.hpp"
#include "core/FrameNotes.hpp"
#include "core/Log.hpp"
#include "core/compat/Threads.hpp"
#include "render/synth/ClipLibrary.hpp"
#include "render/synth/SynthError.hpp"

namespace carspa {
namespace {

using namespace synthtest;
namespace fs = std::filesystem;

// getenv gives null when the variable is unset; the fallback is a relative path, so it then
// depends on the directory the tests are started from.
std::string ContentDir() {
    const char* dir = std::getenv("CARSPA_CONTENT");
    return dir ? dir : "content";
}

// Gives each test its own content root with an empty sounds folder. The libraries are locals of
// the test bodies, so they are destroyed before TearDown deletes the files under them.
class ClipLibraryFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture running side by side do
        // not see each other's files.
        root_ =
            fs::temp_directory_path() /
            ("carspa-sounds-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_ / "sounds");
    }
    void TearDown() override { fs::remove_all(root_); }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and a
    // library can read it straight away. Writing a name again replaces its text, which the tests
    // of changed content rely on.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(root_ / "sounds" / (name + ".json")) << text;
    }
    fs::path root_;
};

constexpr const char* kBeep =
    R"({"voices":[{"wave":"sine","freq":660,"envelope":{"decay":0.1,"sustain":0}}]})";

// Callers keep references and sample pointers across later loads, so adding a clip must move
// neither the AudioClip nor its sample buffer.
TEST_F(ClipLibraryFiles, RendersOnFirstUseAndKeepsTheClipInPlace) {
    Write("beep", kBeep);
    Write("boop",
          R"({"voices":[{"wave":"sine","freq":330,"envelope":{"decay":0.1,"sustain":0}}]})");
    ClipLibrary library(root_.string());
    EXPECT_EQ(library.LoadedCount(), 0u);  // nothing is rendered up front

    const AudioClip& beep = library.Load("beep");
    const int16_t* samples = beep.samples.data();
    EXPECT_EQ(beep.name, "beep");
    EXPECT_EQ(library.LoadedCount(), 1u);
    EXPECT_FALSE(library.IsLoaded("boop"));

    library.Load("boop");
    EXPECT_EQ(&library.Load("beep"), &beep);
    EXPECT_EQ(library.Find("beep"), &beep);
    EXPECT_EQ(beep.samples.data(), samples);  // the mixer may be reading these
    EXPECT_EQ(library.LoadedCount(), 2u);
}

// The pitches run from 200 Hz for tone0 to 750 Hz for tone11, so a clip handed out under the wrong
// name would differ in its samples. The library without Prewarm supplies the reference.
TEST_F(ClipLibraryFiles, PrewarmedClipsAreTheSameClipsAndProblemsStillReachTheCaller) {
    for (int i = 0; i < 12; ++i)
        Write("tone" + std::to_string(i), R"({"voices":[{"wave":"saw","freq":)" +
                                              std::to_string(200 + 50 * i) +
                                              R"(,"envelope":{"decay":0.4,"sustain":0}}]})");
    Write("broken", R"({"voices":[{"wave":"sine","freq":"high"}]})");
    ClipLibrary plain(root_.string());
    ClipLibrary warm(root_.string());
    warm.Prewarm();
    // Asked for at once, while the thread is still at work: some are taken from it, some
    // are rendered here, one may be waited for; each is the same clip.
    for (int i = 11; i >= 0; --i) {
        const std::string name = "tone" + std::to_string(i);
        const AudioClip& a = warm.Load(name);
        EXPECT_EQ(a.name, name);
        EXPECT_EQ(a.samples, plain.Load(name).samples) << name;
        EXPECT_EQ(&warm.Load(name), &a);
    }
    EXPECT_THROW(warm.Load("broken"), SynthError);
    // The failed "broken" does not count as loaded: only the twelve tones do.
    EXPECT_EQ(warm.LoadedCount(), 12u);
}

TEST_F(ClipLibraryFiles, EffectsTheContentNamesAreReadyWhenFirstAskedForAndNoOthersAreMade) {
    if (!kHaveThreads)
        GTEST_SKIP() << "effects are rendered ahead on a thread, which the browser build lacks";
    Write("beep", kBeep);
    Write("tick", R"({"voices":[{"wave":"square","freq":1200,"envelope":{"decay":0.02}}]})");
    Write("boop",
          R"({"voices":[{"wave":"sine","freq":330,"envelope":{"decay":0.1,"sustain":0}}]})");
    fs::create_directories(root_ / "scenes");
    fs::create_directories(root_ / "prefabs" / "panels");
    // "boop" appears only inside another string, which names nothing.
    std::ofstream(root_ / "scenes" / "menu.json")
        << R"({"name":"Menu","objects":[{"clip":"beep","hint":"say "boop" to it"}]})";
    std::ofstream(root_ / "prefabs" / "panels" / "prize.json") << R"({"clips":["tick"]})";

    ClipLibrary library(root_.string());
    library.Prewarm();
    // The loop is bounded so that a renderer that never finishes fails the assertion below instead
    // of hanging the run.
    for (int i = 0; i < 10000000 && !library.EffectsPrewarmed(); ++i) std::this_thread::yield();
    ASSERT_TRUE(library.EffectsPrewarmed());
    // Read before any Load, so it counts only what was rendered ahead.
    const size_t ahead = library.SampleBytes();

    // A baseline: the two prewarmed loads must leave the counter where it is, and "boop" must then
    // raise it by exactly one.
    const int synthesised = FrameNotes::Current().synths;
    const AudioClip& beep = library.Load("beep");
    const AudioClip& tick = library.Load("tick");
    EXPECT_EQ(FrameNotes::Current().synths, synthesised) << "both were ready";
    EXPECT_EQ(ahead, (beep.samples.size() + tick.samples.size()) * sizeof(int16_t))
        << "nothing names boop, so it was not made ahead";
    EXPECT_FALSE(library.Load("boop").samples.empty());  // asked for all the same: made then
    EXPECT_EQ(FrameNotes::Current().synths, synthesised + 1);
}

TEST_F(ClipLibraryFiles, MusicIsRenderedWhenWantedAndFreedWhenNoLongerWanted) {
    if (!kHaveThreads)
        GTEST_SKIP() << "music is streamed from the background renderer, which needs threads (the "
                        "browser build renders it at once)";
    Write("beep", kBeep);
    Write("tune",
          R"({"type":"music","tempo":120,"bars":2,"progression":["I","V"],"drums":{"hat":"x"}})");
    // Without Prewarm the library renders music inside Load, which gives the complete samples to
    // compare the streamed ones with.
    ClipLibrary plain(root_.string());
    const std::vector<int16_t> expected = plain.Load("tune").samples;
    ASSERT_FALSE(expected.empty());

    ClipLibrary library(root_.string());
    library.Prewarm();
    const AudioClip& tune = library.Load("tune");
    EXPECT_TRUE(tune.streamed);
    EXPECT_TRUE(tune.samples.empty());  // handed out at once, rendered later
    EXPECT_FALSE(library.Load("beep").streamed);

    using Clock = std::chrono::steady_clock;
    // Poll takes the time as an argument, so seconds of idling are tested by passing a later time,
    // without waiting for them.
    const Clock::time_point t0 = Clock::now();
    const auto at = [&](double s) {
        return t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
    };
    library.Poll(at(0));
    EXPECT_TRUE(tune.samples.empty()) << "nobody wanted it, so nothing was rendered";
    const auto arrive = [&](double s) {
        // Waits for the rendering thread, wanting the track each frame as a playing source does.
        for (int i = 0; i < 1000000 && tune.samples.empty(); ++i) {
            // Set through a const reference: wanting a clip is not treated as changing it. The
            // polls further down leave it out, which is what lets the track go idle.
            tune.wanted = true;
            library.Poll(at(s));
            std::this_thread::yield();
        }
    };
    arrive(0);
    EXPECT_EQ(tune.samples, expected);

    library.Poll(at(0.5));  // not wanted for half a second: kept
    EXPECT_EQ(tune.samples, expected);
    // Last wanted at 0 s, the track survives the poll at 0.5 s and is freed by the one at 1.5 s.
    // Only the samples go; the AudioClip stays at its address.
    library.Poll(at(1.5));
    EXPECT_TRUE(tune.samples.empty());
    EXPECT_EQ(&library.Load("tune"), &tune);  // the same clip, filled in again when wanted
    arrive(2);
    EXPECT_EQ(tune.samples, expected);

    // The thread keeps each track's levels for its next rendering; a file that changed in
    // between is measured again (a louder tune must not come out at the old gain).
    const std::string louder =
        R"({"type":"music","tempo":120,"bars":2,"progression":["I","V"],"volume":0.9,)"
        R"("drums":{"hat":"x","kick":"x."}})";
    Write("tune", louder);
    const std::vector<int16_t> changed = ClipLibrary::Render(louder, "tune", "tune.json").samples;
    // If both tunes rendered alike, the final comparison could not tell a fresh rendering from a
    // stale one.
    ASSERT_NE(changed, expected);
    // Last wanted at 2 s, so 1.5 s idle frees the old samples, and the next arrival has to come
    // from the rewritten file.
    library.Poll(at(3.5));
    EXPECT_TRUE(tune.samples.empty());
    arrive(4);
    EXPECT_EQ(tune.samples, changed);
}

TEST_F(ClipLibraryFiles, ASceneChangeLetsTheOldTrackGoBeforeTheNewOneIsMade) {
    if (!kHaveThreads)
        GTEST_SKIP() << "music is streamed from the background renderer, which needs threads";
    Write("menu",
          R"({"type":"music","tempo":120,"bars":2,"progression":["I"],"drums":{"hat":"x"}})");
    Write("level",
          R"({"type":"music","tempo":90,"bars":2,"progression":["V"],"drums":{"kick":"x"}})");
    ClipLibrary library(root_.string());
    library.Prewarm();
    const AudioClip& menu = library.Load("menu");
    const AudioClip& level = library.Load("level");
    using Clock = std::chrono::steady_clock;
    const Clock::time_point t0 = Clock::now();
    const auto at = [&](double s) {
        return t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
    };
    // The highest total seen after any poll, compared at the end with the size of both tracks
    // together.
    size_t mostHeld = 0;
    const auto poll = [&](const AudioClip* wanted, double s) {
        if (wanted) wanted->wanted = true;
        library.Poll(at(s));
        mostHeld = std::max(mostHeld, library.SampleBytes());
    };
    for (int i = 0; i < 1000000 && menu.samples.empty(); ++i) poll(&menu, 0);
    ASSERT_FALSE(menu.samples.empty());
    const size_t one = library.SampleBytes();

    // The menu's source is gone and the level's wants its track. Given all the time it would
    // take to make it, the level's track is not made while the menu's, which a stopped source
    // may still be fading out, is held.
    for (const Clock::time_point until = Clock::now() + std::chrono::milliseconds(300);
         Clock::now() < until;) {
        // Real time runs for 300 ms while the library is told it is still 0.02 s, so the renderer
        // has its chance but the menu's track has not been idle long enough to be dropped.
        poll(&level, 0.02);
        std::this_thread::yield();
    }
    EXPECT_FALSE(menu.samples.empty());
    EXPECT_TRUE(level.samples.empty());
    // With another track waiting, 0.1 s unwanted is enough to free the old one, while a track with
    // no successor was still kept after 0.5 s in the test above.
    poll(&level, 0.1);
    EXPECT_TRUE(menu.samples.empty());
    for (int i = 0; i < 1000000 && level.samples.empty(); ++i) poll(&level, 0.1);
    ASSERT_FALSE(level.samples.empty());
    EXPECT_LT(mostHeld, one + level.samples.size() * sizeof(int16_t))
        << "both tunes were held at once";
}

// A failure is logged once per problem but returned on every request, and it is not final: once
// the file is rewritten, the same library loads it.
TEST_F(ClipLibraryFiles, BadDescriptionsAreReportedOnceWithFileAndKey) {
    Write("broken", R"({"voices":[{"wave":"sine","freq":440,"envelope":{"decay":"long"}}]})");
    ClipLibrary library(root_.string());
    const std::string file = (root_ / "sounds" / "broken.json").string();
    {
        LogCapture log;
        EXPECT_EQ(library.Find("broken"), nullptr);
        EXPECT_TRUE(log.Contains(file + ": voices[0].envelope.decay: expected a number"))
            << log.Text();
        log.Clear();
        EXPECT_EQ(library.Find("broken"), nullptr);
        EXPECT_EQ(log.Text(), "");  // not again on every play
        std::string error;
        EXPECT_EQ(library.Find("broken", error), nullptr);
        EXPECT_NE(error.find(file + ": voices[0].envelope.decay"), std::string::npos) << error;
        EXPECT_EQ(log.Text(), "");  // the asset interface's caller reports it
    }
    try {
        library.Load("broken");
        // Reached only if Load returns; without it a missing exception would pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const SynthError& e) {
        EXPECT_NE(std::string(e.what()).find(file), std::string::npos);
    }
    // Fixed content loads without restarting.
    Write("broken", kBeep);
    EXPECT_GT(library.Load("broken").samples.size(), 0u);

    try {
        library.Load("absent");
        ADD_FAILURE() << "no error";
    } catch (const SynthError& e) {
        EXPECT_NE(std::string(e.what()).find("absent.json: cannot open"), std::string::npos)
            << e.what();
    }
}

TEST_F(ClipLibraryFiles, NamesCannotReachOutsideTheSoundsFolder) {
    // The file is a valid sound one level above the sounds folder, so a null result means the name
    // was refused, not that the content was bad.
    std::ofstream(root_ / "secret.json") << kBeep;
    ClipLibrary library(root_.string());
    LogCapture log;
    EXPECT_EQ(library.Find("../secret"), nullptr);
    EXPECT_TRUE(log.Contains("letters, digits")) << log.Text();
    EXPECT_EQ(library.Find(""), nullptr);
}

// Validate also loads what it checks, so the good clip is ready afterwards. The problems are
// expected in name order, "bad_json" before "bad_key".
TEST_F(ClipLibraryFiles, ValidateListsEveryProblem) {
    Write("good", kBeep);
    Write("bad_json", "{");
    Write("bad_key", R"({"voices":[{"wave":"sine","freq":440,"pitch":3}]})");
    ClipLibrary library(root_.string());
    const auto problems = library.Validate();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("bad_json.json: not valid JSON"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("bad_key.json: voices[0].pitch: unknown key"), std::string::npos)
        << problems[1];
    EXPECT_TRUE(library.IsLoaded("good"));
    // A folder that does not exist must count as a problem, or a wrong path would look like
    // flawless content.
    EXPECT_FALSE(ClipLibrary((root_ / "nowhere").string()).Validate().empty());
}

TEST(ClipLibraryContent, EveryShippedSoundRendersCleanly) {
    ClipLibrary library(ContentDir());
    const auto problems = library.Validate();
    for (const auto& problem : problems) ADD_FAILURE() << problem;

    // The sounds the scenes are built with.
    for (const char* name :
         {"button_click",  "grid_click", "next_button",    "close_button",   "play_button",
          "car_drive",     "car_move",   "car_tap",        "bubble_pop",     "water_spray",
          "scrub",         "foam",       "spray_paint",    "tool_pick",      "rub",
          "polish",        "side_brush", "confetti_burst", "level_complete", "reward",
          "reward_garage", "coin",       "clap",           "spin_wheel",     "spin_tick",
          "snip",          "pump",       "fuel_place",     "fuel",           "leaves_blow",
          "wire_spark",    "whoosh",     "shutter"}) {
        // Nothing has been loaded by name here, so this holds only because Validate rendered the
        // clip.
        EXPECT_TRUE(library.IsLoaded(name)) << name;
    }
    int tracks = 0;
    for (const std::string& name : library.Names()) {
        SCOPED_TRACE(name);
        const AudioClip* clip = library.Find(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->Length(), 0.03f);
        EXPECT_LT(Peak(*clip), 0.999);  // normalised, never clipping
        EXPECT_GT(Peak(*clip), 0.2);
        const auto left = Channel(*clip, 0);
        // The description is read again because it decides which limits apply: whether the sound
        // is music, and whether it loops.
        std::ifstream file(fs::path(library.SoundsDir()) / (name + ".json"));
        const nlohmann::json json = nlohmann::json::parse(file);
        const bool music = json.value("type", "") == "music";
        tracks += music;
        if (music) {
            EXPECT_GT(clip->Length(), 8.0f);
        }
        if (music || json.value("loop", false)) {
            // A loop may start and end anywhere as long as the join is no rougher than the sound
            // itself; a one-shot must start and end on zero, or it would click.
            EXPECT_LE(SeamStep(left), MaxStep(left));
        } else {
            EXPECT_EQ(clip->samples.front(), 0);
            EXPECT_EQ(clip->samples.back(), 0);
        }
    }
    // Keeps the music checks from passing merely because no music was found.
    EXPECT_GE(tracks, 2);
}

}  // namespace
}  // namespace carspa
