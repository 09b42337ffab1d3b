// Cost of the tween phase: 300 running tweens of the kinds the game uses (endless pulses,
// slides, a fill, jumps and shakes that restart as they finish), and how many heap
// allocations a warm frame makes (counted by this binary's own operator new).
#include <benchmark/benchmark.h>

#include <vector>

#include "HeapCounter.hpp"
#include "core/GameObject.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"

namespace {
using namespace carspa;

constexpr float kFrame = 1.0f / 60.0f;

struct Scene {
    World world;
    std::vector<float> fills;
    explicit Scene(int count) : fills(static_cast<size_t>(count), 0.0f) {
        TweenManager& tw = world.Tweens();
        for (int i = 0; i < count; ++i) {
            Transform& t = world.CreateObject("Node").transform();
            switch (i % 5) {
                case 0:
                    tw.Scale(t, 0.9f, 0.5f).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);
                    break;
                case 1:
                    tw.LocalRotateZ(t, -50, 0.3f)
                        .SetEase(Ease::Linear)
                        .SetLoops(-1, LoopType::Incremental);
                    break;
                case 2:
                    tw.LocalMoveY(t, -1500, 1)
                        .SetEase(Ease::InBack)
                        .SetLoops(-1, LoopType::Restart);
                    break;
                case 3:
                    tw.LocalJump(t, {10, -2.88f, 0}, 1, 1, 0.5f).SetLoops(-1, LoopType::Yoyo);
                    break;
                default: {
                    float& f = fills[static_cast<size_t>(i)];
                    tw.FloatTo(
                          &f, [&f] { return f; }, [&f](float v) { f = v; }, 1, 3)
                        .SetLoops(-1, LoopType::Yoyo);
                }
            }
        }
    }
};

void BM_TweenPhase300(benchmark::State& state) {
    Scene scene(300);
    TweenManager& tw = scene.world.Tweens();
    double now = 0;
    for (int i = 0; i < 120; ++i) tw.Update(now += kFrame);  // warm
    const long long before = HeapCounter::Count();
    for (auto _ : state) tw.Update(now += kFrame);
    const long long allocations = HeapCounter::Count() - before;
    state.counters["tweens"] = tw.ActiveCount();
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TweenPhase300);

// Short shakes that are replaced as they end, as bubbles are touched one after another: the
// pool hands back slots, so only the captures of new callbacks could allocate.
void BM_TweenShakeChurn(benchmark::State& state) {
    World world;
    TweenManager& tw = world.Tweens();
    std::vector<Transform*> nodes;
    for (int i = 0; i < 50; ++i) nodes.push_back(&world.CreateObject("Bubble").transform());
    size_t next = 0;
    // Whole (otherwise empty) frames: a new shake counts from the world's time.
    auto frame = [&] {
        Transform& t = *nodes[next++ % nodes.size()];
        if (!tw.IsTweening(t)) tw.ShakePosition(t, 0.3f, 0.02f, 5, 1, true);
        world.Step(kFrame);
    };
    for (int i = 0; i < 200; ++i) frame();  // warm
    const long long before = HeapCounter::Count();
    for (auto _ : state) frame();
    state.counters["allocs_per_frame"] = static_cast<double>(HeapCounter::Count() - before) /
                                         static_cast<double>(state.iterations());
}
BENCHMARK(BM_TweenShakeChurn);

}  // namespace

BENCHMARK_MAIN();
