// What one turned sprite costs to draw on the software renderer's 1080x1920 frame: the game's
// own art rasterised at the size the reward panels and levels draw it, turned about its centre
// and drawn the way those moments draw it (blended; tinted and faded; half filled), from cold
// caches. A frame of the spin wheel draws the sun rays and the prize wheel, the new-tool panel
// its rays and cloud, car 3's branches several branches.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/SdlArtRasterizer.hpp"
#include "platform/TurnedBlit.hpp"
#include "render/Sprite.hpp"

namespace {
using namespace carspa;

std::string ContentDir() {
    if (const char* dir = std::getenv("CARSPA_BUILD_CONTENT")) return dir;
    return CARSPA_BENCH_CONTENT;
}

// An SVG of the game rasterised at `w` x `h`, as 0xAARRGGBB pixels.
struct Art {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;

    Art(const std::string& file, int width, int height) : w(width), h(height) {
        Sprite art;
        art.path = file;
        std::string error;
        if (!SdlArtRasterizer(ContentDir()).Rasterize(art, w, h, pixels, error)) {
            w = h = 0;
            pixels.clear();
            return;
        }
    }
    PixelImage Image() { return {pixels.data(), w, h, w}; }
};

struct Case {
    const char* file;
    int w, h;
    float degrees;
    uint8_t tint = 255, alpha = 255;
    float fill = 1;        ///< the drawn part's width, as a share of the source
    bool measured = true;  ///< drawn with the art's TexelBlocks, as the game does
};

void BM_Turned(benchmark::State& state, Case c) {
    Art art(c.file, c.w, c.h);
    if (art.pixels.empty()) {
        state.SkipWithError(("cannot rasterise " + std::string(c.file)).c_str());
        return;
    }
    std::vector<uint32_t> frame(1080 * 1920, 0xFF5A8FC0u);
    const PixelImage target{frame.data(), 1080, 1920, 1080};
    const float turn = c.degrees * kDegToRad;
    const Vec2 x{std::cos(turn), std::sin(turn)}, y{-std::sin(turn), std::cos(turn)};
    TurnedDraw d;
    d.xEdge = x * static_cast<float>(art.w);
    d.yEdge = y * static_cast<float>(art.h);
    d.origin = Vec2{540, 800} - d.xEdge * 0.5f - d.yEdge * 0.5f;
    d.srcX1 = static_cast<float>(art.w) * c.fill, d.srcY1 = static_cast<float>(art.h);
    d.r = d.g = c.tint, d.a = c.alpha;
    const PixelImage source = art.Image();
    const TexelBlocks blocks(source);
    // In a frame the rest of the drawing has pushed the art out of the caches by the time it
    // is drawn again: so it is here.
    std::vector<uint32_t> junk(16 << 20);
    for (auto _ : state) {
        state.PauseTiming();
        for (uint32_t& j : junk) j += 1;
        benchmark::ClobberMemory();
        state.ResumeTiming();
        BlitTurned(source, target, d, c.measured ? &blocks : nullptr);
        benchmark::ClobberMemory();
    }
    state.counters["Mpx"] = static_cast<double>(art.w) * art.h / 1e6;
}

// The turns are those of the spin wheel's frame in the draw bench.
BENCHMARK_CAPTURE(BM_Turned, sun_rays, Case{"art/ui/sun_rays.svg", 1140, 1140, 26})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Turned, prize_wheel, Case{"art/ui/spin_wheel.svg", 840, 840, -67})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Turned, claim_cloud, Case{"art/ui/claim_cloud.svg", 549, 424, 5})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Turned, branch, Case{"art/items/branch_1.svg", 415, 240, 17})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Turned, wheel_tinted_faded,
                  Case{"art/ui/spin_wheel.svg", 840, 840, -67, 200, 180})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Turned, wheel_half_filled,
                  Case{"art/ui/spin_wheel.svg", 840, 840, -67, 255, 255, 0.5f})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Turned, sun_rays_unmeasured,
                  Case{"art/ui/sun_rays.svg", 1140, 1140, 26, 255, 255, 1, false})
    ->Unit(benchmark::kMillisecond);

// Measuring the art's blocks, once per raster.
void BM_MeasureBlocks(benchmark::State& state) {
    Art art("art/ui/sun_rays.svg", 1140, 1140);
    for (auto _ : state) benchmark::DoNotOptimize(TexelBlocks(art.Image()).Bytes());
}
BENCHMARK(BM_MeasureBlocks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
