/*
 * Sorts SDL events into app state and pointer input. HandleLifecycle sees an event by one of two
 * ways: at once from Filter, when SDL raises it on the thread that built the pump, or later from
 * Poll, which drains the queue. Both change the same flags, and Update turns their sum into Pause
 * or Resume.
 */
#include "platform/EventPump.hpp"

#include <cassert>

#include "platform/Display.hpp"

namespace carspa {

namespace {
EventPump* g_active = nullptr;
}

// Construct it on the thread that runs the game logic: Filter compares later callers with the
// thread id taken here.
EventPump::EventPump(AppLifecycle& lifecycle, PointerInput& pointer)
    : lifecycle_(lifecycle), pointer_(pointer), mainThread_(SDL_ThreadID()) {
    assert(!g_active && "only one EventPump may exist at a time");
    g_active = this;
    SDL_SetEventFilter(&EventPump::Filter, this);
}

EventPump::~EventPump() {
    // SDL holds a raw pointer to this pump, so the filter has to go before the object does.
    SDL_SetEventFilter(nullptr, nullptr);
    g_active = nullptr;
}

int SDLCALL EventPump::Filter(void* self, SDL_Event* event) {
    auto* pump = static_cast<EventPump*>(self);
    switch (event->type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
        case SDL_APP_TERMINATING:
            // iOS needs these handled before the call returns; game logic is main-thread only,
            // so events raised on another thread (Android's) go through the queue instead.
            if (SDL_ThreadID() == pump->mainThread_) {
                pump->HandleLifecycle(*event);
                // 0 drops the event from the queue, so Poll does not handle it a second time; 1
                // leaves it there.
                return 0;
            }
            return 1;
        default:
            return 1;
    }
}

bool EventPump::HandleLifecycle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            quit_ = true;
            lifecycle_.Notify(AppEvent::Quit);
            // Returning here skips Update, so quitting sends neither Pause nor Resume.
            return true;
        case SDL_APP_LOWMEMORY:
            lowMemory_ = true;
            return true;
        case SDL_APP_WILLENTERBACKGROUND:
            background_ = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            background_ = false;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focusLost_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focusLost_ = false;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimised_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimised_ = false;
                    break;
                default:
                    return false;
            }
            break;
        default:
            return false;
    }
    // Runs even when the flags end up as they were. A window that is minimised and has lost focus
    // sends Pause again when restored, as focusLost_ still holds; Resume comes with the focus.
    Update();
    return true;
}

void EventPump::Update() {
    if (Paused()) {
        // A finger or button held while the app goes away will never be seen released.
        pointer_.PushUp(pointer_.State().position);  // ignored when nothing is held
        lifecycle_.Notify(AppEvent::Pause);
    } else {
        lifecycle_.Notify(AppEvent::Resume);
    }
}

void EventPump::Poll(const Display* display) {
    const Vec2 scale = display ? display->PointScale() : Vec2{1, 1};
    const Vec2 size = display ? display->PixelSize() : Vec2{1, 1};
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (HandleLifecycle(event)) continue;
        // Repeats are left out, so a held key counts as one press.
        if (event.type == SDL_KEYDOWN && !event.key.repeat &&
            (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)) {
            back_ = true;
            continue;
        }
        pointer_.HandleEvent(event, scale, size);
    }
}

}  // namespace carspa
