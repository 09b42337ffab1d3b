#pragma once
// The running game: platform, world and frame loop for one command line.
//
// A run is set up in phases, each of which may end it with an exit code: find the content,
// list the scenes, open the platform (or, for --validate, check the content and stop), open
// the data directory, open the display and the devices, open the preferences, start the
// services (assets, ads, analytics), build the world, then the frame loop (FrameLoop) and the
// shut-down. What a phase opens is a member below, declared in the order the phases open them
// so the tear-down runs in reverse: the world goes before the services and devices it talks to.
//
// Window: measured frame time (clamped to 0.1 s so a stall never jumps the game far ahead),
// paced by vsync, drawing every frame. Headless: fixed 1/60 s frames as fast as the CPU allows,
// drawing only the frames that are captured (--screenshot, --capture-every), so minutes of
// play simulate in seconds.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.hpp"
#include "app/SceneList.hpp"

namespace carspa {

class AdRuntime;
class AssetLibrary;
class Autoplayer;
class Display;
class EventPump;
class PointerInput;
class SceneCatalog;
class SdlArtRasterizer;
class SdlAudioBackend;
class SdlContext;
class SdlRenderer;
class SdlSystem;
class SqlitePrefs;
class World;

class App {
  public:
    /// Exit codes: 0 done, 1 runtime failure (no display, content missing, --validate found
    /// problems), 2 a bad value on the command line.
    static int Run(const CommandLine& cl);

    /// `content` beside the binary, unless --content names one.
    static std::string ContentRoot(const CommandLine& cl);

  private:
    explicit App(const CommandLine& cl);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /// The phases in order, then the loop and the shut-down.
    int RunPhases();

    // Each set-up phase returns an exit code when the run must end there.
    std::optional<int> FindContent();
    std::optional<int> ListScenes();
    std::optional<int> OpenPlatform();
    /// --validate: prints each content problem; the run ends here.
    int ValidateContent();
    std::optional<int> OpenDataDirectory();
    std::optional<int> OpenDisplayAndDevices();
    void OpenPreferences();
    void StartServices();
    void BuildWorld();
    /// The frame loop, then the shut-down; the run's exit code.
    int Loop();

    /// Whether build index `index` exists: a scene built in code, or a scene file of the list.
    bool SceneAvailable(int index) const;

    /// Undoes a process-wide install (the art rasteriser, the audio backend) at its place in
    /// the tear-down.
    struct Uninstall {
        void (*undo)() = nullptr;
        ~Uninstall() {
            if (undo) undo();
        }
    };

    const CommandLine& cl_;
    bool headless_ = false;
    std::string windowRenderer_;  // for Display::CreateWindow: "" is SDL's pick

    // Content and scenes.
    std::string content_;
    /// Scenes come from content/scenes/build.json when it exists; scenes without a file yet
    /// (and every scene while there is no build list) are built in code by `scenes_`.
    bool haveBuildList_ = false;
    std::vector<std::string> sceneNames_;
    SceneList scenes_;
    bool scenesBuilt_ = false;

    // Platform.
    std::unique_ptr<SdlContext> sdl_;
    std::unique_ptr<SdlArtRasterizer> artRasterizer_;
    Uninstall rasterizerReset_;

    // Data directory.
    std::string dataDir_;

    // Display and devices.
    std::unique_ptr<Display> display_;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<SdlAudioBackend> audio_;
    /// Sources close their channels as the world goes; the device must still be there then.
    Uninstall backendReset_;
    std::unique_ptr<SdlSystem> system_;
    std::unique_ptr<PointerInput> pointer_;
    std::unique_ptr<EventPump> pump_;

    // Preferences.
    std::unique_ptr<SqlitePrefs> prefs_;

    // Services: sprites and clips outlive the world whose objects point at them, and so do the
    // outside services its ad and analytics objects talk to.
    std::unique_ptr<AssetLibrary> assets_;
    std::unique_ptr<AdRuntime> adRuntime_;

    // The world.
    std::unique_ptr<World> world_;
    std::unique_ptr<SceneCatalog> catalog_;
    std::unique_ptr<Autoplayer> autoplayer_;
};

}  // namespace carspa
