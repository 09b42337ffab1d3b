/*
 * Takes one command line from start to exit code: RunPhases calls the set-up steps in a fixed
 * order, and the first that returns a code ends the run with it. Later steps read what earlier
 * ones stored: `content_` and `sceneNames_` feed the scene checks and the world, `windowRenderer_`
 * the window, `dataDir_` the preferences and the analytics file. A --validate run leaves once the
 * platform is open, before any data directory, display or world exists. BuildWorld joins the
 * pieces, and Loop drives them and settles the exit code.
 */
#include "app/App.hpp"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "ads/AdRuntime.hpp"
#include "app/ContentChecks.hpp"
#include "app/FrameLoop.hpp"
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
#include "platform/GlProbe.hpp"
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
    // SDL's base path already ends in a separator, so "content" is appended directly, and the
    // string has to be released with SDL_free. When SDL returns null the result is plain
    // "content", relative to the working directory.
    if (char* p = SDL_GetBasePath()) {
        base = p;
        SDL_free(p);
    }
    return base + "content";
}

int App::Run(const CommandLine& cl) {
    App app(cl);
    return app.RunPhases();
}

// Validation counts as headless, so it opens no window. `cl_` is a reference: the command line
// must outlive the App.
App::App(const CommandLine& cl) : cl_(cl), headless_(cl.headless || cl.validate) {}

// Defined here, where the member types are complete; the header only forward-declares them, and
// unique_ptr cannot delete an incomplete type.
App::~App() = default;

int App::RunPhases() {
    if (auto code = FindContent()) return *code;
    if (auto code = ListScenes()) return *code;
    if (auto code = OpenPlatform()) return *code;
    if (cl_.validate) return ValidateContent();
    if (auto code = OpenDataDirectory()) return *code;
    if (auto code = OpenDisplayAndDevices()) return *code;
    OpenPreferences();
    StartServices();
    BuildWorld();
    return Loop();
}

std::optional<int> App::FindContent() {
    content_ = ContentRoot(cl_);
    std::error_code ec;
    // The error_code overload makes a path that cannot be queried read as "not a directory"
    // instead of throwing.
    if (!std::filesystem::is_directory(content_, ec)) {
        Fail("content directory " + content_ + " does not exist");
        // A bad --content is a command line error (2); a missing default directory is a runtime
        // failure (1).
        return cl_.content ? 2 : 1;
    }
    RegisterGameTypes();
    return std::nullopt;
}

std::optional<int> App::ListScenes() {
    std::error_code ec;
    haveBuildList_ = std::filesystem::exists(content_ + "/" + SceneCatalog::kBuildList, ec);
    if (haveBuildList_) {
        std::vector<SceneFileError> errors;
        // --validate goes on, to report these with every other problem.
        if (!SceneCatalog::ReadBuildList(content_, sceneNames_, errors) && !cl_.validate) {
            for (const auto& e : errors) Fail(e.ToString());
            return 1;
        }
    }
    // The predicate may run while the list is still being made. `scenesBuilt_` is false until the
    // assignment is done, so SceneAvailable answers from the scene files alone and does not touch
    // the unfinished `scenes_`.
    scenes_ = SceneList::Game([this](int index) { return SceneAvailable(index); });
    scenesBuilt_ = true;
    if (!cl_.validate && !SceneAvailable(cl_.scene)) {
        Fail("--scene: no scene with build index " + std::to_string(cl_.scene));
        return 2;
    }
    return std::nullopt;
}

// A listed name is not enough: its JSON file must exist, or the scene must be built in code. With
// four names listed, index 3 is the last that can come from a file.
bool App::SceneAvailable(int index) const {
    // The code scenes are only asked once the list is built.
    if (scenesBuilt_ && scenes_.Has(index)) return true;
    if (!haveBuildList_ || index < 0 || index >= static_cast<int>(sceneNames_.size())) return false;
    std::error_code ec;
    return std::filesystem::exists(
        content_ + "/scenes/" + sceneNames_[static_cast<size_t>(index)] + ".json", ec);
}

