// What a drawn frame of the real game costs on the software renderer at 1080x1920, off
// screen: a scene is played by the autoplayer (fixed 1/60 s frames, so the same moment every
// run) up to the busiest step of a car or a reward panel at its heaviest, and then that frame
// is drawn over and over (draw list built, drawn, presented). The first draw of
// each moment is left out, so rasterising art does not count; --frame-stats shows that part.
// CARSPA_DRAW_BREAKDOWN=1 also prints, for each moment, the items its frame spends most on.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "autoplay/Autoplayer.hpp"
#include "core/Log.hpp"
#include "core/Prefs.hpp"
#include "core/SceneCatalog.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"
#include "game/GameTypes.hpp"
#include "level/GameManager.hpp"
#include "menu/MenuManager.hpp"
#include "menu/PanelPulse.hpp"
#include "menu/SpinWheelManager.hpp"
#include "persistence/SaveSystem.hpp"
#include "platform/Display.hpp"
#include "platform/SdlArtRasterizer.hpp"
#include "platform/SdlContext.hpp"
#include "platform/SdlRenderer.hpp"
#include "render/ArtPixels.hpp"
#include "render/AssetLibrary.hpp"
#include "render/DrawList.hpp"
#include "render/SceneRenderer.hpp"

namespace {
using namespace carspa;

std::string BuiltContent() {
    if (const char* dir = std::getenv("CARSPA_BUILD_CONTENT")) return dir;
    std::string base;
    if (char* p = SDL_GetBasePath()) {
        base = p;
        SDL_free(p);
    }
    return base + "../content";  // build/bench/ sits beside build/content/
}

// Where a moment stands: the scene it plays (with car `car` selected), and either a fixed time
// from the start or a cue (something the player sees, such as a panel opening) followed by
// `after` seconds.
struct Cue {
    int scene = 2;
    int car = 0;
    bool (*ready)() = nullptr;  ///< null: `after` counts from the start of the scene
    double after = 0;
    /// Null: the moment's frame is drawn over and over, as it stands. Else, from the cue on,
    /// the world plays by itself (1/60 s frames, no input: the panel stays as it opened), a
    /// frame before each draw, and this keeps what animates going (a pop-up pulsing again
    /// once its pulse ends), so the frames drawn are a moving moment's.
    void (*play)(World&) = nullptr;
};

constexpr double kGiveUpAfter = 240;  // seconds of game time without the cue

bool Shown(const GameObject* object) {
    return object && object->activeInHierarchy();
}

// One run of a scene played by the autoplayer up to a moment, which is then drawn on demand.
struct Moment {
    SdlContext sdl{true};
    std::unique_ptr<Display> display = Display::CreateHeadless(1080, 1920);
    std::string content = BuiltContent();
    std::filesystem::path data = std::filesystem::temp_directory_path() /
                                 ("carspa_draw_bench_" + std::to_string(::getpid()));
    SdlRenderer renderer{display->Renderer(), content, display->Offscreen()};
    SdlArtRasterizer rasterizer{content};
    AssetLibrary assets{content};
    MemoryPrefs prefs;
    World world;
    SceneCatalog catalog{world, content, &assets};
    DrawList list;
    SceneRenderer scene;
    void (*play)(World&) = nullptr;
    std::string error;  ///< set when the moment could not be reached

