// The whole program headless: scene 0 runs, frames are captured on the game clock.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "app/App.hpp"
#include "app/ContentChecks.hpp"
#include "persistence/SqlitePrefs.hpp"
#include "support/HeadlessFixture.hpp"

namespace carspa::test {
namespace {

namespace fs = std::filesystem;

// Options that the App tests start from and then change: no window, the built content and a
// 108x192 frame small enough to render quickly. The data directory is only named here, under the
// test's scratch directory, so each test keeps its own prefs and logs.
CommandLine Headless(const fs::path& dir) {
    CommandLine cl;
    cl.headless = true;
    cl.content = BuiltContent().string();
    cl.dataDir = (dir / "data").string();
    cl.size = std::pair{108, 192};
    return cl;
}

// Distinct colours in the image: a blank frame has one or two.
size_t Colours(const std::string& path, int& w, int& h) {
    SDL_Surface* png = IMG_Load(path.c_str());
    // A missing or unreadable file counts as 0 colours, which fails the caller's check. w and h
    // are left untouched then, so the caller has to initialise them.
    if (!png) return 0;
    // Whatever pixel layout the PNG has, this gives 32 bits a pixel, which the loop below relies
    // on when it reads Uint32 values.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGB888, 0);
    w = rgb->w;
    h = rgb->h;
    std::set<Uint32> colours;
    // pitch is the row length in bytes and may include padding, so pitch / 4 steps from row to row
    // in pixels where w might not. The mask drops the unused top byte, which could otherwise make
    // equal colours differ.
    for (int y = 0; y < rgb->h; ++y)
        for (int x = 0; x < rgb->w; ++x)
            colours.insert(static_cast<const Uint32*>(rgb->pixels)[y * rgb->pitch / 4 + x] &
                           0xffffff);
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(png);
    return colours.size();
}

TEST(App, HeadlessRunWritesTheLastFrameAndPeriodicCaptures) {
    const fs::path dir = ScratchDir("app");
    CommandLine cl = Headless(dir);
    cl.seconds = 1.0;
    cl.screenshot = (dir / "last.png").string();
    // One second at a capture every 0.25 s gives 1 / 0.25 = 4 files, numbered from 1 in the names
    // expected below.
    cl.captureEvery = 0.25;
    cl.captureDir = (dir / "caps").string();
    ASSERT_EQ(App::Run(cl), 0);

    int w = 0, h = 0;
    EXPECT_GT(Colours(*cl.screenshot, w, h), 20u) << "the title screen looks blank";
    EXPECT_EQ(w, 108);
    EXPECT_EQ(h, 192);
    // Directory iteration has no fixed order, so the names go into a set. Comparing whole sets
    // also catches an extra capture, not just a lacking one.
    std::set<std::string> caps;
    for (const auto& e : fs::directory_iterator(cl.captureDir))
        caps.insert(e.path().filename().string());
    EXPECT_EQ(caps, (std::set<std::string>{"capture_00001.png", "capture_00002.png",
                                           "capture_00003.png", "capture_00004.png"}));
    EXPECT_TRUE(fs::is_directory(dir / "data"));
    fs::remove_all(dir);
}

TEST(App, PrefsFromTheCommandLineAreStoredBeforeStart) {
    const fs::path dir = ScratchDir("app");
    CommandLine cl = Headless(dir);
    // Zero seconds of play leaves the work done around start-up, which is enough for the database
    // file to appear.
    cl.seconds = 0;
    cl.prefs = {{"SelectedCar", 2}};
    ASSERT_EQ(App::Run(cl), 0);
    EXPECT_TRUE(fs::exists(dir / "data" / "prefs.db"));
    fs::remove_all(dir);
}

TEST(App, BadPlacesAreReportedWithExitCodeTwo) {
    const fs::path dir = ScratchDir("app");
    CommandLine cl = Headless(dir);
    cl.seconds = 0;
    cl.content = (dir / "no-content").string();
    EXPECT_EQ(App::Run(cl), 2);
    // Starting again from fresh options keeps the previous bad value from causing this failure
    // too. It also clears seconds, so these runs end because they are refused, not because time is
    // up.
    cl = Headless(dir);
    cl.scene = 42;
    EXPECT_EQ(App::Run(cl), 2);
    // A regular file can't be a parent directory, so a data directory below it can't be created
    // whatever the permissions are.
    std::ofstream(dir / "plain-file") << "x";
    cl = Headless(dir);
    cl.dataDir = (dir / "plain-file" / "data").string();
    EXPECT_EQ(App::Run(cl), 2);
    fs::remove_all(dir);
}

TEST(App, AWindowTakesTheRendererNamedAndRefusesAnUnknownName) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "in the browser a window's frame loop yields to the page between frames, "
                    "which the tests under node cannot do";
#endif
    // SDL's dummy video driver opens windows that the software renderer draws into.
    const fs::path dir = ScratchDir("app");
    CommandLine cl = Headless(dir);
    cl.headless = false;
    cl.seconds = 0;
    cl.renderer = "software";
    EXPECT_EQ(App::Run(cl), 0);
    cl.renderer = "no-such-renderer";
    // Capture begins only before the run that is refused, so the text searched below is that run's
    // alone.
    testing::internal::CaptureStderr();
    EXPECT_EQ(App::Run(cl), 2);
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find("--renderer: no renderer \"no-such-renderer\""), std::string::npos)
        << error;
    EXPECT_NE(error.find("software"), std::string::npos) << "names the ones there are: " << error;
    fs::remove_all(dir);
}

