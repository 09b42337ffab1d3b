#pragma once
// The frame loop of a run, in its phases: events, the frame's pointer, the world's update,
// drawing, captures, present, the end of the frame, and --frame-stats timing around them.
//
// Headless: fixed frames (1/fps s) as fast as the CPU allows, counted so --seconds 3 is exactly
// 180 frames at 60 fps, drawn only when captured (or timed). Window: measured time clamped to
// 0.1 s, every frame drawn, paced by vsync (or by a FramePacer at the display rate where the
// renderer only claims vsync, as the software one does),
// nothing stepped while minimised. Both capture through the same code: a PNG every
// --capture-every seconds of game time and the --screenshot of the last frame.
#include <memory>
#include <string>

#include "app/CommandLine.hpp"
#include "app/FrameStats.hpp"
#include "core/World.hpp"
#include "render/DrawList.hpp"
#include "render/SceneRenderer.hpp"

namespace carspa {

class Autoplayer;
class Display;
class EventPump;
class PointerInput;
class ClipLibrary;
class SceneCatalog;
class SceneHandover;
class SdlAudioBackend;
class SdlRenderer;
class SdlSystem;

class FrameLoop {
  public:
    /// What the loop drives; all outlive it. `autoplayer` null: the real pointer plays.
    struct Parts {
        World& world;
        Display& display;
        SdlRenderer& renderer;
        SdlAudioBackend& audio;
        SdlSystem& system;
        EventPump& pump;
        PointerInput& pointer;
        Autoplayer* autoplayer = nullptr;
        ClipLibrary* clips = nullptr;  ///< polled after each update for streamed music
        /// Builds a window's next scene beside the one in play (null: loads happen in one frame).
        SceneCatalog* scenes = nullptr;
    };
    FrameLoop(const CommandLine& cl, Parts parts);
    ~FrameLoop();

    /// Runs until --seconds, a quit or a quit request; false if a capture could not be written.
    bool Run();
    /// Prints the --frame-stats report (nothing without the flag).
    void PrintStats() const;

  private:
    void RunHeadless();
    void RunWindow();

    // The phases of one frame.
    void BeginFrame();
    /// Events; false when the app is to quit.
    bool Poll();
    void Update(float dt);
    void Draw();
    double HoldForRasters();
    void PrepareAhead();
    void Present();
    /// The captures due this frame (drawn, not yet presented).
    void Capture(bool periodic, bool last);
    void EndFrame(bool drawn);
    bool WorldWantsToStop() const;

    void CaptureTo(const std::string& path);
    /// --frame-stats: notes where the memory is whenever the process reaches a new peak.
    void WatchMemory();

    const CommandLine& cl_;
    Parts parts_;
    // Kept between frames, so a steady frame allocates nothing.
    DrawList list_;
    DrawList dormant_;  // what is built but not shown, for PrepareAhead
    SceneRenderer sceneRenderer_;
    std::unique_ptr<FrameStats> stats_;
    FrameStats::Frame timing_;
    int captured_ = 0;
    bool lastFrameCaptured_ = false;
    bool freshScene_ = true;                   // a scene was loaded since the last drawn frame
    std::unique_ptr<SceneHandover> handover_;  // a window's scene changes
    double heldMs_ = 0;                        // this frame's hold for a new scene's art
    int framesToAhead_ = 0;  // drawn frames until art not shown yet is made ready again
    int drawnInScene_ = 0;   // drawn frames since the scene in play was loaded
    size_t memoryPeak_ = 0;  // the highest resident size seen so far
    bool ok_ = true;
};

}  // namespace carspa
