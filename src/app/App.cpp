#include "app/App.hpp"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "ads/AdRuntime.hpp"
#include "app/ContentChecks.hpp"
#include "app/FrameStats.hpp"
#include "app/SceneList.hpp"
#include "autoplay/Autoplayer.hpp"
#include "core/AppLifecycle.hpp"
#include "core/ContentValidator.hpp"
#include "core/FrameNotes.hpp"
#include "core/Log.hpp"
#include "core/SceneCatalog.hpp"
#include "core/SceneFileError.hpp"
#include "core/World.hpp"
#include "game/GameTypes.hpp"
#include "persistence/SaveSystem.hpp"
#include "persistence/SqlitePrefs.hpp"
#include "platform/Display.hpp"
#include "platform/EventPump.hpp"
#include "platform/PointerInput.hpp"
#include "platform/SdlAudioBackend.hpp"
#include "platform/SdlContext.hpp"
#include "platform/SdlRenderer.hpp"
#include "platform/SdlSystem.hpp"
#include "render/AssetLibrary.hpp"
#include "render/AudioOutput.hpp"
#include "render/DrawList.hpp"
#include "render/SceneRenderer.hpp"

namespace carspa {

namespace {

constexpr float kFixedDt = 1.0f / 60.0f;
constexpr float kMaxWindowDt = 0.1f;
// A run started here with --autoplay plays that one level (the per-car checks do).
constexpr int kGameplayScene = 2;

void Fail(const std::string& line) {
    std::cerr << "carspa: " << line << "\n";
}

std::string CapturePath(const std::string& dir, int n) {
    char name[32];
    std::snprintf(name, sizeof(name), "capture_%05d.png", n);
    return (std::filesystem::path(dir) / name).string();
}

}  // namespace

std::string App::ContentRoot(const CommandLine& cl) {
    if (cl.content) return *cl.content;
    std::string base;
    if (char* p = SDL_GetBasePath()) {
        base = p;
        SDL_free(p);
    }
    return base + "content";
}

int App::Run(const CommandLine& cl) {
    const std::string content = ContentRoot(cl);
    {
        std::error_code ec;
        if (!std::filesystem::is_directory(content, ec)) {
            Fail("content directory " + content + " does not exist");
            return cl.content ? 2 : 1;
        }
    }
    RegisterGameTypes();
    // Scenes come from content/scenes/build.json when it exists; scenes without a file yet
    // (and every scene while there is no build list) are built in code by the scene list.
    std::error_code ec;
    const bool haveBuildList =
        std::filesystem::exists(content + "/" + SceneCatalog::kBuildList, ec);
    std::vector<std::string> sceneNames;
    if (haveBuildList) {
        std::vector<SceneFileError> errors;
        if (!SceneCatalog::ReadBuildList(content, sceneNames, errors) && !cl.validate) {
            for (const auto& e : errors) Fail(e.ToString());
            return 1;
        }
    }
    // `scenes` is only read through this after it is built, below.
    const SceneList* code = nullptr;
    auto available = [&](int index) {
        if (code && code->Has(index)) return true;
        if (!haveBuildList || index < 0 || index >= static_cast<int>(sceneNames.size()))
            return false;
        std::error_code e;
        return std::filesystem::exists(
            content + "/scenes/" + sceneNames[static_cast<size_t>(index)] + ".json", e);
    };
    const SceneList scenes = SceneList::Game(available);
    code = &scenes;
    if (!cl.validate && !available(cl.scene)) {
        Fail("--scene: no scene with build index " + std::to_string(cl.scene));
        return 2;
    }

    const bool headless = cl.headless || cl.validate;
    SdlContext sdl(headless);
    if (!sdl.Ok()) {
        Fail(sdl.Error());
        return 1;
    }
    if (cl.validate) {
        // Scenes and prefabs through the loader, then what only the platform can check.
        std::vector<std::string> problems = CollectContentProblems(content, RegisterGameTypes);
        for (auto& p : ContentChecks::Collect(content)) problems.push_back(std::move(p));
        for (const auto& p : problems) std::cout << p << "\n";
        std::cout << (problems.empty() ? "content OK: "
                                       : std::to_string(problems.size()) + " problem(s) in ")
                  << content << "\n";
        return problems.empty() ? 0 : 1;
    }

    std::string error;
    const auto dataDir = SdlSystem::ResolveDataDir(cl.dataDir, error);
    if (!dataDir) {
        Fail(error);
        return cl.dataDir ? 2 : 1;
    }
    if (cl.captureEvery) {
        std::error_code ec;
        std::filesystem::create_directories(cl.captureDir, ec);
        if (!std::filesystem::is_directory(cl.captureDir, ec)) {
            Fail("--capture-every: cannot create directory " + cl.captureDir);
            return 2;
        }
    }

    const std::pair<int, int> size =
        cl.size ? *cl.size : (headless ? std::pair{1080, 1920} : std::pair{540, 960});
    std::unique_ptr<Display> display =
        headless ? Display::CreateHeadless(size.first, size.second)
                 : Display::CreateWindow("Car Spa", size.first, size.second);
    if (!display) {
        Fail(std::string("cannot open the display: ") + SDL_GetError());
        return 1;
    }
    SdlRenderer renderer(display->Renderer(), content);
    SdlAudioBackend audio;
    AudioOutput::SetBackend(&audio);
    // Sources close their channels as the world goes; the device must still be there then.
    struct BackendReset {
        ~BackendReset() { AudioOutput::SetBackend(nullptr); }
    } backendReset;
    SdlSystem system(headless);
    if (cl.memoryMB) system.SetSystemRamOverride(*cl.memoryMB);
    PointerInput pointer;
    AppLifecycle& lifecycle = AppLifecycle::Main();
    EventPump pump(lifecycle, pointer);

    SaveSystem::SetDataDirectory(*dataDir);
    SqlitePrefs prefs(*dataDir);
    for (const auto& [key, value] : cl.prefs) prefs.SetInt(key, value);

    // Sprites and clips outlive the world whose objects point at them, and so do the outside
    // services its ad and analytics objects talk to.
    AssetLibrary assets(content);
    AdNetworkSettings adSettings = cl.ads;
    if (cl.seed) adSettings.seed = *cl.seed;
    AdRuntime adRuntime(adSettings, (std::filesystem::path(*dataDir) / "analytics.jsonl").string());
    World world;
    world.SetPrefs(&prefs);
    world.SetDevice(&system);
    if (cl.seed) world.random().Seed(*cl.seed);
    world.SetSceneCount(haveBuildList ? static_cast<int>(sceneNames.size()) : scenes.Count());
    world.screenSize = display->PixelSize();
    SceneCatalog catalog(world, content, &assets);
    if (haveBuildList) {
        std::vector<SceneFileError> errors;
        catalog.Read(errors);
        catalog.SetCodeScenes([&scenes](World& w, int index) {
            if (!scenes.Has(index)) return false;
            scenes.Build(w, index);
            return true;
        });
        world.SetSceneBuilder(catalog.Builder());
    } else {
        world.SetSceneBuilder([&scenes](World& w, int index) { scenes.Build(w, index); });
    }
    // The save service lives for the whole run, whatever scene the run starts in.
    world.DontDestroyOnLoad(
        world.CreateObject("SaveSystem").AddComponent<SaveSystem>().gameObject());
    adRuntime.Start(world);
    world.LoadScene(cl.scene);
    world.EndFrame();  // builds the first scene before the first frame
    std::unique_ptr<Autoplayer> autoplayer =
        cl.autoplay ? std::make_unique<Autoplayer>(
                          world, AutoplayPlan{cl.autoplayCars,
                                              cl.scene == kGameplayScene && cl.autoplayCars == 0})
                    : nullptr;
    // The pointer for a frame: the built-in player's, or the real mouse and fingers.
    // The real pointer is drained either way, so its queue never backs up under autoplay.
    auto framePointer = [&] {
        const PointerState real = pointer.BeginFrame();
        return autoplayer ? autoplayer->Next() : real;
    };
    Log::Info("carspa: content " + content + ", data " + *dataDir);

    DrawList list;
    SceneRenderer sceneRenderer;
    auto draw = [&] {
        world.screenSize = display->PixelSize();
        sceneRenderer.Build(world, list);
        renderer.Render(list);
    };

    auto poll = [&] {
        pump.Poll(display.get());
        if (pump.TakeLowMemory()) {
            renderer.Textures().Trim();
            renderer.Texts().Trim();
            Log::Info("low memory: dropped the textures the last frame did not use");
        }
    };

    int exitCode = 0;
    bool lastFrameCaptured = false;
    const double limit = cl.seconds ? *cl.seconds : -1;

    // --frame-stats: each frame's wall time in three parts and the heavy work it did.
    std::unique_ptr<FrameStats> stats = cl.frameStats ? std::make_unique<FrameStats>() : nullptr;
    FrameStats::Frame timing;
    auto beginFrame = [&] {
        if (!stats) return;
        FrameNotes::Current() = {};
        timing = {};
        timing.updateMs = FrameNotes::NowMs();
    };
    auto updated = [&] {
        if (!stats) return;
        const double now = FrameNotes::NowMs();
        timing.updateMs = now - timing.updateMs;
        timing.drawMs = now;
    };
    auto drawn = [&](bool didDraw) {
        if (!stats) return;
        const double now = FrameNotes::NowMs();
        timing.drawMs = now - timing.drawMs;
        timing.drawn = didDraw;
        timing.endMs = now;
        if (didDraw) stats->NoteTextureBytes(renderer.Textures().TextureBytes());
    };
    auto endFrame = [&] {
        if (!stats) return;
        timing.endMs = FrameNotes::NowMs() - timing.endMs;
        timing.number = world.time().frameCount;
        timing.gameTime = world.time().time;
        timing.notes = FrameNotes::Current();
        stats->Add(timing);
    };

    if (headless) {
        const float fixedDt = 1.0f / static_cast<float>(cl.fps);
        // Frames are counted, not summed, so --seconds 3 is exactly 180 frames at 60 fps.
        const long long frames = limit >= 0 ? std::llround(limit / fixedDt) : -1;
        const long long captureStep =
            cl.captureEvery ? std::max(1LL, std::llround(*cl.captureEvery / fixedDt)) : 0;
        int captured = 0;
        for (long long frame = 1; frames < 0 || frame <= frames; ++frame) {
            beginFrame();
            poll();
            if (pump.QuitRequested()) break;
            world.Update(fixedDt, framePointer());
            updated();
            const bool last = frame == frames;
            const bool periodic = captureStep > 0 && frame % captureStep == 0;
            const bool drawThis = (last && cl.screenshot) || periodic || stats;
            if (drawThis) {
                draw();
                if (periodic && !display->CaptureTo(CapturePath(cl.captureDir, ++captured)))
                    exitCode = 1;
                if (last && cl.screenshot) {
                    if (!display->CaptureTo(*cl.screenshot)) exitCode = 1;
                    lastFrameCaptured = true;
                }
                display->Present();
            }
            drawn(drawThis);
            world.EndFrame();
            endFrame();
            if (world.QuitRequested() || system.QuitRequested()) break;
        }
    } else {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(display->Renderer(), &info);
        const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        Uint64 previous = SDL_GetPerformanceCounter();
        bool suspended = false;
        int captured = 0;
        double nextCapture = cl.captureEvery ? *cl.captureEvery : -1;
        while (true) {
            beginFrame();
            poll();
            if (pump.QuitRequested()) break;
            if (pump.Suspended()) {
                // Minimised or in the background: no frames, no sound, no busy loop.
                if (!suspended) audio.Suspend();
                suspended = true;
                SDL_WaitEventTimeout(nullptr, 100);
                previous = SDL_GetPerformanceCounter();
                continue;
            }
            if (suspended) {
                audio.Wake();
                suspended = false;
            }
            const Uint64 now = SDL_GetPerformanceCounter();
            const float dt =
                static_cast<float>(std::min(static_cast<double>(now - previous) / frequency,
                                            static_cast<double>(kMaxWindowDt)));
            previous = now;
            world.screenSize = display->PixelSize();  // the window may have been resized
            world.Update(dt, framePointer());
            updated();
            draw();
            const bool last = limit >= 0 && world.time().time >= limit - 1e-9;
            if (last && cl.screenshot) {
                if (!display->CaptureTo(*cl.screenshot)) exitCode = 1;
                lastFrameCaptured = true;
            }
            if (nextCapture > 0 && world.time().time >= nextCapture - 1e-9) {
                if (!display->CaptureTo(CapturePath(cl.captureDir, ++captured))) exitCode = 1;
                // Measured frames are uneven: one capture per frame at most, on the S grid.
                while (nextCapture <= world.time().time + 1e-9) nextCapture += *cl.captureEvery;
            }
            display->Present();
            drawn(true);
            world.EndFrame();
            endFrame();
            if (last || world.QuitRequested() || system.QuitRequested()) break;
            if (!vsync) {
                // No vsync to pace us (software renderer): hold about 60 frames a second.
                const double spent =
                    static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
                if (spent < kFixedDt) SDL_Delay(static_cast<Uint32>((kFixedDt - spent) * 1000));
            }
        }
    }

    if (cl.screenshot && !lastFrameCaptured) {
        // Stopped by a quit rather than the clock: draw the state we stopped in.
        draw();
        if (!display->CaptureTo(*cl.screenshot)) exitCode = 1;
    }
    lifecycle.Notify(AppEvent::Quit);
    if (stats) {
        stats->Print(std::cout);
        std::cout.flush();
    }
    if (catalog.Failed()) exitCode = 1;
    if (cl.screenshot && exitCode == 0) Log::Info("carspa: wrote " + *cl.screenshot);
    return exitCode;
}

}  // namespace carspa
