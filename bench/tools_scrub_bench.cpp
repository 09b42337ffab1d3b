// A rubbing step at its busiest: one held tool circling over a car covered in 60 dirt
// patches, its sensor entering and leaving patches every few frames (scrub sound, particles,
// "move" animation), every patch fading while scrubbed, and a group progress bar over all of
// them. Reports the time per frame and the heap allocations per warm frame; this binary
// replaces the global operator new so every allocation in the frame is counted.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "HeapCounter.hpp"
#include "core/BoxCollider2D.hpp"
#include "core/Camera.hpp"
#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "render/Animator.hpp"
#include "render/AudioSource.hpp"
#include "render/ParticleSystem.hpp"
#include "render/SpriteRenderer.hpp"
#include "tools/ToolTypes.hpp"
#include "tools/drag/BasicDrag.hpp"
#include "tools/fade/MultiFadeProgressBar.hpp"
#include "tools/fade/SpriteFader.hpp"
#include "tools/fade/SpriteFaderDetection.hpp"

namespace carspa {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_ScrubFrame(benchmark::State& state) {
    RegisterToolTypes();
    World world;
    world.screenSize = {1080, 1920};
    GameObject& cam = world.CreateObject("Main Camera");
    cam.transform().SetLocalPosition({0, 0, -10});
    auto& camera = cam.AddComponent<Camera>();
    camera.orthographicSize = 6;

    GameObject& tool = world.CreateObject("Cloth");
    tool.transform().SetLocalPosition({0, 0, -1});
    tool.AddComponent<BoxCollider2D>().size = {1.2f, 1.2f};
    auto& drag = tool.AddComponent<BasicDrag>();
    drag.DragSpeed = 0.35f;
    GameObject& graphic = tool.CreateChild("Graphic");
    auto& anim = graphic.AddComponent<Animator>();
    anim.states = {AnimatorState{.name = "idle"}, AnimatorState{.name = "move"}};
    drag.animator = &anim;
    drag.particle = &tool.AddComponent<ParticleSystem>();
    drag.particle->playOnAwake = false;
    drag.particle->maxParticles = 100;
    GameObject& det = tool.CreateChild("Detector");
    auto& trigger = det.AddComponent<BoxCollider2D>();
    trigger.size = {0.7f, 0.7f};
    trigger.isTrigger = true;
    auto& sensor = det.AddComponent<SpriteFaderDetection>();
    sensor.BD = &drag;
    sensor.particle = &det.AddComponent<ParticleSystem>();
    sensor.particle->playOnAwake = false;
    sensor.particle->maxParticles = 100;
    drag.Detector = &det;
    det.SetActive(false);

    GameObject& car = world.CreateStaged("Car");  // wakes with its fields set
    GameObject& barHolder = world.CreateStaged("Bar");
    auto& bar = barHolder.AddComponent<MultiFadeProgressBar>();
    for (int i = 0; i < 60; ++i) {
        GameObject& p = car.CreateChild("Dirt" + std::to_string(i));
        p.SetTag("SpriteFade");
        p.transform().SetLocalPosition({-2.5f + 0.5f * static_cast<float>(i % 10),
                                        -1.5f + 0.6f * static_cast<float>(i / 10), 0});
        auto& c = p.AddComponent<BoxCollider2D>();
        c.size = {0.45f, 0.45f};
        c.isTrigger = true;
        auto& f = p.AddComponent<SpriteFader>();
        f.BD = &drag;
        f.fadeType = FadeType::Out;
        f.fadeSpeed = 0.0001f;  // scrubbed all run long, never finished
        f.spriteRenderer = &p.AddComponent<SpriteRenderer>();
        f.Indicator = &p.CreateChild("Hint");
        bar.AllFadeScripts.push_back(&f);
    }
    car.SetParent(nullptr);
    barHolder.SetParent(nullptr);

    auto screen = [&](Vec2 w) { return camera.WorldToScreenPoint({w, 0}).xy(); };
    world.Step(kFrame, {true, true, false, screen({0, 0})});
    float angle = 0;
    auto nextPointer = [&] {
        angle += 0.05f;
        Vec2 w{2.2f * std::cos(angle), 1.4f * std::sin(angle * 1.3f)};
        return PointerState{false, true, false, screen(w)};
    };
    for (int i = 0; i < 600; ++i) world.Step(kFrame, nextPointer());

    long long allocations = 0, frames = 0;
    for (auto _ : state) {
        PointerState p = nextPointer();
        long long before = HeapCounter::Count();
        world.Step(kFrame, p);
        allocations += HeapCounter::Count() - before;
        ++frames;
    }
    if (!drag.holdingTool) state.SkipWithError("the tool was never picked up");
    float cleaned = 0;
    for (SpriteFader* f : bar.AllFadeScripts) cleaned += f->Progress();
    if (!(cleaned > 0)) state.SkipWithError("no patch was scrubbed");
    state.counters["patches"] = 60;
    state.counters["alpha_rubbed_off"] = cleaned;
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_ScrubFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace carspa

BENCHMARK_MAIN();
