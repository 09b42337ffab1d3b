#include "app/App.hpp"

#include <SDL.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "ads/AdRuntime.hpp"
#include "app/ContentChecks.hpp"
#include "app/FrameLoop.hpp"
#include "app/SceneList.hpp"
#include "autoplay/Autoplayer.hpp"
#include "core/AppLifecycle.hpp"
#include "core/ContentValidator.hpp"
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
#include "platform/SdlArtRasterizer.hpp"
#include "platform/SdlAudioBackend.hpp"
#include "platform/SdlContext.hpp"
#include "platform/SdlRenderer.hpp"
#include "platform/SdlSystem.hpp"
#include "render/ArtPixels.hpp"
#include "render/AssetLibrary.hpp"
#include "render/AudioOutput.hpp"
#include "render/ContentValidatorAssets.hpp"

namespace carspa {

namespace {

// A run started here with --autoplay plays that one level (the per-car checks do).
constexpr int kGameplayScene = 2;

void Fail(const std::string& line) {
    std::cerr << "carspa: " << line << "\n";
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
    // Pixel surfaces (paint masks, free-draw canvases) take their art's pixels through this.
    SdlArtRasterizer artRasterizer(content);
    ArtPixels::SetRasterizer(&artRasterizer);
    struct RasterizerReset {
        ~RasterizerReset() { ArtPixels::SetRasterizer(nullptr); }
    } rasterizerReset;
    if (cl.validate) {
        // Scenes and prefabs through the loader, then what only the platform can check.
        ContentValidatorAssets files(content);
        std::vector<std::string> problems =
            CollectContentProblems(content, RegisterGameTypes, files);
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
    SdlRenderer renderer(display->Renderer(), content, display->Offscreen());
    // A window rasterises big art in the background so no frame waits for it; headless runs
    // rasterise in place, so their captures are the same every run.
    renderer.Textures().SetAsync(!headless);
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
    // Sounds are synthesised on a worker from the start (the splash shows meanwhile), not on
    // the frame that loads the scene needing them.
    assets.Clips().Prewarm();
    AdNetworkSettings adSettings = cl.ads;
    if (cl.seed) adSettings.seed = *cl.seed;
    AdRuntime adRuntime(adSettings, (std::filesystem::path(*dataDir) / "analytics.jsonl").string());
    World world;
    world.SetPrefs(&prefs);
    world.SetDevice(&system);
    if (cl.seed) world.random().Seed(*cl.seed);
    if (cl.now) world.clock().StartAt(*cl.now);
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
    Log::Info("carspa: content " + content + ", data " + *dataDir);

    FrameLoop loop(cl, {world, *display, renderer, audio, system, pump, pointer, autoplayer.get()});
    int exitCode = loop.Run() ? 0 : 1;
    lifecycle.Notify(AppEvent::Quit);
    loop.PrintStats();
    if (catalog.Failed()) exitCode = 1;
    if (cl.screenshot && exitCode == 0) Log::Info("carspa: wrote " + *cl.screenshot);
    return exitCode;
}

}  // namespace carspa
