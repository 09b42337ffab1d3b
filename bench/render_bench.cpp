// Cost of drawing a frame headless at 1080x1920 with SDL's software renderer: 200 alpha-blended
// 256x256 sprites (upright and opaque, or a mix of translucent, turned and filled ones) and a
// dozen text labels, plus the capture to PNG
// that headless runs do for the frames they draw. Also counts the heap allocations of a warm
// frame (this binary's own operator new): drawing must not allocate once caches are warm.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/Display.hpp"
#include "platform/SdlContext.hpp"
#include "platform/SdlRenderer.hpp"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {
using namespace carspa;
namespace fs = std::filesystem;

struct Fixture {
    std::unique_ptr<SdlContext> sdl;
    std::unique_ptr<Display> display;
    std::unique_ptr<SdlRenderer> renderer;
    fs::path root;
    std::vector<Sprite> sprites;
    DrawList list;

    /// `mixed`: a third of the sprites translucent, a quarter turned, a tenth radially filled;
    /// otherwise all opaque and upright (the software renderer's fast path).
    explicit Fixture(bool mixed) {
        sdl = std::make_unique<SdlContext>(true);
        root = fs::temp_directory_path() / ("carspa_render_bench_" + std::to_string(::getpid()));
        fs::create_directories(root / "art");
        const char* content = std::getenv("CARSPA_BUILD_CONTENT");
        fs::create_directory_symlink(fs::absolute(content ? content : "content") / "fonts",
                                     root / "fonts");
        const char* colours[] = {"#ff6b8b", "#7fd3f5", "#9ff06a", "#ffd166"};
        for (int i = 0; i < 4; ++i) {
            std::ofstream(root / "art" / ("blob" + std::to_string(i) + ".svg"))
                << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\">"
                   "<circle cx=\"128\" cy=\"128\" r=\"120\" fill=\""
                << colours[i]
                << "\"/><rect x=\"60\" y=\"60\" width=\"60\" height=\"40\" rx=\"20\" "
                   "fill=\"#ffffff\" opacity=\"0.6\"/></svg>";
            Sprite s;
            s.path = "art/blob" + std::to_string(i) + ".svg";
            s.width = s.height = 256;
            sprites.push_back(s);
        }
        display = Display::CreateHeadless(1080, 1920);
        renderer = std::make_unique<SdlRenderer>(display->Renderer(), root.string());
        for (int i = 0; i < 200; ++i) {
            DrawQuad& q = list.AddQuad();
            q.sprite = &sprites[static_cast<size_t>(i % 4)];
            q.tint = {1, 1, 1, mixed && i % 3 == 0 ? 0.7f : 1.0f};
            const float cx = 128 + static_cast<float>((i * 97) % 820),
                        cy = 128 + static_cast<float>((i * 131) % 1660);
            const float a = mixed && i % 4 == 0 ? static_cast<float>(i) * 0.3f : 0.0f;
            const float c = std::cos(a) * 128, s = std::sin(a) * 128;
            q.corners[0] = {cx - c + s, cy - s - c};
            q.corners[1] = {cx + c + s, cy + s - c};
            q.corners[2] = {cx + c - s, cy + s + c};
            q.corners[3] = {cx - c - s, cy - s + c};
            if (mixed && i % 10 == 5) {
                q.filled = true;
                q.fillMethod = FillMethod::Radial360;
                q.fillAmount = 0.6f;
            }
        }
        for (int i = 0; i < 12; ++i) {
            DrawText& t = list.AddText();
            t.text = "Label " + std::to_string(i);
            t.face = i % 2 ? FontFace::Title : FontFace::Body;
            t.pixelSize = 48;
            t.box = {0, static_cast<float>(i) * 150, 1080, 120};
            t.outline = i % 3 == 0 ? 4.0f : 0.0f;
        }
    }
    ~Fixture() {
        renderer.reset();
        display.reset();
        sdl.reset();
        fs::remove_all(root);
    }
};

void BM_RenderFrame1080x1920(benchmark::State& state) {
    Fixture f(state.range(0) != 0);
    for (int i = 0; i < 3; ++i) f.renderer->Render(f.list);  // warm the caches
    Uint32 probe = 0;
    SDL_Rect one{0, 0, 1, 1};
    const long before = gAllocations.load();
    for (auto _ : state) {
        f.renderer->Render(f.list);
        // Reading a pixel flushes the renderer's queued commands, so the drawing is timed.
        SDL_RenderReadPixels(f.display->Renderer(), &one, SDL_PIXELFORMAT_RGB888, &probe, 4);
    }
    state.counters["allocs/frame"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderFrame1080x1920)->ArgName("mixed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CaptureFramePng(benchmark::State& state) {
    Fixture f(true);
    f.renderer->Render(f.list);
    const std::string path = (f.root / "capture.png").string();
    for (auto _ : state) benchmark::DoNotOptimize(f.display->CaptureTo(path));
}
BENCHMARK(BM_CaptureFramePng)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
