/*
 * Gives each rendering test a headless display to draw on and a way to check single pixels.
 * Setting up goes in order of dependence: the SDL context, the scratch folder with its art and
 * fonts, the display, and last the renderer, which is built on the display's SDL renderer. A test
 * writes an SVG, draws it, reads a pixel back and compares it with a tolerance per channel.
 * Tearing down runs the other way, and the folder goes last.
 */
#pragma once
// A headless SDL renderer over a scratch content folder: tests write the SVGs they need into
// art/, and fonts/ links to the built content's fonts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/Display.hpp"
#include "platform/SdlContext.hpp"
#include "platform/SdlRenderer.hpp"

namespace carspa::test {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

inline std::filesystem::path BuiltContent() {
    const char* dir = std::getenv("CARSPA_BUILD_CONTENT");
    return dir ? std::filesystem::path(dir) : std::filesystem::path("content");
}

// Must be called while a test is running, because current_test_info() is null otherwise. Suite,
// test name and process id together keep parallel runs apart; anything left under the same name is
// removed first.
inline std::filesystem::path ScratchDir(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::temp_directory_path() /
               ("carspa_" + name + "_" + info->test_suite_name() + "_" + info->name() + "_" +
                std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

/// One pixel of the frame drawn so far.
inline Rgb ReadPixel(SDL_Renderer* renderer, int x, int y) {
    Uint32 p = 0;
    SDL_Rect r{x, y, 1, 1};
    // The pitch is 4 because one 32-bit pixel is read. RGB888 keeps red in bits 16 to 23, so
    // 0xff2010 comes back as 255, 32, 16.
    SDL_RenderReadPixels(renderer, &r, SDL_PIXELFORMAT_RGB888, &p, 4);
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
            static_cast<int>(p & 0xff)};
}

class HeadlessFixture : public ::testing::Test {
  protected:
    static constexpr int kW = 200, kH = 200;

    void SetUp() override {
        sdl_ = std::make_unique<SdlContext>(true);
        ASSERT_TRUE(sdl_->Ok()) << sdl_->Error();
        root_ = ScratchDir("render");
        std::filesystem::create_directories(root_ / "art");
        // A symbolic link resolves a relative target from the folder it lies in, so with the
        // default relative content path the link would point nowhere without absolute().
        std::filesystem::create_directory_symlink(
            std::filesystem::absolute(BuiltContent() / "fonts"), root_ / "fonts");
        display_ = Display::CreateHeadless(kW, kH);
        ASSERT_TRUE(display_);
        renderer_ = std::make_unique<SdlRenderer>(display_->Renderer(), root_.string(),
                                                  display_->Offscreen());
    }
    void TearDown() override {
        // The renderer was built from the display, and the display needs SDL running, so the three
        // are released in this order.
        renderer_.reset();
        display_.reset();
        sdl_.reset();
        // Deletes the fonts link itself, not the folder it leads to.
        std::filesystem::remove_all(root_);
    }

    void WriteArt(const std::string& name, const std::string& svg) {
        std::ofstream(root_ / "art" / name) << svg;
    }
    static std::string SolidSvg(const char* colour, int w = 100, int h = 100) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
               "\" height=\"" + std::to_string(h) + "\"><rect x=\"0\" y=\"0\" width=\"" +
               std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"" + colour +
               "\"/></svg>";
    }

    /// Left half #ff2010, right half #1030ff, and too big to be probed as one flat colour.
    /// Grouped, so it is rasterised rather than drawn as polygons.
    static std::string TwoColourSvg() {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\"><g>"
               "<rect x=\"0\" y=\"0\" width=\"50\" height=\"100\" fill=\"#ff2010\"/>"
               "<rect x=\"50\" y=\"0\" width=\"50\" height=\"100\" fill=\"#1030ff\"/>"
               "<!-- padding past the size at which art is checked for being one colour: " +
               std::string(2100, '.') + " --></g></svg>";
    }

    /// Reads one pixel of the frame drawn so far.
    Rgb Pixel(int x, int y) const { return ReadPixel(display_->Renderer(), x, y); }

    static void SetRect(DrawQuad& q, float x, float y, float w, float h) {
        q.corners[0] = {x, y};
        q.corners[1] = {x + w, y};
        q.corners[2] = {x + w, y + h};
        q.corners[3] = {x, y + h};
    }

    std::unique_ptr<SdlContext> sdl_;
    std::filesystem::path root_;
    std::unique_ptr<Display> display_;
    std::unique_ptr<SdlRenderer> renderer_;
};

// The limit is inclusive: with tolerance 3, an expected 255 accepts 252.
MATCHER_P4(NearRgb, r, g, b, tolerance, "") {
    *result_listener << "is (" << arg.r << ", " << arg.g << ", " << arg.b << ")";
    return std::abs(arg.r - r) <= tolerance && std::abs(arg.g - g) <= tolerance &&
           std::abs(arg.b - b) <= tolerance;
}

}  // namespace carspa::test
