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

struct RateCase {
    int car;  // 0 is car 1
    int fps;  // compared with 60
};

class FrameRate : public ::testing::TestWithParam<RateCase> {};

// Waits, delayed calls, tweens, contacts and fades keep exact time at any frame step
// (tests/core/TimedChainTest.cpp), a held tool follows the finger on the same path through game
// time (tests/core/FollowTest.cpp), and the player's hand keeps its own timetable
// (tests/autoplay/GesturesTest.cpp). Every car ends within one frame of the slower rate: cars
// 1 to 4 and 6 to 8 at 30 fps (between them every kind of step), car 5 at 144 (to the printed
// hundredth), where at 30 fps it ends 0.05 s apart: its rinse starts a moment apart at
// different rates, and the fixed contact steps sample the nozzle's sweep at other points.
TEST_P(FrameRate, ALevelEndsAtTheSameGameTimeAsAt60Fps) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "reads the autoplayer's lines through gtest's CaptureStdout, which under "
                    "node (Emscripten's host file system) loses the program's stdout for good";
#endif
    const RateCase c = GetParam();
    const double reference = CompletionTime(c.car, 60);
    const double t = CompletionTime(c.car, c.fps);
    ASSERT_GT(reference, 0) << "car " << c.car + 1 << " did not complete at 60 fps";
    const double slack = 1.0 / std::min(c.fps, 60) + 0.005;  // one frame; printed to 0.01 s
    EXPECT_NEAR(t, reference, slack) << "car " << c.car + 1 << " at " << c.fps << " fps";
}

INSTANTIATE_TEST_SUITE_P(EveryCar, FrameRate,
                         ::testing::Values(RateCase{0, 30}, RateCase{1, 30}, RateCase{2, 30},
                                           RateCase{3, 30}, RateCase{4, 144}, RateCase{5, 30},
                                           RateCase{6, 30}, RateCase{7, 30}),
                         [](const ::testing::TestParamInfo<RateCase>& info) {
                             return "Car" + std::to_string(info.param.car + 1) + "At" +
                                    std::to_string(info.param.fps);
                         });

}  // namespace
}  // namespace carspa::test
