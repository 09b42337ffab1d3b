#pragma once
// Drains SDL's event queue once per frame: pointer events go to PointerInput, window and app
// events become the game's pause / resume / quit notifications. The app is paused while its
// window has lost focus, is minimised or hidden, or the OS has sent it to the background; it
// resumes when none of these holds any more. While minimised or in the background it is also
// suspended: the frame loop stops stepping and sound stops.
#include <SDL.h>

#include <utility>

#include "core/AppLifecycle.hpp"
#include "platform/PointerInput.hpp"

namespace carspa {

class Display;

class EventPump {
  public:
    /// Installs the SDL event filter that catches app events the moment the OS sends them.
    /// One pump at a time.
    EventPump(AppLifecycle& lifecycle, PointerInput& pointer);
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    /// Handles all queued events. `display` may be null (tests): pointer positions are then
    /// taken as pixels.
    void Poll(const Display* display);

    bool QuitRequested() const { return quit_; }
    /// True once after the OS warned that memory is low (caches should shrink).
    bool TakeLowMemory() { return std::exchange(lowMemory_, false); }
    /// True once after the Back key (Android's back button, Escape on a desktop) went down.
    bool TakeBack() { return std::exchange(back_, false); }
    bool Suspended() const { return minimised_ || background_; }
    bool Paused() const { return focusLost_ || minimised_ || background_; }

  private:
    static int SDLCALL Filter(void* self, SDL_Event* event);
    /// Returns true when the event was a lifecycle event (and is consumed).
    bool HandleLifecycle(const SDL_Event& event);
    void Update();

    AppLifecycle& lifecycle_;
    PointerInput& pointer_;
    SDL_threadID mainThread_;
    bool focusLost_ = false, minimised_ = false, background_ = false;
    bool quit_ = false;
    bool lowMemory_ = false;
    bool back_ = false;
};

}  // namespace carspa
