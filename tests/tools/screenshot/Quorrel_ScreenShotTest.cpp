// Photographs and the gallery on the virtual clock: what is hidden while the screen is
// captured, the file names, and browsing the saved pictures (PNG decoding stands in through
// the test device; the platform's real decoder is tested with the platform).
#include <gtest/gtest.h>

#include <fstream>

#include "core/Device.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/World.hpp"
#include "persistence/SaveSystem.hpp"
#include "render/Image.hpp"
#include "support/TempDir.hpp"
#include "tools/screenshot/Quorrel_ScreenShot.hpp"

namespace carspa {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class ScreenShotTest : public ::testing::Test {
  protected:
    ScreenShotTest() {
        SaveSystem::SetDataDirectory(dir.path());
        world.SetDevice(&device);
        // A "PNG" here is its width and height as two bytes.
        device.decodePng = [](std::span<const uint8_t> b, int& w, int& h,
                              std::vector<uint32_t>& px) {
            if (b.size() != 2) return false;
            w = b[0];
            h = b[1];
            px.assign(static_cast<size_t>(w * h), 0xFF336699u);
            return true;
        };
        shot_ = &world.CreateObject("Camera Button").AddComponent<Quorrel_ScreenShot>();
        for (const char* name : {"Home", "Restart", "Bars"})
            shot_->UI_Elements.push_back(&world.CreateObject(name));
        shot_->glow = &world.CreateObject("Glow");
        shot_->glow->SetActive(false);
        shot_->CaptureFrame = &world.CreateObject("Frame");
        shot_->menu = &world.CreateObject("Menu");
        shot_->Gallery_Canvas = &world.CreateObject("Gallery");
        shot_->Gallery_Canvas->SetActive(false);
        shot_->pic_panel = &world.CreateObject("Picture");
        picture = &shot_->pic_panel->AddComponent<Image>();
    }
    ~ScreenShotTest() override { SaveSystem::SetDataDirectory({}); }

    Quorrel_ScreenShot& shot() { return *shot_; }
    void Frame() { world.Step(kFrame, {}); }
    void Photo(const std::string& name, uint8_t w, uint8_t h) {
        std::ofstream(dir / name, std::ios::binary) << static_cast<char>(w) << static_cast<char>(h);
    }

    testing::TempDir dir;
    FakeDevice device;
    World world;
    Image* picture = nullptr;

  private:
    Quorrel_ScreenShot* shot_ = nullptr;
};

TEST(ScreenShotNames, DateStampAndASuffixWhenTheNameIsTaken) {
    std::tm t{};
    t.tm_mday = 5;
    t.tm_mon = 2;
    t.tm_year = 124;
    t.tm_hour = 17;
    t.tm_min = 42;
    t.tm_sec = 9;
    EXPECT_EQ(Quorrel_ScreenShot::FileNameFor(t, nullptr), "Screenshot05-03-2024-17-42-09.png");
    std::vector<std::string> taken = {"Screenshot05-03-2024-17-42-09.png",
                                      "Screenshot05-03-2024-17-42-09-1.png"};
    auto inUse = [&](const std::string& n) {
        return std::find(taken.begin(), taken.end(), n) != taken.end();
    };
    EXPECT_EQ(Quorrel_ScreenShot::FileNameFor(t, inUse), "Screenshot05-03-2024-17-42-09-2.png");
}

TEST_F(ScreenShotTest, ACaptureHidesTheControlsForItsFrameThenFlashes) {
    Quorrel_ScreenShot& s = shot();
    s.TakeAShot();
    s.TakeAShot();  // a second press while the first is under way
    ASSERT_TRUE(world.HasScreenCaptureRequest());
    const std::vector<std::string> asked = world.TakeScreenCaptures();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find((dir.path() / "Screenshot").string()), std::string::npos);
    EXPECT_EQ(asked[0].substr(asked[0].size() - 4), ".png");
    for (GameObject* g : s.UI_Elements) EXPECT_FALSE(g->activeSelf()) << g->name();
    EXPECT_FALSE(s.glow->activeSelf()) << "no flash on the picture itself";

