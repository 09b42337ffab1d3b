// Keeping the frame under the part of the list that has not changed: when a copy is taken,
// when it is put back, and when it must not be.
#include <gtest/gtest.h>

#include <vector>

#include "platform/KeptFrame.hpp"

namespace carspa::test {
namespace {

constexpr int kW = 8, kH = 4;

// A frame of items, each with a key and an area; "drawing" item i writes its key into pixel i
// and adds one to every pixel, so a frame put back at the wrong place shows.
struct Frames {
    KeptFrame kept;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kW * kH, 0);
    std::vector<uint64_t> chain;
    std::vector<double> work;
    size_t drawnFrom = 0;

    PixelImage Image() { return {pixels.data(), kW, kH, kW}; }
    // Draws `keys` (each item covering `area` frames of pixels) from item `first` on.
    void Draw(const std::vector<uint32_t>& keys, double area = 1, size_t first = 0) {
        chain.assign(keys.size(), 0);
        work.assign(keys.size(), 0);
        uint64_t key = KeptFrame::Mix(first, 0);
        double done = 0;
        for (size_t i = first; i < keys.size(); ++i) {
            chain[i] = key = KeptFrame::Mix(key, keys[i]);
            work[i] = done += area * kW * kH;
        }
        drawnFrom = kept.Begin(Image(), first, chain, work);
        if (drawnFrom == first) pixels.assign(pixels.size(), 0);  // the clear
        for (size_t i = drawnFrom; i < keys.size(); ++i) {
            pixels[i] = keys[i];
            for (uint32_t& p : pixels) p += 1;
            if (kept.CopyAfter(i)) kept.Keep(Image());
        }
        kept.End();
    }
    // What drawing `keys` whole gives.
    static std::vector<uint32_t> Whole(const std::vector<uint32_t>& keys) {
        std::vector<uint32_t> pixels(kW * kH, 0);
        for (size_t i = 0; i < keys.size(); ++i) {
            pixels[i] = keys[i];
            for (uint32_t& p : pixels) p += 1;
        }
        return pixels;
    }
};

TEST(KeptFrameTest, AStartUnchangedOverTwoFramesIsCopiedInTheThirdAndPutBackAfter) {
    Frames f;
    // The first three items stay; the last turns every frame.
    std::vector<uint32_t> keys{10, 20, 30, 100};
    for (int frame = 0; frame < 6; ++frame) {
        keys[3] = 100 + static_cast<uint32_t>(frame);
        f.Draw(keys);
        EXPECT_EQ(f.pixels, Frames::Whole(keys)) << "frame " << frame;
        EXPECT_EQ(f.drawnFrom, frame < 3 ? 0u : 3u) << "frame " << frame;
    }
    EXPECT_EQ(f.kept.Copies(), 1);
    EXPECT_EQ(f.kept.PutBack(), 3);
    EXPECT_EQ(f.kept.Held(), 3u);
    EXPECT_EQ(f.kept.Bytes(), kW * kH * sizeof(uint32_t));

    // One item inside the kept part changes: drawn whole, then kept again once steady.
    keys[1] = 21;
    f.Draw(keys);
    EXPECT_EQ(f.drawnFrom, 0u);
    EXPECT_EQ(f.pixels, Frames::Whole(keys));
    for (int frame = 0; frame < 3; ++frame) f.Draw(keys);
    EXPECT_EQ(f.drawnFrom, 4u) << "the whole list stayed: all of it is put back";
    EXPECT_EQ(f.pixels, Frames::Whole(keys));
}

TEST(KeptFrameTest, NothingIsKeptWhereItWouldSaveNothingOrCannotBePutBack) {
    struct Case {
        const char* name;
        double area;  // frames of pixels each item covers
        bool firstMoves;
    };
    // Two items of half a frame each is one frame of drawing, no more than the copy; an
    // item that changes every frame at the start leaves no prefix.
    const Case cases[] = {{"too little to draw", 0.5, false}, {"the start changes", 4, true}};
    for (const Case& c : cases) {
        Frames f;
        for (int frame = 0; frame < 6; ++frame)
            f.Draw({c.firstMoves ? 200u + frame : 10u, 20, 300u + frame}, c.area);
        EXPECT_EQ(f.kept.Copies(), 0) << c.name;
        EXPECT_EQ(f.kept.Bytes(), 0u) << c.name;
    }

    // Kept, then the frame starts at another item (opaque art now covers it): drawn whole.
    Frames f;
    for (int frame = 0; frame < 4; ++frame) f.Draw({10, 20, 30, 400u + frame});
    ASSERT_EQ(f.kept.Held(), 3u);
    f.Draw({10, 20, 30, 500}, 1, 1);
    EXPECT_EQ(f.drawnFrom, 1u);
}

TEST(KeptFrameTest, ACopyNotPutBackForAWhileIsFreed) {
    Frames f;
    for (int frame = 0; frame < 4; ++frame) f.Draw({10, 20, 30, 400u + frame});
    ASSERT_GT(f.kept.Bytes(), 0u);
    for (int frame = 0; frame <= KeptFrame::kIdleFrames; ++frame)
        f.Draw({1000u + frame, 20, 30, 40});  // the first item never settles
    EXPECT_EQ(f.kept.Bytes(), 0u);
    EXPECT_EQ(f.kept.Held(), 0u);
}

}  // namespace
}  // namespace carspa::test
