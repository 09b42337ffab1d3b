/*
 * Checks that sprites get their native size from file headers, that repeated requests share one
 * sprite, and that bad input gives a null result with a message. The fixture gives each sprite
 * test a scratch folder; the test writes small hand-made files there and then asks a library
 * rooted at that folder for them by relative path. The last test instead reads the content folder
 * named by an environment variable and is skipped when that is not set.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "render/AssetLibrary.hpp"
#include "render/SpriteLibrary.hpp"

namespace carspa {
namespace {

namespace fs = std::filesystem;

class SpriteLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the folder name, so two tests of this fixture running at once
        // do not delete each other's files.
        root =
            fs::temp_directory_path() /
            ("carspa_sprites_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a folder of the same name, and a stale file there
        // could make a missing-file case pass or fail wrongly.
        fs::remove_all(root);
        fs::create_directories(root / "art");
    }
    void TearDown() override { fs::remove_all(root); }
    // The stream is a temporary, so it is flushed and closed by the end of the statement, before a
    // library opens the file. Binary mode keeps the line-ending bytes in the PNG signature as they
    // are. The target folder must already exist.
    void Write(const std::string& rel, const std::string& bytes) {
        std::ofstream(root / rel, std::ios::binary) << bytes;
    }
    // Builds just the start of a PNG, 29 bytes with no checksum or pixels, which is enough because
    // the size is read from the header.
    static std::string Png(uint32_t w, uint32_t h) {
        // The length is given because the literal contains zero bytes: without it the string would
        // end after the 8-byte signature.
        std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        // PNG stores sizes with the high byte first, so 1080 (0x438) is written as 00 00 04 38.
        for (uint32_t v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8)
                s.push_back(static_cast<char>((v >> shift) & 0xff));
        s += std::string("\x08\x06\0\0\0", 5);
        return s;
    }
    fs::path root;
};

TEST_F(SpriteLibraryTest, NativeSizeFromSvgAndPngHeaders) {
    // Holds several traps: an svg tag inside a comment, stroke-width ahead of width, a px suffix,
    // single quotes, and a viewBox that must lose to the explicit 640x320.
    Write("art/car.svg",
          "<?xml version=\"1.0\"?>\n<!-- <svg width=\"1\" height=\"1\"> -->\n"
          "<svg xmlns=\"http://www.w3.org/2000/svg\" stroke-width=\"3\" width=\"640px\" "
          "height='320' viewBox=\"0 0 64 32\"><rect width=\"10\" height=\"10\"/></svg>");
    // A percentage is no pixel size, so the viewBox decides. Its last two numbers are the size,
    // 200x150; the -5, -5 origin does not count.
    Write("art/box.svg", "<svg viewBox=\"-5, -5 200 150\" width=\"100%\"></svg>");
    Write("art/photo.PNG", Png(1080, 1920));
    SpriteLibrary lib(root.string());
    std::string error;
    const struct {
        const char* path;
        float w, h;
    } cases[] = {
        {"art/car.svg", 640, 320}, {"art/box.svg", 200, 150}, {"art/photo.PNG", 1080, 1920}};
    for (const auto& c : cases) {
        const Sprite* s = lib.Get(c.path, error);
        ASSERT_NE(s, nullptr) << c.path << ": " << error;
        EXPECT_FLOAT_EQ(s->width, c.w) << c.path;
        EXPECT_FLOAT_EQ(s->height, c.h) << c.path;
        EXPECT_EQ(s->path, c.path);
        EXPECT_EQ(lib.Get(c.path, error), s) << "the same sprite every time";
    }
    EXPECT_NE(lib.Get("art/car.svg", error)->id, lib.Get("art/box.svg", error)->id);
    EXPECT_EQ(lib.LoadedCount(), 3u);
}

TEST_F(SpriteLibraryTest, BadPathsAndFilesAreErrorsNamingThem) {
    Write("art/nosize.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>");
    Write("art/em.svg", "<svg width=\"10em\" height=\"5em\"></svg>");
    Write("art/fake.png", "GIF89a................................");
    // Cut after 20 bytes: the 16-byte start and the width are there, but the height is missing.
    Write("art/short.png", Png(4, 4).substr(0, 20));
    Write("art/zero.png", Png(0, 7));
    Write("art/notes.txt", "hello");
    Write("art/page.svg", "<?xml version=\"1.0\"?><html><svg width=\"1\" height=\"1\"/></html>");
    // Too large to rasterise: 20000x20000 takes seconds and gigabytes.
    Write("art/huge.svg", "<svg width=\"20000\" height=\"20000\"></svg>");
    // The limit holds for a size taken from the viewBox too, and one side over 4096 is enough.
    Write("art/wide.svg", "<svg viewBox=\"0 0 5000 10\"></svg>");
    Write("art/endless.svg", "<svg width=\"1e30\" height=\"1\"></svg>");
    Write("art/huge.png", Png(20000, 20000));
    fs::create_directories(root.parent_path() / "outside");
    SpriteLibrary lib(root.string());
    const struct {
        const char* path;
        const char* says;
    } cases[] = {
        {"art/missing.svg", "cannot open"},
        {"art/nosize.svg", "no usable width"},
        {"art/em.svg", "no usable width"},
        {"art/fake.png", "not a PNG"},
        {"art/short.png", "not a PNG"},
        {"art/zero.png", "impossible size"},
        {"art/notes.txt", "only .svg and .png"},
        {"art/page.svg", "root element is not <svg>"},
        {"art/huge.svg", "the image is 20000x20000 pixels (at most 4096 on a side)"},
        {"art/wide.svg", "the image is 5000x10 pixels"},
        {"art/endless.svg", "at most 4096 on a side"},
        {"art/huge.png", "the image is 20000x20000 pixels"},
        {"../outside/x.svg", "not a path inside"},
        {"art/../../x.svg", "not a path inside"},
        {"/etc/passwd.svg", "not a path inside"},
        {"art//x.svg", "not a path inside"},
        {"", "not a path inside"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(lib.Get(c.path, error), nullptr) << c.path;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.path << ": " << error;
        // Searching for an empty string succeeds in any message, so for the empty path the test
        // looks for a pair of quotes instead.
        EXPECT_NE(error.find(std::string(c.path).empty() ? "\"\"" : c.path), std::string::npos)
            << "the message names the file: " << error;
    }
    // A fixed file loads on the next request.
    Write("art/nosize.svg", "<svg width=\"3\" height=\"4\"></svg>");
    // This path already failed in the table above, so a library that remembered failures would
    // return null here.
    std::string error;
    EXPECT_NE(lib.Get("art/nosize.svg", error), nullptr) << error;
}

TEST(AssetLibraryTest, SpritesAndClipsFromTheContentFolder) {
    const char* content = std::getenv("CARSPA_CONTENT");
    if (!content) GTEST_SKIP() << "CARSPA_CONTENT is set by the test runner";
    AssetLibrary assets(content);
    std::string error;
    const AudioClip* click = assets.GetClip("button_click", error);
    ASSERT_NE(click, nullptr) << error;
    EXPECT_GT(click->Length(), 0);
    EXPECT_EQ(assets.GetClip("button_click", error), click);
    // Cleared before each request, so that the text checked next can only come from that request.
    error.clear();
    EXPECT_EQ(assets.GetClip("no_such_sound", error), nullptr);
    EXPECT_NE(error.find("no_such_sound"), std::string::npos) << error;
    error.clear();
    EXPECT_EQ(assets.GetClip("../scenes/x", error), nullptr);
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_EQ(assets.GetSprite("art/no_such.svg", error), nullptr);
    EXPECT_NE(error.find("art/no_such.svg"), std::string::npos) << error;
}

}  // namespace
}  // namespace carspa
