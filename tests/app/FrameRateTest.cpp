// A level plays out on game time, not frames: the autoplayer finishes the same level at the
// same game time whatever the frame step.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "app/App.hpp"
#include "support/HeadlessFixture.hpp"

namespace carspa::test {
namespace {

// The game time at which the autoplayer saw level `car` + 1 complete at `fps`; -1 if never.
double CompletionTime(int car, int fps) {
    const auto dir = ScratchDir("framerate_" + std::to_string(car) + "_" + std::to_string(fps));
    CommandLine cl;
    cl.headless = true;
    cl.content = BuiltContent().string();
    cl.dataDir = (dir / "data").string();
    cl.size = std::pair{540, 960};
    cl.scene = 2;
    cl.autoplay = true;
    cl.seconds = 120;
    cl.fps = fps;
    cl.prefs = {{"SelectedCar", car}};
    ::testing::internal::CaptureStdout();
    const int code = App::Run(cl);
    const std::string out = ::testing::internal::GetCapturedStdout();
    std::filesystem::remove_all(dir);
    EXPECT_EQ(code, 0);
    std::smatch m;
    if (!std::regex_search(out, m, std::regex("level \\d+ complete at ([0-9.]+) s"))) return -1;
    return std::stod(m[1]);
}

class FrameRate : public ::testing::TestWithParam<int> {};  // the car, 0 is car 1

// Waits, delayed calls, tweens, contacts and fades keep exact time at any frame step
// (tests/core/TimedChainTest.cpp), a held tool follows the finger on the same path through game
// time (tests/core/FollowTest.cpp, tests/autoplay/HeldToolPathTest.cpp), and the player's hand
// keeps its own timetable (tests/autoplay/GesturesTest.cpp): every car ends within one frame of
// the slower rate at 30 and 144 fps, between them every kind of step.
TEST_P(FrameRate, ALevelEndsAtTheSameGameTimeAt30_60And144Fps) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "reads the autoplayer's lines through gtest's CaptureStdout, which under "
                    "node (Emscripten's host file system) loses the program's stdout for good";
#endif
    const int car = GetParam();
    const double reference = CompletionTime(car, 60);
    ASSERT_GT(reference, 0) << "car " << car + 1 << " did not complete at 60 fps";
    for (int fps : {30, 144}) {
        const double t = CompletionTime(car, fps);
        const double slack = 1.0 / std::min(fps, 60) + 0.005;  // one frame; printed to 0.01 s
        EXPECT_NEAR(t, reference, slack) << "car " << car + 1 << " at " << fps << " fps";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCar, FrameRate, ::testing::Range(0, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Car" + std::to_string(info.param + 1);
                         });

}  // namespace
}  // namespace carspa::test
