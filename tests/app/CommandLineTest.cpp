/*
 * Checks how command-line words become settings: accepted values, defaults and refusals. Each test
 * hands a list of words to CommandLine::Parse, which returns a result that tests true on success,
 * or an empty one with a message in the caller's error string. No app is started, so what a
 * setting does later is outside these tests. The result has to be checked before it is
 * dereferenced, hence the ASSERT_TRUE ahead of the field checks.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/CommandLine.hpp"
#include "persistence/InvariantDateTime.hpp"

namespace carspa {
namespace {

// Splits on runs of whitespace, with no quoting, so it can't produce an empty word or one that
// contains a space.
std::vector<std::string> Split(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

TEST(CommandLine, AcceptsEveryFlag) {
    std::string error;
    // All these flags go through a single call, so a flag that took one word too many or too few
    // would upset its neighbours. --capture-every takes two words, --autoplay takes none and
    // --pref may be repeated.
    const auto cl = CommandLine::Parse(
        Split(
            "--headless --seconds 2.5 --scene 2 --data-dir /tmp/d --size 720x1280 "
            "--screenshot out.png --capture-every 0.5 caps --seed 42 --autoplay --autoplay-cars 4 "
            "--validate --content /c --pref SelectedCar=2 --pref Music=-1 --frame-stats --fps 144 "
            "--now 2026-12-24T10:00:00Z --renderer software"),
        error);
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->headless);
    EXPECT_DOUBLE_EQ(*cl->seconds, 2.5);
    EXPECT_EQ(cl->scene, 2);
    EXPECT_EQ(*cl->dataDir, "/tmp/d");
    EXPECT_EQ(*cl->size, std::make_pair(720, 1280));
    EXPECT_EQ(*cl->screenshot, "out.png");
    EXPECT_DOUBLE_EQ(*cl->captureEvery, 0.5);
    EXPECT_EQ(cl->captureDir, "caps");
    EXPECT_EQ(*cl->seed, 42u);
    EXPECT_TRUE(cl->autoplay);
    EXPECT_EQ(cl->autoplayCars, 4);
    EXPECT_TRUE(cl->validate);
    EXPECT_EQ(*cl->content, "/c");
    // The size is asserted first because the next lines index into the list. Prefs keep their
    // command-line order, and negative values are allowed.
    ASSERT_EQ(cl->prefs.size(), 2u);
    EXPECT_EQ(cl->prefs[0], std::make_pair(std::string("SelectedCar"), 2));
    EXPECT_EQ(cl->prefs[1], std::make_pair(std::string("Music"), -1));
    EXPECT_TRUE(cl->frameStats);
    EXPECT_EQ(cl->fps, 144);
    EXPECT_EQ(cl->renderer, "software");
    ASSERT_TRUE(cl->now);
    // Comparing formatted text checks every part of the time at once; the format puts the month
    // before the day.
    EXPECT_EQ(InvariantDateTime::Format(*cl->now), "12/24/2026 10:00:00");
}

TEST(CommandLine, AdNetworksAndDeviceMemory) {
    std::string error;
    // One --ads takes several key=value pairs separated by commas, and the flag may be given
    // again.
    const auto cl = CommandLine::Parse(
        Split("--memory-mb 1000 --ads fill=0.25,latency=2.5,fail=3 --ads region=eea"), error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(*cl->memoryMB, 1000);
    // A later --ads adds to the earlier one.
    EXPECT_DOUBLE_EQ(cl->ads.fill, 0.25);
    EXPECT_DOUBLE_EQ(cl->ads.latency, 2.5);
    EXPECT_EQ(cl->ads.fail, 3);
    EXPECT_TRUE(cl->ads.eea);
    // A new Parse call starts from the defaults, so nothing carries over from the result above. A
    // fill of 0 is valid, while the table of bad input has -0.1 and 1.5 refused.
    const auto other = CommandLine::Parse(Split("--ads region=other,fill=0"), error);
    ASSERT_TRUE(other) << error;
    EXPECT_FALSE(other->ads.eea);
    EXPECT_DOUBLE_EQ(other->ads.fill, 0);
}

TEST(CommandLine, DefaultsWithNoFlags) {
    std::string error;
    const auto cl = CommandLine::Parse({}, error);
    ASSERT_TRUE(cl);
    EXPECT_FALSE(cl->headless);
    EXPECT_EQ(cl->scene, 0);
    // These are optionals, so the test is whether a value is present at all; a given value of 0
    // would count as set.
    EXPECT_FALSE(cl->seconds || cl->size || cl->screenshot || cl->captureEvery || cl->seed);
    EXPECT_TRUE(cl->prefs.empty());
    EXPECT_FALSE(cl->frameStats);
    EXPECT_EQ(cl->fps, 60);
    EXPECT_EQ(cl->renderer, "auto");
}

TEST(CommandLine, RejectsBadInputWithOneLineNamingTheFlag) {
    struct Case {
        // Split into words before parsing, so the --now case with a space in it hands the flag
        // only the date. The bad --autoplay-cars values come after --autoplay because the flag is
        // refused without it, which would hide the fault under test.
        const char* args;
        // Text the message must contain: usually the flag, but for a bad --ads pair the key inside
        // it, such as fill or region.
        const char* mentions;
    } cases[] = {
        {"--fullscreen", "--fullscreen"},
        {"-x", "-x"},
        {"headless", "headless"},
        {"--seconds", "--seconds"},
        {"--seconds abc", "--seconds"},
        {"--seconds -1", "--seconds"},
        {"--seconds nan", "--seconds"},
        {"--seconds inf", "--seconds"},
        {"--seconds 3s", "--seconds"},
        {"--scene -1", "--scene"},
        {"--scene 1.5", "--scene"},
        {"--scene 99999999999", "--scene"},
        {"--size 1080", "--size"},
        {"--size 1080x", "--size"},
        {"--size x1920", "--size"},
        {"--size 0x1920", "--size"},
        {"--size 1080x1920x3", "--size"},
        {"--size 100000x100000", "--size"},
        {"--size -5x10", "--size"},
        {"--capture-every 1", "--capture-every"},
        {"--capture-every 0 dir", "--capture-every"},
        {"--capture-every dir 1", "--capture-every"},
        {"--seed -3", "--seed"},
        {"--autoplay --autoplay-cars 0", "--autoplay-cars"},
        {"--autoplay --autoplay-cars two", "--autoplay-cars"},
        {"--autoplay --autoplay-cars", "--autoplay-cars"},
        {"--autoplay-cars 3", "--autoplay-cars"},
        {"--seed 0x10", "--seed"},
        {"--pref SelectedCar", "--pref"},
        {"--pref =2", "--pref"},
        {"--pref SelectedCar=two", "--pref"},
        {"--pref SelectedCar=99999999999", "--pref"},
        {"--data-dir --headless", "--data-dir"},  // a forgotten value must not eat a flag
        {"--screenshot", "--screenshot"},
        {"--renderer", "--renderer"},
        {"--renderer --headless", "--renderer"},
        {"--content", "--content"},
        {"--memory-mb 0", "--memory-mb"},
        {"--memory-mb 1.5", "--memory-mb"},
        {"--memory-mb lots", "--memory-mb"},
        {"--ads", "--ads"},
        {"--ads fill=1.5", "fill"},
        {"--ads fill=-0.1", "fill"},
        {"--ads fill=half", "fill"},
        {"--ads latency=-1", "latency"},
        {"--ads latency=nan", "latency"},
        {"--ads fail=2.5", "fail"},
        {"--ads fail=-1", "fail"},
        {"--ads region=us", "region"},
        {"--ads colour=red", "colour"},
        {"--ads fill", "fill"},
        {"--ads fill=1,", "--ads"},
        {"--ads =1", "--ads"},
        {"--fps 0", "--fps"},
        {"--now 2026-12-24", "--now"},
        {"--now 2026-12-24T10:00:00", "--now"},  // UTC only: the Z is required
        {"--now 2026-02-30T10:00:00Z", "--now"},
        {"--now 2026-12-24T24:00:00Z", "--now"},
        {"--now 2026-12-24T10:00:60Z", "--now"},
        {"--now 2026-1a-24T10:00:00Z", "--now"},
        {"--now 2026-12-24 10:00:00Z", "--now"},
        {"--fps 1001", "--fps"},
        {"--fps 59.9", "--fps"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message left by one case can't satisfy the next.
        std::string error;
        EXPECT_FALSE(CommandLine::Parse(Split(c.args), error)) << c.args;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.args << " -> " << error;
        // A newline at the very end would fail this too.
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.args;
    }
}

TEST(CommandLine, EmptyValuesAreRejected) {
    // The words are listed directly because Split would drop the empty one. The flag does have a
    // word after it, so this differs from the cases where the value is left out.
    for (const char* flag : {"--data-dir", "--screenshot", "--content"}) {
        std::string error;
        EXPECT_FALSE(CommandLine::Parse({flag, ""}, error)) << flag;
    }
}

}  // namespace
}  // namespace carspa
