/*
 * Checks how SdlSystem vets links, reports memory and settles on a data directory. The link and
 * memory tests use a headless instance, while the directory tests call the static ResolveDataDir
 * and look at the real file system. Those work in a temporary folder named after the process id,
 * cleared before use and removed at the end, so leftovers from an earlier run cannot affect the
 * result.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/Log.hpp"
#include "platform/SdlSystem.hpp"

namespace carspa {
namespace {

namespace fs = std::filesystem;

TEST(SdlSystem, OnlyPlainWebUrlsOpen) {
    // The scheme may be in either case, but something must follow it, and a space or newline
    // anywhere refuses the link.
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://example.com/privacy", true},
        {"HTTP://example.com", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--flag", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(SdlSystem::IsWebUrl(c.url), c.ok) << c.url;

    SdlSystem headless(true);
    // The capture has to exist before OpenURL is called, since the log is the evidence of what
    // headless mode did with the link.
    LogCapture log;
    EXPECT_TRUE(headless.OpenURL("https://example.com/store"));
    EXPECT_TRUE(log.Contains("https://example.com/store"));
    EXPECT_FALSE(headless.OpenURL("file:///etc/passwd"));
    EXPECT_TRUE(log.Contains("refused"));
}

TEST(SdlSystem, RamCanBeOverridden) {
    SdlSystem s(true);
    EXPECT_GT(s.SystemRamMB(), 0);
    s.SetSystemRamOverride(1024);
    EXPECT_EQ(s.SystemRamMB(), 1024);
    s.SetSystemRamOverride(std::nullopt);
    EXPECT_GT(s.SystemRamMB(), 0);
}

TEST(SdlSystem, DataDirIsCreatedOrTheReasonGiven) {
    const fs::path base =
        fs::temp_directory_path() / ("carspa_datadir_" + std::to_string(::getpid()));
    fs::remove_all(base);
    std::string error;
    // Neither "a" nor "b" exists yet, so the parents must be made too, and the trailing slash must
    // be gone from the result.
    const auto dir = SdlSystem::ResolveDataDir((base / "a" / "b/").string(), error);
    ASSERT_TRUE(dir) << error;
    EXPECT_TRUE(fs::is_directory(*dir));
    EXPECT_NE(dir->back(), '/');

    // The temporary stream closes at the end of this statement, leaving a regular file where a
    // parent directory is needed, so creating "sub" must fail.
    std::ofstream(base / "file") << "x";
    EXPECT_FALSE(SdlSystem::ResolveDataDir((base / "file" / "sub").string(), error));
    EXPECT_NE(error.find("file"), std::string::npos);
    fs::remove_all(base);
}

TEST(SdlSystem, DefaultDataDirIsThePrefPathUnderXdgDataHome) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "XDG_DATA_HOME is Linux's: in the browser SDL's pref path is under /libsdl";
#endif
    const fs::path base = fs::temp_directory_path() / ("carspa_xdg_" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base);
    ::setenv("XDG_DATA_HOME", base.c_str(), 1);
    std::string error;
    const auto dir = SdlSystem::ResolveDataDir(std::nullopt, error);
    ASSERT_TRUE(dir) << error;
    // SDL joins the organisation and application names below XDG_DATA_HOME, hence the doubled
    // folder.
    EXPECT_EQ(fs::path(*dir), base / "CarSpa" / "CarSpa");
    EXPECT_TRUE(fs::is_directory(*dir));
    fs::remove_all(base);
}

}  // namespace
}  // namespace carspa
