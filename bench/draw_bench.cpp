// What a drawn frame of the real game costs on the software renderer at 1080x1920, off
// screen: the gameplay scene is played by the autoplayer (fixed 1/60 s frames, so the same
// moment every run) up to the busiest step of each car and to the complete panel, and then
// that frame is drawn over and over (draw list built, drawn, presented). The first draw of
// each moment is left out, so rasterising art does not count; --frame-stats shows that part.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "autoplay/Autoplayer.hpp"
#include "core/Log.hpp"
#include "core/Prefs.hpp"
#include "core/SceneCatalog.hpp"
#include "core/World.hpp"
#include "game/GameTypes.hpp"
#include "persistence/SaveSystem.hpp"
#include "platform/Display.hpp"
#include "platform/SdlContext.hpp"
#include "platform/SdlRenderer.hpp"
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

// One run of the gameplay scene with car `car`, played to `seconds` of game time.
struct Moment {
    SdlContext sdl{true};
    std::unique_ptr<Display> display = Display::CreateHeadless(1080, 1920);
    std::string content = BuiltContent();
    std::filesystem::path data = std::filesystem::temp_directory_path() /
                                 ("carspa_draw_bench_" + std::to_string(::getpid()));
    SdlRenderer renderer{display->Renderer(), content, display->Offscreen()};
    AssetLibrary assets{content};
    MemoryPrefs prefs;
    World world;
    SceneCatalog catalog{world, content, &assets};
    DrawList list;
    SceneRenderer scene;

    Moment(int car, double seconds) {
        std::filesystem::create_directories(data);
        Log::SetMinLevel(LogLevel::Error);
        RegisterGameTypes();
        SaveSystem::SetDataDirectory(data.string());
        prefs.SetInt("SelectedCar", car);
        world.SetPrefs(&prefs);
        world.screenSize = {1080, 1920};
        std::vector<SceneFileError> errors;
        catalog.Read(errors);
        world.SetSceneBuilder(catalog.Builder());
        world.DontDestroyOnLoad(
            world.CreateObject("SaveSystem").AddComponent<SaveSystem>().gameObject());
        world.LoadScene(2);
        world.EndFrame();
        Autoplayer player(world);
        player.quitAfterLeaving = -1;
        const long long frames = std::llround(seconds * 60);
        for (long long i = 0; i < frames; ++i) {
            world.Update(1.0f / 60.0f, player.Next());
            world.EndFrame();
        }
        Draw();  // rasterises what this moment shows
    }
    ~Moment() {
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    void Draw() {
        scene.Build(world, list);
        renderer.Render(list);
        display->Present();
    }
};

void BM_Draw(benchmark::State& state, int car, double seconds) {
    Moment moment(car, seconds);
    for (auto _ : state) moment.Draw();
    state.counters["quads"] = static_cast<double>(moment.list.Items().size());
    state.counters["texture_MB"] =
        static_cast<double>(moment.renderer.Textures().TextureBytes()) / (1024.0 * 1024.0);
}

// The busiest stretch of each level under the autoplayer (by drawn-frame time), and the
// complete panel of the heaviest level.
BENCHMARK_CAPTURE(BM_Draw, car1_polish, 0, 47.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Draw, car2_shine, 1, 29.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Draw, car3_branches, 2, 35.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Draw, car4_wash, 3, 14.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Draw, car3_complete_panel, 2, 48.0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
