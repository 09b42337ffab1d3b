#include "app/FrameLoop.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/SceneHandover.hpp"
#include "autoplay/Autoplayer.hpp"
#include "core/FrameNotes.hpp"
#include "core/Log.hpp"
#include "core/compat/Threads.hpp"
#include "platform/Display.hpp"
#include "platform/EventPump.hpp"
#include "platform/FramePacer.hpp"
#include "platform/PointerInput.hpp"
#include "platform/SdlAudioBackend.hpp"
#include "platform/SdlRenderer.hpp"
#include "platform/SdlSystem.hpp"
#include "platform/TextCache.hpp"
#include "platform/TextureCache.hpp"
#include "render/ArtPixels.hpp"
#include "render/synth/ClipLibrary.hpp"

namespace carspa {

namespace {

constexpr float kMaxWindowDt = 0.1f;
// The longest a window keeps its loading screen up for a new scene's art; what is not ready by
// then draws from stand-ins until it is.
constexpr double kMaxHoldMs = 1500;
// Game times within this of a mark count as reaching it (frame times do not sum exactly).
constexpr double kTimeSlack = 1e-9;
// How often (drawn frames) the art of what is built but not shown is made ready ahead: from a
// new scene's first frame on, often enough that it never idles out of the texture cache, and
// that what a level builds or closes later counts.
constexpr int kAheadEvery = 15;
// Drawn frames of a scene before the scene its loading screen expects is got ready.
constexpr int kSettleBeforeNextScene = 30;

std::string CapturePath(const std::string& dir, int n) {
    char name[32];
    std::snprintf(name, sizeof(name), "capture_%05d.png", n);
    return (std::filesystem::path(dir) / name).string();
}

}  // namespace

FrameLoop::FrameLoop(const CommandLine& cl, Parts parts)
    : cl_(cl), parts_(parts), stats_(cl.frameStats ? std::make_unique<FrameStats>() : nullptr) {
    // Headless, every load happens at the end of the frame that asked for it, so every run
    // plays the same frames; without threads nothing is made in the background to wait for.
    if (!cl_.headless && kHaveThreads && parts_.scenes) {
        handover_ = std::make_unique<SceneHandover>(parts_.world, *parts_.scenes, parts_.renderer);
        parts_.world.SetSceneGate([this](int index, bool asked) {
            if (!asked) {
                // A scene's own first frames are its busiest: the next one waits for them.
                if (drawnInScene_ >= kSettleBeforeNextScene)
                    handover_->Ahead(index, FrameNotes::NowMs());
                return false;
            }
            if (!handover_->Ready(index, FrameNotes::NowMs())) return false;
            FrameNotes& notes = FrameNotes::Current();
            notes.readiedFrames += handover_->ReadiedFrames();
            notes.readiedMs += handover_->ReadiedMs();
            return true;
        });
    }
}

FrameLoop::~FrameLoop() {
    parts_.world.SetSceneGate(nullptr);
}

bool FrameLoop::Run() {
    if (cl_.headless)
        RunHeadless();
    else
        RunWindow();
    if (cl_.screenshot && !lastFrameCaptured_) {
        // Stopped by a quit rather than the clock: draw the state we stopped in.
        Draw();
        CaptureTo(*cl_.screenshot);
    }
    return ok_;
}

void FrameLoop::PrintStats() const {
    if (!stats_) return;
    stats_->Print(std::cout);
    std::cout.flush();
}

void FrameLoop::RunHeadless() {
    const float fixedDt = 1.0f / static_cast<float>(cl_.fps);
    const long long frames = cl_.seconds ? std::llround(*cl_.seconds / fixedDt) : -1;
    const long long captureStep =
        cl_.captureEvery ? std::max(1LL, std::llround(*cl_.captureEvery / fixedDt)) : 0;
    for (long long frame = 1; frames < 0 || frame <= frames; ++frame) {
        BeginFrame();
        if (!Poll()) break;
        Update(fixedDt);
        const bool last = frame == frames;
        const bool periodic = captureStep > 0 && frame % captureStep == 0;
        const bool draw = (last && cl_.screenshot) || periodic || stats_ ||
                          parts_.world.HasScreenCaptureRequest();
        if (draw) {
            Draw();
            Capture(periodic, last);
            Present();
        }
        EndFrame(draw);
        if (WorldWantsToStop()) break;
    }
}

void FrameLoop::RunWindow() {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(parts_.display.Renderer(), &info);
    const bool vsync = PresentWaitsForDisplay(info.flags);
    SDL_DisplayMode mode{};
    const int displayIndex = SDL_GetWindowDisplayIndex(parts_.display.Window());
    const bool knownRate = displayIndex >= 0 && SDL_GetCurrentDisplayMode(displayIndex, &mode) == 0;
    FramePacer pacer(knownRate ? mode.refresh_rate : 0);
    if (!vsync)
        Log::Info("frame loop: " + std::string(info.name) + " renderer, paced at " +
                  std::to_string(std::lround(1.0 / pacer.Period())) + " Hz");
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double limit = cl_.seconds ? *cl_.seconds : -1;
    // The window's first present sets up its image on the display (tens of milliseconds under
    // X11): done once here on a cleared frame, as the window opens, not in the first scene's.
    SDL_SetRenderDrawColor(parts_.display.Renderer(), 0, 0, 0, 255);
    SDL_RenderClear(parts_.display.Renderer());
    parts_.display.Present();
    Uint64 previous = SDL_GetPerformanceCounter();
    bool suspended = false;
    double nextCapture = cl_.captureEvery ? *cl_.captureEvery : -1;
    while (true) {
        BeginFrame();
        if (!Poll()) break;
        if (parts_.pump.Suspended()) {
            // Minimised or in the background: no frames, no sound, no busy loop.
            if (!suspended) parts_.audio.Suspend();
            suspended = true;
            SDL_WaitEventTimeout(nullptr, 100);
            previous = SDL_GetPerformanceCounter();
            pacer.Restart();
            continue;
        }
        if (suspended) {
            parts_.audio.Wake();
            suspended = false;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const float dt = static_cast<float>(std::min(
            static_cast<double>(now - previous) / frequency, static_cast<double>(kMaxWindowDt)));
        previous = now;
        parts_.world.screenSize = parts_.display.PixelSize();  // the window may have been resized
        Update(dt);
        Draw();
        // A hold for a new scene's art is loading time, not game time.
        previous += static_cast<Uint64>(heldMs_ / 1000.0 * frequency);
        const double time = parts_.world.time().time;
        const bool last = limit >= 0 && time >= limit - kTimeSlack;
        const bool periodic = nextCapture > 0 && time >= nextCapture - kTimeSlack;
        // Measured frames are uneven: one capture per frame at most, on the S grid.
        if (periodic)
            while (nextCapture <= time + kTimeSlack) nextCapture += *cl_.captureEvery;
        Capture(periodic, last);
        Present();
        EndFrame(true);
        if (last || WorldWantsToStop()) break;
        if (!vsync) {
            // Nothing waits for the display (the software renderer): hold to its rate ourselves.
            const double wait = pacer.WaitAfterPresent(
                static_cast<double>(SDL_GetPerformanceCounter()) / frequency);
            if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
    }
}

void FrameLoop::BeginFrame() {
    if (!stats_) return;
    FrameNotes::Current() = {};
    timing_ = {};
    timing_.updateMs = FrameNotes::NowMs();
}

bool FrameLoop::Poll() {
    parts_.pump.Poll(&parts_.display);
    if (parts_.pump.TakeBack()) parts_.world.PressBack();
    if (parts_.pump.TakeLowMemory()) {
        parts_.renderer.Textures().Trim();
        parts_.renderer.Texts().Trim();
        Log::Info("low memory: dropped the textures the last frame did not use");
    }
    return !parts_.pump.QuitRequested();
}

void FrameLoop::Update(float dt) {
    // The real pointer is drained either way, so its queue never backs up under autoplay.
    const PointerState real = parts_.pointer.BeginFrame();
    parts_.world.Update(dt, parts_.autoplayer ? parts_.autoplayer->Next() : real);
    if (parts_.clips) parts_.clips->Poll();
    if (!stats_) return;
    const double now = FrameNotes::NowMs();
    timing_.updateMs = now - timing_.updateMs;
    timing_.drawMs = now;
}

void FrameLoop::Draw() {
    parts_.world.screenSize = parts_.display.PixelSize();
    sceneRenderer_.Build(parts_.world, list_);
    heldMs_ = 0;
    if (freshScene_) {
        freshScene_ = false;
        heldMs_ = HoldForRasters();
        drawnInScene_ = 0;
    }
    parts_.renderer.Render(list_);
    ++drawnInScene_;
    PrepareAhead();
}

// Closed panels (level complete, rewards) and views a level changes to would otherwise
// rasterise their pieces in the frame they show; their art is made ready on the background
// rasterisers instead, at the size it would draw now, while the texture budget has room.
void FrameLoop::PrepareAhead() {
    if (framesToAhead_-- > 0) return;
    framesToAhead_ = kAheadEvery - 1;
    sceneRenderer_.BuildDormant(parts_.world, dormant_);
    // The files it reads for the first time are a few a frame: the rest waits for the next.
    if (!parts_.renderer.PrepareAhead(dormant_)) framesToAhead_ = 0;
}

// The first drawn frame of a new scene: its art is rasterised side by side in the background
// while the screen keeps showing the last frame presented (the splash or the loading canvas
// that asked for the scene), so the first frame the player sees of it is drawn on time and
// sharp. Game time stands still meanwhile; events keep being read.
double FrameLoop::HoldForRasters() {
    TextureCache& textures = parts_.renderer.Textures();
    textures.BeginScene();
    // With what the scene's scripts switch on a moment in (its level).
    sceneRenderer_.BuildSoon(parts_.world, dormant_);
    // Both asked for, whatever the first answers.
    const bool shownReady = parts_.renderer.Prepare(list_);
    const bool ready = parts_.renderer.Prepare(dormant_) && shownReady;
    double heldMs = 0;
    if (!ready) {
        const double begin = FrameNotes::NowMs();
        if (cl_.headless) {
            textures.WaitForRasters();
        } else {
            // The window keeps answering its events meanwhile; a player who closes it is not
            // kept waiting for art that will never be shown. What it waits for is what this
            // frame shows, not art made ahead on its way behind it.
            while (FrameNotes::NowMs() - begin < kMaxHoldMs) {
                textures.CollectRasters();
                const bool shownIn = parts_.renderer.Prepare(list_);
                if (parts_.renderer.Prepare(dormant_) && shownIn) break;
                SDL_PumpEvents();
                if (SDL_HasEvent(SDL_QUIT)) break;
                SDL_Delay(1);
            }
        }
        heldMs = FrameNotes::NowMs() - begin;
    }
    // What it keeps closed, some of it made ahead while the scene before played (a handover),
    // is looked up before the old scene's rasters are let go, so that stays (and the rest is
    // queued behind, not waited for). Its text waits for the next frame: this one has the
    // scene's first draw to do.
    sceneRenderer_.BuildDormant(parts_.world, dormant_);
    parts_.renderer.PrepareAhead(dormant_, true);
    framesToAhead_ = 1;
    textures.LeaveOldScene();
    return heldMs;
}

void FrameLoop::Present() {
    const double begin = stats_ ? FrameNotes::NowMs() : 0;
    parts_.display.Present();
    if (stats_) timing_.presentMs += FrameNotes::NowMs() - begin;
}

void FrameLoop::Capture(bool periodic, bool last) {
    // The game's own photographs: a failure is the game's to live with, not the run's.
    for (const std::string& path : parts_.world.TakeScreenCaptures())
        if (!parts_.display.CaptureTo(path)) Log::Error("screenshot: could not write " + path);
    if (periodic) CaptureTo(CapturePath(cl_.captureDir, ++captured_));
    if (last && cl_.screenshot) {
        CaptureTo(*cl_.screenshot);
        lastFrameCaptured_ = true;
    }
}

void FrameLoop::CaptureTo(const std::string& path) {
    if (!parts_.display.CaptureTo(path)) ok_ = false;
}

void FrameLoop::EndFrame(bool drawn) {
    if (stats_) {
        const double now = FrameNotes::NowMs();
        // What the present and a loading hold took is counted on its own.
        timing_.heldMs = drawn ? heldMs_ : 0;
        timing_.drawMs = now - timing_.drawMs - timing_.presentMs - timing_.heldMs;
        timing_.drawn = drawn;
        timing_.endMs = now;
        const TextureCache& textures = parts_.renderer.Textures();
        if (drawn) stats_->NoteTextureBytes(textures.TextureBytes());
        stats_->NoteRasters(textures.PeakShownBytes(), textures.Rasterisations(),
                            textures.Remakes());
        stats_->NoteKept(parts_.renderer.Kept().PutBack(), parts_.renderer.Kept().Copies());
    }
    const uint64_t loads = parts_.world.ScenesLoaded();
    // What the scene on its way out had made ahead and never took goes with it (the next
    // scene asks for its own as it goes in, within this EndFrame or a later one).
    if (parts_.world.SceneLoadPending()) ArtPixels::DropUntaken();
    parts_.world.EndFrame();
    if (parts_.world.ScenesLoaded() != loads) freshScene_ = true;
    if (!stats_) return;
    timing_.endMs = FrameNotes::NowMs() - timing_.endMs;
    timing_.number = parts_.world.time().frameCount;
    timing_.gameTime = parts_.world.time().time;
    timing_.scene = parts_.world.ActiveSceneIndex();
    timing_.notes = FrameNotes::Current();
    stats_->Add(timing_);
    WatchMemory();
}

void FrameLoop::WatchMemory() {
    // One cheap call a frame; the rest only when the peak has grown.
    const size_t peak = ProcessMemory::PeakResident();
    if (peak <= memoryPeak_) return;
    memoryPeak_ = peak;
    FrameStats::MemoryPeak m;
    m.frame = timing_.number;
    m.gameTime = timing_.gameTime;
    m.process = ProcessMemory::Read();
    const TextureCache& textures = parts_.renderer.Textures();
    m.textures = textures.TextureBytes();
    m.rastersWaiting = textures.WaitingBytes();
    m.svgSources = textures.SourceBytes();
    m.textRuns = parts_.renderer.Texts().Bytes();
    m.keptFrame = parts_.renderer.Kept().Bytes();
    if (parts_.clips) m.sound = parts_.clips->SampleBytes();
    stats_->NoteMemoryPeak(m);
}

bool FrameLoop::WorldWantsToStop() const {
    return parts_.world.QuitRequested() || parts_.system.QuitRequested();
}

}  // namespace carspa