    Frame();  // the captured frame has been drawn: the flash and the shutter
    EXPECT_TRUE(s.glow->activeSelf());
    // 0.2 s of flash, counted from the start of the frame that turns it on: it is off again
    // 12 frames later at 60 fps.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_TRUE(s.glow->activeSelf()) << "0.2 s of flash";
    Frame();
    EXPECT_FALSE(s.glow->activeSelf());
    EXPECT_TRUE(s.UI_Elements[1]->activeSelf());
    Frame();
    EXPECT_FALSE(s.UI_Elements[0]->activeSelf()) << "the first control stays hidden";
    EXPECT_TRUE(s.UI_Elements[2]->activeSelf());
    EXPECT_FALSE(s.CaptureFrame->activeSelf());
    EXPECT_FALSE(s.Capturing());
    s.TakeAShot();
    EXPECT_EQ(world.TakeScreenCaptures().size(), 1u) << "ready for the next photograph";
}

TEST_F(ScreenShotTest, TheGalleryBrowsesThePhotographsAndWrapsBothWays) {
    Photo("Screenshot01-01-2026-10-00-00.png", 4, 3);
    Photo("Screenshot01-01-2026-10-00-01.png", 5, 3);
    Photo("Screenshot01-01-2026-10-00-02.png", 6, 3);
    std::ofstream(dir / "SaveData.json") << "{}";
    Quorrel_ScreenShot& s = shot();
    s.LOAD_GALLERY_FUN();
    EXPECT_FALSE(s.menu->activeSelf());
    EXPECT_TRUE(s.Gallery_Canvas->activeSelf());
    ASSERT_EQ(s.files.size(), 3u) << "only the pictures";
    ASSERT_NE(picture->sprite, nullptr);
    EXPECT_EQ(picture->sprite->width, 4);
    s.PreviousPicture();
    EXPECT_EQ(s.whichScreenShotIsShown, 2) << "from the first back to the last";
    EXPECT_EQ(picture->sprite->width, 6);
    s.NextPicture();
    EXPECT_EQ(s.whichScreenShotIsShown, 0) << "from the last on to the first";
    EXPECT_EQ(picture->sprite->width, 4);
    s.NextPicture();
    s.NextPicture();
    s.Gallery_OUT();
    EXPECT_TRUE(s.menu->activeSelf());

    // Two photographs deleted since: the kept index (2) wraps into the shorter list.
    std::filesystem::remove(dir / "Screenshot01-01-2026-10-00-01.png");
    std::filesystem::remove(dir / "Screenshot01-01-2026-10-00-02.png");
    s.LOAD_GALLERY_FUN();
    EXPECT_EQ(s.whichScreenShotIsShown, 0);
    EXPECT_EQ(picture->sprite->width, 4);

    // A file gone since the list was taken shows nothing, and nothing breaks.
    std::filesystem::remove(dir / "Screenshot01-01-2026-10-00-00.png");
    LogCapture log;
    s.GetPictureAndShowIt();
    EXPECT_EQ(picture->sprite, nullptr);
    EXPECT_TRUE(log.Contains("gallery: cannot show"));
}

TEST_F(ScreenShotTest, AnEmptyGalleryStillOpensAndItsButtonsDoNothing) {
    Quorrel_ScreenShot& s = shot();
    s.UI_Elements.clear();
    s.LOAD_GALLERY_FUN();
    EXPECT_TRUE(s.Gallery_Canvas->activeSelf());
    EXPECT_FALSE(s.menu->activeSelf());
    EXPECT_EQ(picture->sprite, nullptr);
    s.NextPicture();
    s.PreviousPicture();
    EXPECT_EQ(s.whichScreenShotIsShown, 0);
    s.TakeAShot();  // no controls to hide
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_FALSE(s.Capturing());
}

}  // namespace
}  // namespace carspa