TEST(ContentChecks, ReportsEachBrokenFileByName) {
    // ContentChecks is called directly here, without App::Run, so the test starts SDL and SDL_ttf
    // itself and shuts them down in reverse order at the end.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    ASSERT_EQ(TTF_Init(), 0);
    const fs::path dir = ScratchDir("validate");
    fs::create_directories(dir / "art");
    fs::create_directories(dir / "scenes");
    // The link's target must be absolute: a relative one would be resolved from the scratch
    // directory, not from the working directory.
    fs::create_directory_symlink(fs::absolute(BuiltContent() / "fonts"), dir / "fonts");
    std::ofstream(dir / "art" / "ok.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect "
           "width=\"10\" height=\"10\" fill=\"#f00\"/></svg>";
    std::ofstream(dir / "art" / "label.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                                "width=\"10\" height=\"10\"><text>hi</text></svg>";
    std::ofstream(dir / "art" / "broken.png") << "not a png";
    // The array is cut off after its opening bracket. good.json below has the same shape but
    // closed, and must add nothing to the count.
    std::ofstream(dir / "scenes" / "menu.json") << "{\"objects\": [";
    std::ofstream(dir / "scenes" / "good.json") << "{\"objects\": []}";

    const auto problems = ContentChecks::Collect(dir.string());
    // Looks for a file name anywhere in a message, so this round doesn't depend on the exact
    // wording.
    auto mentions = [&](const std::string& s) {
        return std::any_of(problems.begin(), problems.end(),
                           [&](const std::string& p) { return p.find(s) != std::string::npos; });
    };
    EXPECT_EQ(problems.size(), 4u);  // label.svg twice: it uses <text> and so draws nothing
    EXPECT_TRUE(mentions("label.svg"));
    EXPECT_TRUE(mentions("broken.png"));
    EXPECT_TRUE(mentions("menu.json"));
    EXPECT_FALSE(mentions("ok.svg"));

    // Beyond the limits: art the game could not afford to draw or would draw half of, and
    // sounds that parse only when a scene first plays them.
    fs::remove(dir / "art" / "label.svg");
    // With the broken files gone, only ok.svg and good.json stay from the first round, so each
    // problem counted next comes from a new file.
    fs::remove(dir / "art" / "broken.png");
    fs::remove(dir / "scenes" / "menu.json");
    fs::create_directories(dir / "sounds");
    std::ofstream(dir / "art" / "huge.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20000\" height=\"20000\"><rect "
           "width=\"20000\" height=\"20000\" fill=\"#f00\"/></svg>";
    std::ofstream(dir / "art" / "cut.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><g><rect "
           "width=\"10\" height=\"10\" fill=\"#f00\"/>";
    std::ofstream(dir / "art" / "empty.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"></svg>";
    // A valid voice, shared by long.json and many.json so that each breaks just the one limit it
    // is meant to.
    const std::string voice = R"({"wave": "sine", "freq": 440, "envelope": {"hold": 0.5}})";
    std::ofstream(dir / "sounds" / "long.json")
        << R"({"duration": 1e9, "voices": [)" << voice << "]}";
    std::string many = R"({"voices": [)" + voice;
    // One voice is already in the string, so 40 more make the 41 that the message reports.
    for (int i = 0; i < 40; ++i) many += ", " + voice;
    std::ofstream(dir / "sounds" / "many.json") << many << "]}";
    // There is just one voice here, so its number is no problem. What goes over is the total: a
    // hold of 30 repeated with a count of 1000.
    std::ofstream(dir / "sounds" / "busy.json")
        << R"({"voices": [{"wave": "noise", "envelope": {"hold": 30}, "repeat": {"count": 1000, "interval": 0}}]})";
    // The text before the brackets is 11 characters long and its object is level 1. The 256th
    // bracket, at column 11 + 256 = 267, therefore opens level 257, the first one too deep.
    std::ofstream(dir / "sounds" / "deep.json")
        << R"({"voices": )" << std::string(100000, '[') << std::string(100000, ']') << "}";
    const auto over = ContentChecks::Collect(dir.string());
    std::string all;
    for (const auto& p : over) all += p + "\n";
    // One problem for each new file: three in art and four in sounds.
    EXPECT_EQ(over.size(), 7u) << all;
    for (const char* expected :
         {"huge.svg: the image is 20000x20000 pixels (at most 4096 on a side)",
          "cut.svg: <g> is never closed (the file is cut short)", "empty.svg: draws nothing",
          "long.json: duration: expected a number in [0, 60]", "many.json: voices: has 41 voices",
          "busy.json: voices: the voices and their repeats add up to",
          "deep.json: not valid JSON: line 1, column 267: nested deeper than 256 levels"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;

    // The shipped content itself is clean.
    EXPECT_EQ(ContentChecks::Collect(BuiltContent().string()), ContentChecks::Problems{});
    // remove_all deletes the fonts link itself without following it, so the built content keeps
    // its fonts.
    fs::remove_all(dir);
    TTF_Quit();
    SDL_Quit();
}

}  // namespace
}  // namespace carspa::test

namespace carspa::test {
namespace {

// A played level leaves one JSON object a line in analytics.jsonl, each progression event once;
// a small device stores that it shows no ads.
TEST(App, AutoplayedLevelLeavesItsAnalyticsAndASmallDeviceStopsAds) {
    const fs::path dir = ScratchDir("app");
    CommandLine cl = Headless(dir);
    cl.scene = 2;
    cl.autoplay = true;
    cl.seconds = 300;
    // This is the small device: the two prefs checked at the end depend on it.
    cl.memoryMB = 1000;
    ASSERT_EQ(App::Run(cl), 0);

    std::ifstream in(fs::path(*cl.dataDir) / "analytics.jsonl");
    ASSERT_TRUE(in) << "no analytics.jsonl";
    // A multiset keeps repeats, so an event logged twice shows up as a count of 2. A plain set
    // would hide it.
    std::multiset<std::string> progression;
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        // With exceptions turned off, a malformed line parses to a discarded value, which is not
        // an object, so the next check fails and prints the line.
        const auto event = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(event.is_object()) << line;
        for (const char* key : {"sdk", "event", "name", "params", "time"})
            EXPECT_TRUE(event.contains(key)) << key << " in " << line;
        // Status and name are joined into one key, such as "start Level1Tool1", so a start and a
        // completion with the same name count separately.
        if (event.value("event", "") == "progression")
            progression.insert(event["params"].value("status", "") + " " + event.value("name", ""));
    }
    EXPECT_GT(lines, 0);
    EXPECT_EQ(progression.count("start Level1Tool1"), 1u);
    EXPECT_EQ(progression.count("complete Level1"), 1u);
    for (const auto& p : progression) EXPECT_EQ(progression.count(p), 1u) << p;

    // Opened after App::Run has returned, so it reads what the run left on disk, not state in
    // memory.
    SqlitePrefs prefs(*cl.dataDir);
    EXPECT_EQ(prefs.GetInt("AdsStop"), 1);
    EXPECT_EQ(prefs.GetInt("MaxAdStop"), 1);
}

}  // namespace
}  // namespace carspa::test
