// One frame of a busy level: 2,000 objects, 300 running tweens, 300 colliders (a third of them
// moving triggers sweeping over the rest), 50 timed sequences. Reports the time per frame and
// the heap allocations per frame once the scene is warm; this binary replaces the global
// operator new so every allocation anywhere in the frame is counted.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "HeapCounter.hpp"
#include "core/Behaviour.hpp"
#include "core/BoxCollider2D.hpp"
#include "core/Camera.hpp"
#include "core/CircleCollider2D.hpp"
#include "core/ContactSystem.hpp"
#include "core/GameObject.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"

namespace carspa {
namespace {

// Per-frame work of a typical small behaviour.
struct Spinner : Behaviour {
    float speed = 30;
    void Update() override {
        Vec3 e = transform().LocalEulerAngles();
        e.z += speed * world().time().deltaTime;
        transform().SetLocalEulerAngles(e);
    }
};

// A tool sensor that reacts to tags, as the detection behaviours do.
struct Sensor : Behaviour {
    int entered = 0, stays = 0, exited = 0;
    void OnTriggerEnter2D(Collider2D& other) override {
        entered += other.gameObject().CompareTag("Bubble");
    }
    void OnTriggerStay2D(Collider2D&) override { ++stays; }
    void OnTriggerExit2D(Collider2D&) override { ++exited; }
};

// A timed sequence that wakes every so often.
struct Blinker : Behaviour {
    float period = 0.1f;
    int ticks = 0;
    Routine Blink() {
        for (;;) {
            ++ticks;
            if (ticks % 2) {
                co_await WaitForSeconds{period};
            } else {
                co_await NextFrame{};
            }
        }
    }
    void Start() override { StartCoroutine(Blink()); }
};

struct Scene {
    int objects = 0, colliders = 0, tweens = 0, sequences = 0;
};

Scene BuildLevel(World& world) {
    Scene s;
    world.screenSize = {1080, 1920};
    GameObject& cam = world.CreateObject("Main Camera");
    cam.transform().SetLocalPosition({0, 0, -10});
    cam.AddComponent<Camera>().orthographicSize = 6;
    ++s.objects;

    // 20 groups of 99 objects under a root each: the level's parts, decorations and markers.
    for (int g = 0; g < 20; ++g) {
        GameObject& group = world.CreateObject("Group" + std::to_string(g));
        ++s.objects;
        for (int i = 0; i < 99 && s.objects < 2000; ++i) {
            GameObject& o = world.CreateObject("Item" + std::to_string(i), &group);
            ++s.objects;
            int n = g * 99 + i;
            float x = -3.0f + static_cast<float>(n % 20) * 0.3f;
            float y = -5.5f + static_cast<float>(n / 20) * 0.11f;
            o.transform().SetLocalPosition({x, y, 0});
            if (n % 4 == 0) o.AddComponent<Spinner>();
            if (s.sequences < 50 && n % 39 == 1) {
                auto& b = o.AddComponent<Blinker>();
                b.period = 0.05f + 0.01f * static_cast<float>(s.sequences % 10);
                ++s.sequences;
            }
            if (s.colliders < 300 && n % 6 == 0) {
                ++s.colliders;
                if (s.colliders % 3 == 0) {
                    // A moving trigger: it sweeps sideways over its neighbours.
                    o.AddComponent<Sensor>();
                    auto& c = o.AddComponent<CircleCollider2D>();
                    c.radius = 0.2f;
                    c.isTrigger = true;
                    world.Tweens()
                        .LocalMoveX(o.transform(), x + 1.5f,
                                    1.0f + 0.01f * static_cast<float>(n % 17))
                        .SetLoops(-1, LoopType::Yoyo);
                    ++s.tweens;
                } else {
                    o.SetTag(s.colliders % 2 ? "Bubble" : "SpriteFade");
                    auto& c = o.AddComponent<BoxCollider2D>();
                    c.size = {0.25f, 0.25f};
                    c.isTrigger = s.colliders % 5 == 0;
                }
            }
        }
    }
    // The rest of the 300 tweens: scale pulses and a rotation on decorations.
    for (int g = 0; g < 20 && s.tweens < 300; ++g) {
        GameObject& group = *world.Find("Group" + std::to_string(g));
        for (size_t i = 1; i < group.ChildCount() && s.tweens < 300; i += 5) {
            Transform& t = group.Child(i).transform();
            if (i % 2)
                world.Tweens()
                    .Scale(t, 1.2f, 0.4f)
                    .SetEase(Ease::InOutQuad)
                    .SetLoops(-1, LoopType::Yoyo);
            else
                world.Tweens().LocalRotateZ(t, 10, 0.5f).SetLoops(-1, LoopType::Yoyo);
            ++s.tweens;
        }
    }
    return s;
}

constexpr float kFrame = 1.0f / 60.0f;

void BM_CoreFrame(benchmark::State& state) {
    long long atStart = HeapCounter::Count();
    World world;
    Scene scene = BuildLevel(world);
    // Shows the counter works: building the level allocates plenty.
    long long setupAllocations = HeapCounter::Count() - atStart;
    // Warm up past a full cycle of every tween, so each buffer has reached its size.
    for (int i = 0; i < 600; ++i) world.Step(kFrame);
    // An outside service's answer waiting on its latency, as an ad load's does every frame.
    world.MainThread().Post([] {}, 1e9);
    world.MainThread().Post([] {}, 2e9);
    world.Step(kFrame);

    long long allocations = 0;
    long long frames = 0;
    for (auto _ : state) {
        long long before = HeapCounter::Count();
        world.Step(kFrame);
        allocations += HeapCounter::Count() - before;
        ++frames;
    }
    state.counters["objects"] = scene.objects;
    state.counters["colliders"] = scene.colliders;
    state.counters["tweens"] = world.Tweens().ActiveCount();
    state.counters["sequences"] = scene.sequences;
    state.counters["contacts"] = static_cast<double>(world.Contacts().ContactCount());
    state.counters["allocs_setup"] = static_cast<double>(setupAllocations);
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    if (allocations != 0) state.SkipWithError("the warm frame allocated");
}
BENCHMARK(BM_CoreFrame)->Unit(benchmark::kMicrosecond);

// The contact step alone, at the level's size and beyond: the broad phase must keep it cheap.
void BM_ContactStep(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    std::vector<Transform*> movers;
    for (int i = 0; i < n; ++i) {
        GameObject& o = world.CreateObject("C" + std::to_string(i));
        o.transform().SetLocalPosition({-3.0f + static_cast<float>(i % 20) * 0.3f,
                                        -6.0f + static_cast<float>(i / 20) * 0.75f,
                                        0});  // same density at any count
        if (i % 3 == 0) {
            o.AddComponent<Sensor>();
            auto& c = o.AddComponent<CircleCollider2D>();
            c.radius = 0.2f;
            c.isTrigger = true;
            movers.push_back(&o.transform());
        } else {
            o.AddComponent<BoxCollider2D>().size = {0.25f, 0.25f};
        }
    }
    float t = 0;
    auto move = [&] {
        t += 0.02f;
        for (size_t i = 0; i < movers.size(); ++i) {
            Vec3 p = movers[i]->LocalPosition();
            p.x += std::sin(t * 3 + static_cast<float>(i)) * 0.02f;
            movers[i]->SetLocalPosition(p);
        }
    };
    for (int i = 0; i < 300; ++i) {
        move();
        world.Contacts().Step(0.02f);
    }
    long long allocations = 0, steps = 0;
    // The timing includes moving a third of the colliders (a few hundred nanoseconds).
    for (auto _ : state) {
        move();
        long long before = HeapCounter::Count();
        world.Contacts().Step(0.02f);
        allocations += HeapCounter::Count() - before;
        ++steps;
    }
    state.counters["contacts"] = static_cast<double>(world.Contacts().ContactCount());
    state.counters["allocs_per_step"] =
        steps ? static_cast<double>(allocations) / static_cast<double>(steps) : 0;
}
BENCHMARK(BM_ContactStep)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The contact step of a washing level as the shipped levels lay it out: 25 foam bubbles
// (trigger circles of 0.28 that overlap their neighbours) and 8 dirt patches (trigger boxes
// lying over one another) on the car, none of them listening, and one tool sensor sweeping
// over them. Only the sensor's contacts are worth working out.
struct Patch : Behaviour {  // a surface's own behaviour: no contact hooks
    float alpha = 1;
    void Update() override { alpha = alpha > 0 ? alpha - 0.001f : 1; }
};

void BM_ContactStepWashLevel(benchmark::State& state) {
    World world;
    for (int i = 0; i < 25; ++i) {
        GameObject& o = world.CreateObject("Bubble_" + std::to_string(i + 1));
        o.SetTag("Bubble");
        o.transform().SetLocalPosition({-2.2f + static_cast<float>(i % 5) * 0.45f,
                                        1.05f - static_cast<float>(i / 5) * 0.45f, 0});
        o.AddComponent<Patch>();
        auto& c = o.AddComponent<CircleCollider2D>();
        c.radius = 0.28f;
        c.isTrigger = true;
    }
    for (int i = 0; i < 8; ++i) {
        GameObject& o = world.CreateObject("Dirt" + std::to_string(i + 1));
        o.SetTag("SpriteFade");
        o.transform().SetLocalPosition(
            {-1.75f + static_cast<float>(i) * 0.45f, -0.05f + 0.2f * static_cast<float>(i % 3), 0});
        o.AddComponent<Patch>();
        auto& c = o.AddComponent<BoxCollider2D>();
        c.size = {0.9f, 0.7f};
        c.isTrigger = true;
    }
    GameObject& tool = world.CreateObject("Sensor");
    tool.AddComponent<Sensor>();
    auto& sensor = tool.AddComponent<CircleCollider2D>();
    sensor.radius = 0.45f;
    sensor.isTrigger = true;
    float t = 0;
    auto move = [&] {
        t += 0.02f;
        tool.transform().SetLocalPosition({std::sin(t) * 2.2f, std::cos(t * 0.7f) * 1.2f, 0});
    };
    for (int i = 0; i < 300; ++i) {
        move();
        world.Contacts().Step(0.02f);
    }
    for (auto _ : state) {
        move();
        world.Contacts().Step(0.02f);
    }
    state.counters["colliders"] = static_cast<double>(world.Contacts().ColliderCount());
    state.counters["contacts"] = static_cast<double>(world.Contacts().ContactCount());
}
BENCHMARK(BM_ContactStepWashLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace carspa

BENCHMARK_MAIN();
