#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/compat/Threads.hpp"
#include "render/ArtPixels.hpp"
#include "render/ArtRasterizer.hpp"
#include "render/Sprite.hpp"

namespace carspa {
namespace {

// Pixels that tell the file and the size apart; counts its calls (from any thread). A path
// with "broken" in it fails.
class CountingRasterizer : public IArtRasterizer {
  public:
    bool Rasterize(const Sprite& art, int& width, int& height, std::vector<uint32_t>& out,
                   std::string& error) override {
        ++calls;
        if (art.path.find("broken") != std::string::npos) {
            error = art.path + ": cannot load";
            return false;
        }
        out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<uint32_t>(art.path.size() * 7919 + i * 31 + width);
        return true;
    }
    std::atomic<int> calls{0};
};

Sprite File(const std::string& path, float w, float h) {
    Sprite s;
    s.path = path;
    s.width = w, s.height = h;
    return s;
}

class ArtPixelsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!kHaveThreads) GTEST_SKIP() << "without threads nothing is made ahead";
        ArtPixels::SetRasterizer(&rasterizer);
    }
    void TearDown() override { ArtPixels::SetRasterizer(nullptr); }
    std::vector<uint32_t> LoadNow(const Sprite& art, int w, int h) {
        std::vector<uint32_t> out;
        std::string error;
        EXPECT_TRUE(ArtPixels::Load(art, w, h, out, error)) << error;
        return out;
    }
    CountingRasterizer rasterizer;
};

TEST_F(ArtPixelsTest, ArtMadeAheadIsLoadedAsItWouldBeMadeAndHeldTillItsLastLoad) {
    const Sprite body = File("art/cars/body.svg", 300, 150);
    // The size a canvas asks for (0: the art's own) and an explicit one are the same key:
    // asked twice (a surface's own look, and the same coat on offer), made once.
    ArtPixels::Ahead(body, 0, 0);
    ArtPixels::Ahead(body, 300, 150);
    const std::vector<uint32_t> ahead = LoadNow(body, 0, 0);
    EXPECT_EQ(rasterizer.calls, 1) << "Load found it made";
    EXPECT_EQ(ArtPixels::HeldBytes(), 300u * 150u * 4u) << "one load asked for is still to come";
    EXPECT_EQ(LoadNow(body, 300, 150), ahead);
    EXPECT_EQ(rasterizer.calls, 1);
    EXPECT_EQ(ArtPixels::HeldBytes(), 0u) << "the last load asked for took it";
    LoadNow(body, 300, 150);
    EXPECT_EQ(rasterizer.calls, 2) << "a load nobody asked for is made on the spot";

    // The same pixels as made on the spot.
    ArtPixels::Ahead(body, 300, 150);
    EXPECT_EQ(LoadNow(body, 300, 150), ahead);
    ArtPixels::Ahead(body, 300, 150);
    CountingRasterizer plain;
    ArtPixels::SetRasterizer(&plain);
    EXPECT_EQ(ArtPixels::HeldBytes(), 0u) << "another rasteriser: what the last one made goes";
    EXPECT_EQ(LoadNow(body, 300, 150), ahead);
    EXPECT_EQ(plain.calls, 1);
}

TEST_F(ArtPixelsTest, WhatAScenesNeverTookGoesWithIt) {
    const Sprite cherry = File("art/cherry.svg", 64, 32), sky = File("art/sky.svg", 64, 32);
    ArtPixels::Ahead(cherry, 64, 32);
    ArtPixels::Ahead(sky, 64, 32);
    LoadNow(sky, 64, 32);  // made in order: cherry is made by now, and never taken
    EXPECT_EQ(ArtPixels::HeldBytes(), 64u * 32u * 4u);
    ArtPixels::DropUntaken();
    EXPECT_EQ(ArtPixels::HeldBytes(), 0u);
    LoadNow(cherry, 64, 32);
    EXPECT_EQ(rasterizer.calls, 3);
}

TEST_F(ArtPixelsTest, AFailureAheadIsTheLoadsAndAnotherSizeIsMadeOnTheSpot) {
    const Sprite broken = File("art/broken.svg", 64, 64);
    ArtPixels::Ahead(broken, 64, 64);
    std::vector<uint32_t> out;
    std::string error;
    int w = 64, h = 64;
    EXPECT_FALSE(ArtPixels::Load(broken, w, h, out, error));
    EXPECT_EQ(error, "art/broken.svg: cannot load");
    EXPECT_EQ(rasterizer.calls, 1);

    const Sprite body = File("art/body.svg", 64, 64);
    ArtPixels::Ahead(body, 64, 64);
    LoadNow(body, 64, 64);
    EXPECT_EQ(rasterizer.calls, 2);
    LoadNow(body, 32, 32);
    EXPECT_EQ(rasterizer.calls, 3) << "32x32 was never asked for ahead";
    // Pixel sprites and refused sizes are not made ahead.
    ArtPixels::Ahead(File("art/huge.svg", 64, 64), 5000, 10);
    const uint32_t pixel = 0xFF00FF00u;
    Sprite runtime = File("", 1, 1);
    runtime.pixels = &pixel;
    ArtPixels::Ahead(runtime, 1, 1);
    ArtPixels::Ahead(body, 16, 16);
    LoadNow(body, 16, 16);  // made in order: anything queued before it is made by now
    EXPECT_EQ(rasterizer.calls, 4);
}

TEST_F(ArtPixelsTest, WhatIsHeldStaysUnderItsCapTheOldestGoingFirst) {
    // 1 MB each: the first ones made go once more than the cap is held.
    constexpr int kSide = 512;
    const int count = static_cast<int>(ArtPixels::kHeldBytes / (kSide * kSide * 4)) + 2;
    std::vector<Sprite> art;
    for (int i = 0; i < count; ++i)
        art.push_back(File("art/a" + std::to_string(i) + ".svg", kSide, kSide));
    for (const Sprite& a : art) ArtPixels::Ahead(a, kSide, kSide);
    LoadNow(art.back(), kSide, kSide);  // made in order: the rest are made by now
    EXPECT_EQ(rasterizer.calls, count);
    EXPECT_LE(ArtPixels::HeldBytes(), ArtPixels::kHeldBytes);
    LoadNow(art[art.size() - 2], kSide, kSide);
    EXPECT_EQ(rasterizer.calls, count) << "one of the newest is held";
    LoadNow(art.front(), kSide, kSide);
    EXPECT_EQ(rasterizer.calls, count + 1) << "the oldest was dropped, and is made on the spot";
}

}  // namespace
}  // namespace carspa