std::optional<int> App::OpenPlatform() {
    // Which renderer suits a window is asked of a child process before SDL's video starts,
    // and answered while it starts.
    const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    GlProbe probe;
    // The probe matters only when the choice is open: a headless run, a named --renderer or a
    // non-empty SDL hint skips it.
    if (!headless_ && cl_.renderer == "auto" && !(hint && *hint)) probe = GlProbe::Start();
    sdl_ = std::make_unique<SdlContext>(headless_);
    if (!sdl_->Ok()) {
        Fail(sdl_->Error());
        return 1;
    }
    if (!headless_) {
        const std::optional<std::string> device = probe.Answer();
        windowRenderer_ = Display::WindowRenderer(cl_.renderer, hint, device);
        if (device)
            Log::Info(
                "display: OpenGL here draws with " + *device +
                (windowRenderer_ == "software" ? ", on the CPU: using the software renderer" : ""));
    }
    // Pixel surfaces (paint masks, free-draw canvases) take their art's pixels through this.
    artRasterizer_ = std::make_unique<SdlArtRasterizer>(content_);
    ArtPixels::SetRasterizer(artRasterizer_.get());
    // `undo` is a plain function pointer, so the lambda can capture nothing. The member is
    // declared after `artRasterizer_` and is therefore destroyed first, clearing the global
    // pointer before the rasterizer is freed.
    rasterizerReset_.undo = [] { ArtPixels::SetRasterizer(nullptr); };
    return std::nullopt;
}

int App::ValidateContent() {
    // Scenes and prefabs through the loader, then what only the platform can check.
    ContentValidatorAssets files(content_);
    std::vector<std::string> problems = CollectContentProblems(content_, RegisterGameTypes, files);
    // Both sets of problems are joined before printing, so one run reports them all. They go to
    // stdout, while Fail writes to stderr.
    for (auto& p : ContentChecks::Collect(content_)) problems.push_back(std::move(p));
    for (const auto& p : problems) std::cout << p << "\n";
    std::cout << (problems.empty() ? "content OK: "
                                   : std::to_string(problems.size()) + " problem(s) in ")
              << content_ << "\n";
    return problems.empty() ? 0 : 1;
}

std::optional<int> App::OpenDataDirectory() {
    std::string error;
    const auto dataDir = SdlSystem::ResolveDataDir(cl_.dataDir, error);
    if (!dataDir) {
        Fail(error);
        return cl_.dataDir ? 2 : 1;
    }
    dataDir_ = *dataDir;
    if (cl_.captureEvery) {
        std::error_code ec;
        std::filesystem::create_directories(cl_.captureDir, ec);
        // Tests the directory itself, because create_directories also returns false when the
        // directory already exists.
        if (!std::filesystem::is_directory(cl_.captureDir, ec)) {
            Fail("--capture-every: cannot create directory " + cl_.captureDir);
            return 2;
        }
    }
    return std::nullopt;
}

std::optional<int> App::OpenDisplayAndDevices() {
    // --size wins; otherwise headless runs get 1080x1920 and windows half that, 540x960, the same
    // 9:16 shape.
    const std::pair<int, int> size =
        cl_.size ? *cl_.size : (headless_ ? std::pair{1080, 1920} : std::pair{540, 960});
    // Checked before the window opens, so a mistyped name ends with code 2 and a list of valid
    // names, not as a display failure with code 1.
    if (!headless_ && cl_.renderer != "auto") {
        const std::vector<std::string> names = Display::RendererNames();
        if (std::find(names.begin(), names.end(), cl_.renderer) == names.end()) {
            std::string known = "auto";
            for (const std::string& n : names) known += ", " + n;
            Fail("--renderer: no renderer \"" + cl_.renderer + "\" here (there are " + known + ")");
            return 2;
        }
    }
    display_ = headless_
                   ? Display::CreateHeadless(size.first, size.second)
                   : Display::CreateWindow("Car Spa", size.first, size.second, windowRenderer_);
    if (!display_) {
        Fail(std::string("cannot open the display: ") + SDL_GetError());
        return 1;
    }
    renderer_ =
        std::make_unique<SdlRenderer>(display_->Renderer(), content_, display_->Offscreen());
    // A window rasterises big art in the background so no frame waits for it; headless runs
    // rasterise in place, so their captures are the same every run.
    renderer_->Textures().SetAsync(!headless_);
    audio_ = std::make_unique<SdlAudioBackend>();
    AudioOutput::SetBackend(audio_.get());
    backendReset_.undo = [] { AudioOutput::SetBackend(nullptr); };
    system_ = std::make_unique<SdlSystem>(headless_);
    if (cl_.memoryMB) system_->SetSystemRamOverride(*cl_.memoryMB);
    pointer_ = std::make_unique<PointerInput>();
    pump_ = std::make_unique<EventPump>(AppLifecycle::Main(), *pointer_);
    return std::nullopt;
}

