// The rewarded video and its marks as the player sees them, drawn headless with the shipped
// art. Set CARSPA_SHOTS=DIR to keep the frames as PNGs.
#include <cstdlib>

#include "ads/RewardedVideoOverlay.hpp"
#include "ads/SimulatedAdNetwork.hpp"
#include "core/World.hpp"
#include "game/GameTypes.hpp"
#include "render/DrawList.hpp"
#include "render/SceneRenderer.hpp"
#include "support/HeadlessFixture.hpp"

namespace carspa::test {
namespace {

class AdOverlayRenderTest : public ::testing::Test {
  protected:
    static constexpr int kW = 540, kH = 960;
    void SetUp() override {
        RegisterGameTypes();
        sdl_ = std::make_unique<SdlContext>(true);
        ASSERT_TRUE(sdl_->Ok()) << sdl_->Error();
        display_ = Display::CreateHeadless(kW, kH);
        ASSERT_TRUE(display_);
        renderer_ = std::make_unique<SdlRenderer>(display_->Renderer(), BuiltContent().string());
        world_.screenSize = {kW, kH};
    }
    void Draw(const char* shot) {
        sceneRenderer_.Build(world_, list_);
        renderer_->Render(list_);
        if (const char* dir = std::getenv("CARSPA_SHOTS"))
            display_->CaptureTo(std::string(dir) + "/" + shot + ".png");
    }
    Rgb Pixel(int x, int y) const { return ReadPixel(display_->Renderer(), x, y); }

    World world_;
    std::unique_ptr<SdlContext> sdl_;
    std::unique_ptr<Display> display_;
    std::unique_ptr<SdlRenderer> renderer_;
    SceneRenderer sceneRenderer_;
    DrawList list_;
};

TEST_F(AdOverlayRenderTest, MarkedAsAdWithCountdownProgressAndClose) {
    SimulatedAdNetwork network("AdMob", AdNetworkSettings{});
    network.Attach(&world_);
    ASSERT_TRUE(network.ShowVideo({}, {}));
    world_.Advance(2.5f);
    Draw("ad_overlay_mid");
    // 540 px wide is 0.75 of the reference canvas: the "Ad" mark sits 70x50 from the top left.
    EXPECT_THAT(Pixel(static_cast<int>(70 * 0.75f) - 25, static_cast<int>(50 * 0.75f)),
                NearRgb(255, 201, 60, 60))
        << "the yellow ad mark";
    // The commercial's red car has rolled in to the middle, 150 below the centre.
    const Rgb car = Pixel(kW / 2 - 70, kH / 2 + static_cast<int>(150 * 0.75f));
    EXPECT_GT(car.r, 180);
    EXPECT_LT(car.g, 120);
    // The progress bar, 60 up from the bottom, is filled at its left end but not its right.
    const int barY = kH - static_cast<int>(60 * 0.75f);
    const Rgb left = Pixel(kW / 2 - 150, barY), right = Pixel(kW / 2 + 150, barY);
    EXPECT_GT(left.r, 150) << "filled: gold";
    EXPECT_LT(right.r, 100) << "not filled yet: the dark track";

    world_.Advance(3.0f);
    ASSERT_TRUE(RewardedVideoOverlay::Current()->Finished());
    Draw("ad_overlay_end");
    const Rgb rightAtEnd = Pixel(kW / 2 + 150, barY);
    EXPECT_GT(rightAtEnd.r, 150) << "the bar is full at the end";
}

}  // namespace
}  // namespace carspa::test
