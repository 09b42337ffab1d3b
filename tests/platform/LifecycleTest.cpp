// AppLifecycle on its own, and the event pump turning SDL window and app events into it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/AppLifecycle.hpp"
#include "platform/EventPump.hpp"
#include "platform/SdlContext.hpp"

namespace carspa {
namespace {

// Checks how pause, resume and quit notices reach subscribers, first by calling AppLifecycle
// directly and then by pushing SDL events through EventPump. The fixture joins the two: events go
// into SDL's queue, Poll takes them out, and the pump notifies the lifecycle, whose subscriber
// records what it hears in seen_. Pointer, back and low-memory input is read from PointerInput or
// the pump instead. Most pushed events have no effect until Poll runs, so each test polls before
// it looks, except for the background and foreground notices.
TEST(AppLifecycle, RepeatsCollapseAndQuitIsFinal) {
    AppLifecycle life;
    std::vector<AppEvent> seen;
    life.Subscribe([&](AppEvent e) { seen.push_back(e); });
    life.Notify(AppEvent::Resume);  // not paused: nothing to resume
    life.Notify(AppEvent::Pause);
    life.Notify(AppEvent::Pause);
    life.Notify(AppEvent::Resume);
    life.Notify(AppEvent::Quit);
    life.Notify(AppEvent::Quit);
    life.Notify(AppEvent::Pause);
    // Seven calls leave three events: the first Resume, the second Pause, the second Quit and the
    // Pause after quitting are all dropped.
    EXPECT_EQ(seen, (std::vector<AppEvent>{AppEvent::Pause, AppEvent::Resume, AppEvent::Quit}));
}

TEST(AppLifecycle, HandlersMayUnsubscribeAndSubscribeWhileNotified) {
    AppLifecycle life;
    std::vector<int> calls;
    // Declared ahead of the first handler, which captures it by reference, and filled in once the
    // second handler is subscribed.
    AppLifecycle::Token second = 0;
    life.Subscribe([&](AppEvent) {
        calls.push_back(1);
        life.Unsubscribe(second);  // removes the next handler before it runs
        life.Subscribe([&](AppEvent) { calls.push_back(3); });  // runs from the next event on
    });
    second = life.Subscribe([&](AppEvent) { calls.push_back(2); });
    life.Notify(AppEvent::Pause);
    EXPECT_EQ(calls, (std::vector<int>{1}));
    calls.clear();
    life.Notify(AppEvent::Resume);
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    // The first handler plus the one it added on each of the two events. Its second Unsubscribe
    // used a token already removed and must not take another handler away.
    EXPECT_EQ(life.SubscriberCount(), 3u);
}

class EventPumpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sdl_ = std::make_unique<SdlContext>(true);
        ASSERT_TRUE(sdl_->Ok()) << sdl_->Error();
        // The pump works on the fixture's own life_ and pointer_, which are declared before it and
        // so outlive it.
        pump_ = std::make_unique<EventPump>(life_, pointer_);
        life_.Subscribe([this](AppEvent e) { seen_.push_back(e); });
    }
    void TearDown() override {
        // The pump goes first, while SDL is still running.
        pump_.reset();
        sdl_.reset();
    }
    // SDL copies the event into its queue, so the local one may end with the call.
    void Window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    }
    void App(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }
    std::unique_ptr<SdlContext> sdl_;
    AppLifecycle life_;
    PointerInput pointer_;
    std::unique_ptr<EventPump> pump_;
    std::vector<AppEvent> seen_;
};

TEST_F(EventPumpTest, FocusMinimiseAndBackgroundPauseOnceAndResumeWhenAllAreBack) {
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_MINIMIZED);
    pump_->Poll(nullptr);
    EXPECT_EQ(seen_, (std::vector<AppEvent>{AppEvent::Pause}));
    EXPECT_TRUE(pump_->Suspended());

    Window(SDL_WINDOWEVENT_RESTORED);  // still without focus: stays paused
    pump_->Poll(nullptr);
    EXPECT_EQ(seen_.size(), 1u);
    // Being minimised counts as suspended, while lost focus only pauses, so the two answers differ
    // here.
    EXPECT_FALSE(pump_->Suspended());
    EXPECT_TRUE(pump_->Paused());

    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    pump_->Poll(nullptr);
    EXPECT_EQ(seen_, (std::vector<AppEvent>{AppEvent::Pause, AppEvent::Resume}));

    // The OS's background notice is handled the moment it is sent on the main thread.
    App(SDL_APP_WILLENTERBACKGROUND);
    // No Poll comes before this check, so the push itself must have delivered the pause.
    EXPECT_EQ(seen_.back(), AppEvent::Pause);
    EXPECT_TRUE(pump_->Suspended());
    App(SDL_APP_DIDENTERFOREGROUND);
    EXPECT_EQ(seen_.back(), AppEvent::Resume);

    App(SDL_QUIT);
    pump_->Poll(nullptr);
    EXPECT_TRUE(pump_->QuitRequested());
    EXPECT_EQ(seen_.back(), AppEvent::Quit);
}

TEST_F(EventPumpTest, LowMemoryIsReportedOnceAndIsNotAPause) {
    App(SDL_APP_LOWMEMORY);
    pump_->Poll(nullptr);
    EXPECT_TRUE(pump_->TakeLowMemory());
    // Taking the notice clears it, so a second call finds nothing.
    EXPECT_FALSE(pump_->TakeLowMemory());
    EXPECT_TRUE(seen_.empty());
}

TEST_F(EventPumpTest, BackButtonAndEscapeAreOneBackPressEachAndKeyRepeatsAreNot) {
    auto key = [](SDL_Keycode sym, Uint8 repeat) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    };
    for (SDL_Keycode sym : {SDLK_AC_BACK, SDLK_ESCAPE}) {
        // The repeat goes first, so a press wrongly counted from it would show before the real one
        // is sent.
        key(sym, 1);
        pump_->Poll(nullptr);
        EXPECT_FALSE(pump_->TakeBack()) << "a held key's repeat " << sym;
        key(sym, 0);
        pump_->Poll(nullptr);
        EXPECT_TRUE(pump_->TakeBack()) << sym;
        EXPECT_FALSE(pump_->TakeBack()) << sym;
    }
    key(SDLK_SPACE, 0);
    pump_->Poll(nullptr);
    EXPECT_FALSE(pump_->TakeBack());
    EXPECT_TRUE(seen_.empty()) << "no pause or resume";
}

TEST_F(EventPumpTest, PointerHeldWhenFocusIsLostIsReleased) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 40;
    down.button.y = 50;
    SDL_PushEvent(&down);
    pump_->Poll(nullptr);
    EXPECT_TRUE(pointer_.BeginFrame().held);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    pump_->Poll(nullptr);
    // No button-up event was pushed: the release comes from the focus loss alone, and a new frame
    // must begin before it shows.
    const PointerState& s = pointer_.BeginFrame();
    EXPECT_TRUE(s.up);
    EXPECT_FALSE(s.held);
}

}  // namespace
}  // namespace carspa