void App::OpenPreferences() {
    // Must come before BuildWorld, which creates the SaveSystem component.
    SaveSystem::SetDataDirectory(dataDir_);
    prefs_ = std::make_unique<SqlitePrefs>(dataDir_);
    // Command line values are written before the world exists, so the first scene already sees
    // them.
    for (const auto& [key, value] : cl_.prefs) prefs_->SetInt(key, value);
}

void App::StartServices() {
    assets_ = std::make_unique<AssetLibrary>(content_);
    // Sounds are synthesised on a worker from the start (the splash shows meanwhile), not on
    // the frame that loads the scene needing them.
    assets_->Clips().Prewarm();
    AdNetworkSettings adSettings = cl_.ads;
    // --seed replaces the ad settings' own seed; BuildWorld gives the same number to the world's
    // random generator.
    if (cl_.seed) adSettings.seed = *cl_.seed;
    adRuntime_ = std::make_unique<AdRuntime>(
        adSettings, (std::filesystem::path(dataDir_) / "analytics.jsonl").string());
}

void App::BuildWorld() {
    world_ = std::make_unique<World>();
    World& world = *world_;
    world.SetPrefs(prefs_.get());
    world.SetDevice(system_.get());
    if (cl_.seed) world.random().Seed(*cl_.seed);
    if (cl_.now) world.clock().StartAt(*cl_.now);
    world.SetSceneCount(haveBuildList_ ? static_cast<int>(sceneNames_.size()) : scenes_.Count());
    world.screenSize = display_->PixelSize();
    catalog_ = std::make_unique<SceneCatalog>(world, content_, assets_.get());
    // The levels' prefabs are big: read while the splash shows, not in the menu's scene change.
    catalog_->ReadAhead();
    if (haveBuildList_) {
        std::vector<SceneFileError> errors;
        catalog_->Read(errors);
        // Returning false tells the catalogue that no code scene has this index, so Build is only
        // called for indices the list holds.
        catalog_->SetCodeScenes([this](World& w, int index) {
            if (!scenes_.Has(index)) return false;
            scenes_.Build(w, index);
            return true;
        });
        world.SetSceneBuilder(catalog_->Builder());
    } else {
        world.SetSceneBuilder([this](World& w, int index) { scenes_.Build(w, index); });
    }
    // The save service lives for the whole run, whatever scene the run starts in.
    world.DontDestroyOnLoad(
        world.CreateObject("SaveSystem").AddComponent<SaveSystem>().gameObject());
    // Started before LoadScene, so the ad runtime is attached to the world when the first scene is
    // built.
    adRuntime_->Start(world);
    world.LoadScene(cl_.scene);
    world.EndFrame();  // builds the first scene before the first frame
    // The plan's second value is true only for scene 2 with a car count of 0: `--scene 2` with
    // three cars gives false.
    if (cl_.autoplay)
        autoplayer_ = std::make_unique<Autoplayer>(
            world,
            AutoplayPlan{cl_.autoplayCars, cl_.scene == kGameplayScene && cl_.autoplayCars == 0});
    Log::Info("carspa: content " + content_ + ", data " + dataDir_);
}

int App::Loop() {
    FrameLoop loop(cl_, {*world_, *display_, *renderer_, *audio_, *system_, *pump_, *pointer_,
                         autoplayer_.get(), &assets_->Clips(), catalog_.get()});
    int exitCode = loop.Run() ? 0 : 1;
    // Sent whether or not the loop succeeded, while the world and its services still exist; they
    // are only torn down after Loop returns.
    AppLifecycle::Main().Notify(AppEvent::Quit);
    loop.PrintStats();
    // A catalogue failure turns a successful loop into exit code 1, which also suppresses the
    // screenshot message below.
    if (catalog_->Failed()) exitCode = 1;
    if (cl_.screenshot && exitCode == 0) Log::Info("carspa: wrote " + *cl_.screenshot);
    return exitCode;
}

}  // namespace carspa
