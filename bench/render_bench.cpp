// Cost of turning a busy scene into a draw list: 2,000 sprites on mixed layers and orders,
// three particle emitters with 300 live particles between them, and a canvas of 120 widgets
// (filled images and labels), plus how many heap allocations a warm frame makes (counted by
// this binary's own operator new). A second case adds the frame's particle simulation.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "HeapCounter.hpp"
#include "core/Camera.hpp"
#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "render/Canvas.hpp"
#include "render/Image.hpp"
#include "render/ParticleSystem.hpp"
#include "render/RectTransform.hpp"
#include "render/SceneRenderer.hpp"
#include "render/SpriteRenderer.hpp"
#include "render/Text.hpp"

namespace {
using namespace carspa;

// Renderers and images point into sprites, and emitters points at components that live in world,
// so a Scene has to stay where it was built. Both cases construct it before their timed loops.
struct Scene {
    World world;
    Sprite sprites[8];
    std::vector<ParticleSystem*> emitters;

    Scene() {
        world.screenSize = {1080, 1920};
        world.CreateObject("Main Camera").AddComponent<Camera>().orthographicSize = 6;
        for (uint32_t i = 0; i < 8; ++i) {
            sprites[i].width = 64.0f + 32 * i;
            sprites[i].height = 64;
            sprites[i].id = i + 1;
        }
        const char* layers[] = {"Background", "Default", "Car", "Tools"};
        for (int level = 0; level < 20; ++level) {
            GameObject& root = world.CreateObject("Level" + std::to_string(level));
            for (int i = 0; i < 100; ++i) {
                GameObject& o = world.CreateObject("Part" + std::to_string(i), &root);
                // Ten columns by ten rows, half a unit apart; i / 10 is an integer division that
                // picks the row. Part 37 lands in column 7, row 3, at (1, -1).
                o.transform().SetLocalPosition({(i % 10) * 0.5f - 2.5f, (i / 10) * 0.5f - 2.5f, 0});
                o.transform().SetLocalEulerAngles({0, 0, static_cast<float>(i * 7)});
                SpriteRenderer& r = o.AddComponent<SpriteRenderer>();
                r.sprite = &sprites[i % 8];
                r.sortingLayerName = layers[i % 4];
                // Siblings get their orders out of sequence: parts 0 to 4 take 0, 4, 8, 1 and 5,
                // so creation order is not already sorted order.
                r.sortingOrder = (i * 37) % 11;
            }
        }
        for (int e = 0; e < 3; ++e) {
            ParticleSystem& ps =
                world.CreateObject("Sparks" + std::to_string(e)).AddComponent<ParticleSystem>();
            // Held stopped while the fields are filled in, so Play starts a run with all of them
            // set.
            ps.Stop();
            ps.loop = true;
            ps.duration = 1;
            ps.burstCount = 0;
            // 100 births a second, each living one second, settle at about 100 live particles per
            // emitter, 300 over the three.
            ps.emissionRate = 100;
            ps.startLifetime = 1;
            ps.simulationSpace = e == 0 ? SimulationSpace::World : SimulationSpace::Local;
            ps.sprite = &sprites[0];
            ps.Play();
            emitters.push_back(&ps);
        }
        // Two seconds is twice the particle lifetime, so births and deaths balance. The canvas is
        // added after this call and takes no part in it.
        world.Advance(2);  // emitters at their steady count
        GameObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        for (int i = 0; i < 60; ++i) {
            GameObject& row = world.CreateObject("Row" + std::to_string(i), &canvas);
            RectTransform& rt = row.AddComponent<RectTransform>();
            rt.sizeDelta = {600, 18};
            rt.SetAnchoredPosition({0, 600.0f - i * 20});
            Image& img = row.AddComponent<Image>();
            img.sprite = &sprites[i % 8];
            img.type = ImageType::Filled;
            img.fillMethod = static_cast<FillMethod>(i % 3);
            // Steps from 0 to 0.9, so every tenth row has nothing filled. As 3 and 10 share no
            // factor, the 60 rows meet each of the 30 pairs of method and amount twice.
            img.fillAmount = (i % 10) / 10.0f;
            GameObject& label = world.CreateObject("Label", &row);
            label.AddComponent<RectTransform>().sizeDelta = {500, 18};
            label.AddComponent<Text>().text = "Row " + std::to_string(i) + ": 250 coins";
        }
    }
    int Particles() const {
        int n = 0;
        for (const ParticleSystem* ps : emitters) n += ps->ParticleCount();
        return n;
    }
};

void BM_BuildDrawList(benchmark::State& state) {
    Scene scene;
    DrawList list;
    SceneRenderer renderer;
    // Two untimed builds let the list and the renderer grow whatever storage they keep, so the
    // count below starts warm.
    renderer.Build(scene.world, list);
    renderer.Build(scene.world, list);
    const long long before = HeapCounter::Count();
    for (auto _ : state) {
        renderer.Build(scene.world, list);
        benchmark::DoNotOptimize(list.Items().data());
    }
    // Taken before the counters are filled, because adding a name to that map can itself allocate.
    const long long allocations = HeapCounter::Count() - before;
    // Divided as doubles so that rare allocations still show: 5 over 1,000 frames gives 0.005, not
    // 0.
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["draw_items"] = static_cast<double>(list.Items().size());
    state.counters["particles"] = scene.Particles();
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

void BM_SimulateParticlesAndBuild(benchmark::State& state) {
    Scene scene;
    DrawList list;
    SceneRenderer renderer;
    for (int i = 0; i < 120; ++i) {  // two seconds: pools and lists at their steady size
        for (ParticleSystem* ps : scene.emitters) ps->Simulate(1.0f / 60);
        renderer.Build(scene.world, list);
    }
    const long long before = HeapCounter::Count();
    for (auto _ : state) {
        // The emitters are stepped directly rather than through the world, so the time covers the
        // particles and the build, not a whole world step.
        for (ParticleSystem* ps : scene.emitters) ps->Simulate(1.0f / 60);
        renderer.Build(scene.world, list);
        benchmark::DoNotOptimize(list.Items().data());
    }
    const long long allocations = HeapCounter::Count() - before;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["particles"] = scene.Particles();
}
BENCHMARK(BM_SimulateParticlesAndBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
