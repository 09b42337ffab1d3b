// The gameplay scene's camera and gallery buttons, wired as shipped: a press photographs the
// screen without the controls into the data directory, and the gallery then shows it.
#include <fstream>

#include "render/Button.hpp"
#include "render/Image.hpp"
#include "support/ShippedScene.hpp"
#include "tools/screenshot/Quorrel_ScreenShot.hpp"

namespace carspa::testing {
namespace {

TEST(ShippedCameraButton, APressPhotographsWithoutTheControlsAndTheGalleryShowsIt) {
    ShippedScene scene;
    scene.Load(kGameplayScene);
    scene.Frames(300);  // the car is in and the first tray is up
    GameObject& home = scene.Object("/Canvas/InPlay/Home");
    ASSERT_TRUE(home.activeInHierarchy());

    scene.Get<Button>("/Canvas/InPlay/CameraBtn").Click();
    const std::vector<std::string> asked = scene.world.TakeScreenCaptures();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(std::filesystem::path(asked[0]).parent_path(), scene.dir.path());
    EXPECT_EQ(std::filesystem::path(asked[0]).filename().string().rfind("Screenshot", 0), 0u);
    EXPECT_FALSE(home.activeInHierarchy()) << "the picture is taken without the controls";
    EXPECT_FALSE(scene.Object("/Canvas/InPlay/CameraBtn").activeInHierarchy());
    scene.Frames(1);
    EXPECT_TRUE(scene.Object("/Overlay/Flash").activeInHierarchy());
    EXPECT_EQ(scene.Plays("shutter"), 1);
    scene.Frames(20);
    EXPECT_TRUE(home.activeInHierarchy());
    EXPECT_FALSE(scene.Object("/Overlay/Flash").activeInHierarchy());

    // The app would write the PNG now; a stand-in file and decoder take its place.
    std::ofstream(asked[0], std::ios::binary) << "png";
    scene.device.decodePng = [](std::span<const uint8_t>, int& w, int& h,
                                std::vector<uint32_t>& px) {
        w = 9;
        h = 16;
        px.assign(144, 0xFFFFFFFFu);
        return true;
    };
    scene.Get<Button>("/Canvas/InPlay/GalleryBtn").Click();
    EXPECT_TRUE(scene.Object("/Overlay/Gallery").activeInHierarchy());
    EXPECT_FALSE(scene.Object("/Canvas/InPlay").activeInHierarchy());
    const Image& picture = scene.Get<Image>("/Overlay/Gallery/Picture");
    ASSERT_NE(picture.sprite, nullptr);
    EXPECT_EQ(picture.sprite->height, 16);
    scene.Get<Button>("/Overlay/Gallery/Close").Click();
    EXPECT_FALSE(scene.Object("/Overlay/Gallery").activeInHierarchy());
    EXPECT_TRUE(home.activeInHierarchy());
}

}  // namespace
}  // namespace carspa::testing
