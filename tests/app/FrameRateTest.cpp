// A level plays out on game time, not frames: the autoplayer finishes the same level at the
// same game time (within a few frames of the slower rate) whatever the frame step.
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

TEST(FrameRate, ALevelEndsAtTheSameGameTimeAt30_60And144Fps) {
    struct Case {
        int car;
        int fps;
    };
    // Car 2 (scrubbing, wiping, hold to shine) through every rate; car 3's repairs at 144.
    for (const Case c : {Case{1, 30}, Case{1, 144}, Case{2, 144}}) {
        const double reference = CompletionTime(c.car, 60);
        const double t = CompletionTime(c.car, c.fps);
        ASSERT_GT(reference, 0) << "car " << c.car + 1 << " did not complete at 60 fps";
        // Each wait in the chain (a delayed call, a tween's end, a tap, a contact on the 0.02 s
        // step) ends on the first frame at or after its time, so the slower rate ends each one
        // up to a frame late: car 3's two dozen links drift by about half of that on average
        // (0.11 s measured at 144 against 60 fps). Counting frames instead of seconds drifts by
        // whole seconds, far outside this.
        const double frames = 8.0 / std::min(c.fps, 60);
        EXPECT_NEAR(t, reference, frames + 0.005)
            << "car " << c.car + 1 << " at " << c.fps << " fps";
    }
}

}  // namespace
}  // namespace carspa::test