    Moment(const std::string& name, const Cue& cue) : play(cue.play) {
        std::filesystem::create_directories(data);
        Log::SetMinLevel(LogLevel::Error);
        RegisterGameTypes();
        ArtPixels::SetRasterizer(&rasterizer);  // scratch surfaces (paint) start from their art
        SaveSystem::SetDataDirectory(data.string());
        prefs.SetInt("SelectedCar", cue.car);
        world.SetPrefs(&prefs);
        world.screenSize = {1080, 1920};
        std::vector<SceneFileError> errors;
        catalog.Read(errors);
        if (!errors.empty()) {
            // Content that does not load would time an empty frame.
            error = content + ": " + errors.front().ToString();
            return;
        }
        world.SetSceneBuilder(catalog.Builder());
        world.DontDestroyOnLoad(
            world.CreateObject("SaveSystem").AddComponent<SaveSystem>().gameObject());
        world.LoadScene(cue.scene);
        world.EndFrame();
        Autoplayer player(world);
        player.quitAfterLeaving = -1;
        auto step = [&] {
            world.Update(1.0f / 60.0f, player.Next());
            world.EndFrame();
        };
        if (cue.ready) {
            const long long giveUp = std::llround(kGiveUpAfter * 60);
            long long i = 0;
            while (!cue.ready() && i++ < giveUp) step();
            if (i > giveUp) error = name + ": the cue never came";
        }
        for (long long i = 0, n = std::llround(cue.after * 60); i < n; ++i)
            play ? StepAlone() : step();
        // The first draw rasterises what this moment shows. CARSPA_BENCH_SHOTS=DIR keeps a
        // picture of each moment there, to check that it shows what its name says.
        scene.Build(world, list);
        renderer.Render(list);
        if (const char* dir = std::getenv("CARSPA_BENCH_SHOTS"))
            display->CaptureTo(std::string(dir) + "/" + name + ".png");
        display->Present();
    }
    ~Moment() {
        ArtPixels::SetRasterizer(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    void StepAlone() {
        world.Update(1.0f / 60.0f);
        world.EndFrame();
    }
    void Draw() {
        if (play) {
            play(world);
            StepAlone();
        }
        scene.Build(world, list);
        renderer.Render(list);
        display->Present();
    }

    // CARSPA_DRAW_BREAKDOWN=1: where the moment's frame goes, item by item (the costliest
    // first), on stderr so the benchmark's own table stays as it is.
    void PrintBreakdown(const char* name) {
        constexpr int kFrames = 30;
        std::vector<double> times;
        renderer.TimeItems(&times);
        for (int i = 0; i < kFrames; ++i) Draw();
        renderer.TimeItems(nullptr);
        double total = 0;
        for (double t : times) total += t;
        std::vector<size_t> order(times.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](size_t a, size_t b) { return times[a] > times[b]; });
        std::fprintf(stderr, "%s: %zu items, %.2f ms a frame in them; the costliest:\n", name,
                     times.size(), total / kFrames);
        for (size_t k = 0; k < std::min<size_t>(order.size(), 15); ++k) {
            const size_t i = order[k];
            const DrawItem& item = list.Items()[i];
            std::string what;
            float w = 0, h = 0;
            bool turned = false;
            float alpha = 1;
            if (item.kind == DrawItem::Kind::Text) {
                const DrawText& text = list.Text(item.index);
                what = "text \"" + text.text.substr(0, 24) + "\"";
                w = text.box.w, h = text.box.h;
                alpha = text.color.a;
            } else {
                const DrawQuad& q = list.Quad(item.index);
                what = q.sprite ? q.sprite->path : std::string("solid");
                w = Distance(q.corners[0], q.corners[1]), h = Distance(q.corners[0], q.corners[3]);
                turned = std::fabs(q.corners[1].y - q.corners[0].y) > 0.01f;
                alpha = q.tint.a;
            }
            std::fprintf(stderr, "  #%-4zu %6.2f ms %5.1f%%  %-44s %5.0fx%-5.0f%s alpha %.2f\n", i,
                         times[i] / kFrames, total > 0 ? 100 * times[i] / total : 0.0, what.c_str(),
                         w, h, turned ? " turned" : "", alpha);
        }
    }
};

void BM_Draw(benchmark::State& state, const char* name, Cue cue) {
    Moment moment(name, cue);
    if (!moment.error.empty()) {
        state.SkipWithError(moment.error.c_str());
        return;
    }
    for (auto _ : state) moment.Draw();
    // The benchmark runs each moment a few times while it finds how many frames to time.
    static std::set<std::string> broken;
    if (std::getenv("CARSPA_DRAW_BREAKDOWN") && broken.insert(name).second)
        moment.PrintBreakdown(name);
    state.counters["quads"] = static_cast<double>(moment.list.Items().size());
    state.counters["texture_MB"] =
        static_cast<double>(moment.renderer.Textures().TextureBytes()) / (1024.0 * 1024.0);
}

// The reward panels after a level, the same for every car.
bool CompletePanelOpen() {
    return GameManager::Instance && Shown(GameManager::Instance->Complete_Panel);
}
bool NewToolPanelOpen() {
    return GameManager::Instance && Shown(GameManager::Instance->ClaimTool_Panel);
}
bool WheelTurning() {
    if (!GameManager::Instance || !Shown(GameManager::Instance->SpinWheel_Panel)) return false;
    const auto* wheel = GameManager::Instance->SpinWheel_Panel->GetComponent<SpinWheelManager>();
    return wheel && wheel->isRotating;
}
bool DailyRewardOpen() {
    return MenuManager::Instance && Shown(MenuManager::Instance->DailyReward_Panel);
}

// The daily reward's pop-up pulsing as it does when the panel opens and after the claim, over
// and over: every layer of the panel drawn at a size that changes each frame.
void PulseDailyReward(World& world) {
    GameObject* popUp = MenuManager::Instance ? MenuManager::Instance->DailyRewardPopUp : nullptr;
    if (popUp && !world.Tweens().IsTweening(popUp->transform()))
        PanelPulse::Pulse(world.Tweens(), popUp);
}

// The same panel once its pulse has ended, as it stands until the player claims.
void KeepStill(World&) {}

#define DRAW_MOMENT(name, ...) \
    BENCHMARK_CAPTURE(BM_Draw, name, #name, Cue{__VA_ARGS__})->Unit(benchmark::kMillisecond)

// Fixed times in the gameplay scene, kept as they were first measured so that figures stay
// comparable across versions; the levels have grown since, so their names tell what they
// showed then (car3_complete_panel now shows car 3's paint step).
DRAW_MOMENT(car1_polish, 2, 0, nullptr, 47.0);
DRAW_MOMENT(car2_shine, 2, 1, nullptr, 29.0);
DRAW_MOMENT(car3_branches, 2, 2, nullptr, 35.0);
DRAW_MOMENT(car4_wash, 2, 3, nullptr, 14.0);
DRAW_MOMENT(car3_complete_panel, 2, 2, nullptr, 48.0);

// The reward panels at their heaviest (found by drawing every tenth of a second after each
// cue): the complete panel as its coins fly, the new-tool panel's cloud swaying under its
// turning sun rays, the prize wheel spinning in front of its own, and the menu's daily reward
// showing its prize in a burst of rays, standing and pulsing.
DRAW_MOMENT(complete_panel_opening, 2, 2, CompletePanelOpen, 0.6);
DRAW_MOMENT(new_tool_panel, 2, 2, NewToolPanelOpen, 1.2);
DRAW_MOMENT(spin_wheel_turning, 2, 2, WheelTurning, 1.0);
DRAW_MOMENT(daily_reward_prize, 1, 0, DailyRewardOpen, 1.0);
DRAW_MOMENT(daily_reward_open, 1, 0, DailyRewardOpen, 1.0, KeepStill);
DRAW_MOMENT(daily_reward_pulse, 1, 0, DailyRewardOpen, 0.1, PulseDailyReward);

}  // namespace

BENCHMARK_MAIN();
