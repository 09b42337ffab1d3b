// The scratch-reveal surface at work: one brush stamp against a full recount of a 1024x1024
// mask (the count is kept as pixels change, so a stamp never rescans), and a spray frame in a
// world: a paint gun's nozzle stroking a coat every frame, with the bytes that frame uploads
// (only the touched rectangle) and its heap allocations once warm. This binary replaces the
// global operator new so every allocation in the frame is counted.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "HeapCounter.hpp"
#include "core/Camera.hpp"
#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "render/RevealMask.hpp"
#include "render/ScratchRevealSurface.hpp"
#include "render/SpriteRenderer.hpp"

namespace carspa {
namespace {

constexpr int kSide = 1024;
constexpr float kBrushRadius = 32;  // a 64-pixel brush

RevealMask& FilledMask() {
    static RevealMask mask = [] {
        std::vector<uint32_t> art(static_cast<size_t>(kSide) * kSide, 0xFFFF0000u);
        RevealMask m;
        m.Reset(kSide, kSide, art.data());
        m.Fill();
        return m;
    }();
    return mask;
}

// One stamp, alternately revealing and hiding the same disc so every stamp changes pixels.
void BM_Stamp64(benchmark::State& state) {
    RevealMask& mask = FilledMask();
    bool restore = true;
    for (auto _ : state) {
        mask.Stamp({512.3f, 511.7f}, kBrushRadius,
                   restore ? RevealMask::BrushMode::Restore : RevealMask::BrushMode::Erase);
        restore = !restore;
        benchmark::DoNotOptimize(mask.HiddenCount());
    }
    mask.TakeDirty();
    state.counters["hidden_matches_recount"] = mask.HiddenCount() == mask.RecountHidden();
}
BENCHMARK(BM_Stamp64)->Unit(benchmark::kNanosecond);

// What a stamp would cost if the fraction were measured by counting the whole mask.
void BM_Recount1024(benchmark::State& state) {
    RevealMask& mask = FilledMask();
    for (auto _ : state) benchmark::DoNotOptimize(mask.RecountHidden());
}
BENCHMARK(BM_Recount1024)->Unit(benchmark::kNanosecond);

// A spray frame: the nozzle moves along a row over a 1024x512 coat, the surface strokes the
// segment since the last frame and marks the touched rectangle for upload.
void BM_SprayFrame(benchmark::State& state) {
    World world;
    world.screenSize = {1080, 1920};
    GameObject& cam = world.CreateObject("Main Camera");
    cam.transform().SetLocalPosition({0, 0, -10});
    cam.AddComponent<Camera>().orthographicSize = 6;
    std::vector<uint32_t> art(1024u * 512u, 0xFF3FA9F5u);
    Sprite coatArt;
    coatArt.width = 1024;  // 5.12 x 2.56 units
    coatArt.height = 512;
    coatArt.pixelsPerUnit = 200;
    coatArt.pixels = art.data();
    GameObject& nozzle = world.CreateObject("Nozzle");
    GameObject& coatObject = world.CreateStaged("Coat");
    coatObject.AddComponent<SpriteRenderer>();
    auto& coat = coatObject.AddComponent<ScratchRevealSurface>();
    coat.surfaceSprite = &coatArt;
    coat.toolTip = &nozzle;
    coat.brushSize = 0.75f;
    coat.startFilled = true;
    coat.brushMode = RevealMask::BrushMode::Restore;
    coat.inputEnabled = true;
    coatObject.SetParent(nullptr);

    // Back and forth along rows; after a full pass the brush turns to hiding, so the work
    // never runs out.
    double t = 0;
    auto moveNozzle = [&] {
        t += 1.0 / 60.0;
        const float x = 2.4f * static_cast<float>(std::sin(t * 1.4));
        const float y = 1.1f * static_cast<float>(std::sin(t * 0.23));
        nozzle.transform().SetLocalPosition({x, y, 0});
        if (coat.HiddenFraction() < 0.05f) coat.brushMode = RevealMask::BrushMode::Erase;
        if (coat.HiddenFraction() > 0.95f) coat.brushMode = RevealMask::BrushMode::Restore;
    };
    const PointerState held{false, true, false, {540, 960}};
    world.Step(1.0f / 60.0f, PointerState{true, true, false, {540, 960}});
    for (int i = 0; i < 300; ++i) {
        moveNozzle();
        world.Step(1.0f / 60.0f, held);
    }

    const Sprite& shown = coat.PixelSprite();
    long long allocations = 0, frames = 0;
    double bytes = 0;
    for (auto _ : state) {
        moveNozzle();
        const uint32_t revision = shown.pixelsRevision;
        const long long before = HeapCounter::Count();
        world.Step(1.0f / 60.0f, held);
        allocations += HeapCounter::Count() - before;
        if (shown.pixelsRevision != revision) bytes += shown.dirty.w * shown.dirty.h * 4.0;
        ++frames;
    }
    state.counters["upload_bytes_per_frame"] = frames ? bytes / static_cast<double>(frames) : 0;
    state.counters["whole_texture_bytes"] = 1024.0 * 512.0 * 4.0;
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    if (allocations) state.SkipWithError("a warm spray frame allocated");
}
BENCHMARK(BM_SprayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace carspa

BENCHMARK_MAIN();
