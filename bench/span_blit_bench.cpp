// What one upright sprite costs to draw on the software renderer's 1080x1920 frame through the
// span blitter: the game's own art rasterised at the size a panel shows it, copied 1:1 as it
// is once settled, and stretched as it is while its size animates (a pop-up's pulse takes it
// to 1.1 times; a stand-in is a quarter-size raster stretched to the full size). A pulsing
// panel draws its backdrop and a dozen smaller pieces stretched like this, every frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/SdlArtRasterizer.hpp"
#include "platform/SpanBlit.hpp"
#include "render/Sprite.hpp"

namespace {
using namespace carspa;

std::string ContentDir() {
    if (const char* dir = std::getenv("CARSPA_BUILD_CONTENT")) return dir;
    return CARSPA_BENCH_CONTENT;
}

// An SVG of the game rasterised at `w` x `h`, as 0xAARRGGBB pixels, trimmed and measured as
// the texture cache keeps it.
struct Art {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    MeasuredArt measured;

    Art(const std::string& file, int width, int height) : w(width), h(height) {
        Sprite art;
        art.path = file;
        std::string error;
        if (!SdlArtRasterizer(ContentDir()).Rasterize(art, w, h, pixels, error)) {
            w = h = 0;
            pixels.clear();
            return;
        }
        measured = MeasureArt({pixels.data(), w, h, w}, true, false, false);
    }
    TrimmedImage Trimmed() const {
        const ArtRect& k = measured.kept;
        return {{const_cast<uint32_t*>(pixels.data()) + static_cast<size_t>(k.y) * w + k.x, k.w,
                 k.h, w},
                k.x,
                k.y,
                measured.runs.get()};
    }
};

struct Case {
    const char* file;
    int w, h;
    float scale;  ///< drawn at this many times the raster's size, about the frame's centre
    uint8_t alpha = 255;
    int rasterDivisor = 1;  ///< a stand-in: the raster is this many times smaller
};

void BM_Upright(benchmark::State& state, Case c) {
    Art art(c.file, c.w / c.rasterDivisor, c.h / c.rasterDivisor);
    if (art.pixels.empty()) {
        state.SkipWithError(("cannot rasterise " + std::string(c.file)).c_str());
        return;
    }
    std::vector<uint32_t> frame(1080 * 1920, 0xFF5A8FC0u);
    const PixelImage target{frame.data(), 1080, 1920, 1080};
    UprightDraw d;
    d.srcW = art.w, d.srcH = art.h;
    // The rasteriser keeps the art's own shape within the size asked for: scaled from that.
    d.dstW = static_cast<int>(static_cast<float>(art.w * c.rasterDivisor) * c.scale);
    d.dstH = static_cast<int>(static_cast<float>(art.h * c.rasterDivisor) * c.scale);
    d.dstX = 540 - d.dstW / 2, d.dstY = 960 - d.dstH / 2;
    d.a = c.alpha;
    d.blend = !art.measured.shape.opaque || c.alpha != 255;
    const TrimmedImage source = art.Trimmed();
    SpanBlitter blitter;
    // In a frame the rest of the drawing has pushed the art out of the caches by the time it
    // is drawn again: so it is here.
    std::vector<uint32_t> junk(16 << 20);
    for (auto _ : state) {
        state.PauseTiming();
        for (uint32_t& j : junk) j += 1;
        benchmark::ClobberMemory();
        state.ResumeTiming();
        blitter.Copy(source, target, d);
        benchmark::ClobberMemory();
    }
    state.counters["Mpx"] = static_cast<double>(d.dstW) * d.dstH / 1e6;
}

#define UPRIGHT(name, ...) \
    BENCHMARK_CAPTURE(BM_Upright, name, Case{__VA_ARGS__})->Unit(benchmark::kMillisecond)

// The daily reward's panel and one of its day cells as its pop-up pulses, and settled.
UPRIGHT(panel_settled, "art/ui/panel.svg", 1020, 1620, 1.0f);
UPRIGHT(panel_pulsing, "art/ui/panel.svg", 1020, 1620, 1.05f);
UPRIGHT(panel_pulsing_faded, "art/ui/panel.svg", 1020, 1620, 1.05f, 200);
UPRIGHT(ribbon_settled, "art/ui/ribbon.svg", 840, 225, 1.0f);
UPRIGHT(ribbon_pulsing, "art/ui/ribbon.svg", 840, 225, 1.097f);
UPRIGHT(ribbon_bucket_pulsing, "art/ui/ribbon.svg", 909, 244, 1.014f);
UPRIGHT(cell_settled, "art/ui/day_slot.svg", 270, 294, 1.0f);
UPRIGHT(cell_pulsing, "art/ui/day_slot.svg", 270, 294, 1.05f);
// A quarter-size stand-in stretched over a full-screen backdrop while the real one is made.
UPRIGHT(stand_in, "art/bg/showroom.svg", 1080, 1920, 1.0f, 255, 4);

}  // namespace

BENCHMARK_MAIN();
