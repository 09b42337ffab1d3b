#pragma once
// The app's pause / resume / quit notifications. The platform turns focus loss, minimising
// and the OS's "entering background" into Pause, their reverse into Resume, and a close
// request into Quit; game code (the save file, music) subscribes here and never sees the platform
// layer. Plain C++ so tests can drive it by calling Notify().
#include <algorithm>
#include <cassert>
#include <functional>
#include <utility>
#include <vector>

namespace carspa {

enum class AppEvent { Pause, Resume, Quit };

class AppLifecycle {
  public:
    using Handler = std::function<void(AppEvent)>;
    using Token = int;

    /// The process-wide instance the platform feeds. Tests may use their own instances.
    static AppLifecycle& Main() {
        static AppLifecycle instance;
        return instance;
    }

    /// Handlers run in subscription order. The token is > 0; keep it to unsubscribe.
    Token Subscribe(Handler handler) {
        assert(handler && "AppLifecycle::Subscribe needs a callable handler");
        const Token token = ++lastToken_;
        subscribers_.push_back({token, std::move(handler)});
        return token;
    }

    /// Safe to call from inside a handler; unknown or spent tokens are ignored.
    void Unsubscribe(Token token) {
        for (auto& s : subscribers_) {
            if (s.token == token) s.token = 0;
        }
        if (depth_ == 0) Compact();
    }

    /// Delivers an event. Repeats collapse: several platform causes (focus loss, then
    /// minimise) produce one Pause, so the game saves once; Resume only follows a Pause;
    /// Quit is delivered once and nothing after it.
    void Notify(AppEvent event) {
        if (quit_) return;
        switch (event) {
            case AppEvent::Pause:
                if (paused_) return;
                paused_ = true;
                break;
            case AppEvent::Resume:
                if (!paused_) return;
                paused_ = false;
                break;
            case AppEvent::Quit:
                quit_ = true;
                break;
        }
        ++depth_;
        // Index loop: handlers may subscribe (appended, run from the next event on) or
        // unsubscribe (token zeroed, skipped) while we walk.
        const size_t count = subscribers_.size();
        for (size_t i = 0; i < count; ++i) {
            if (subscribers_[i].token == 0) continue;
            Handler h = subscribers_[i].handler;  // copy: the vector may grow under us
            h(event);
        }
        --depth_;
        if (depth_ == 0) Compact();
    }

    bool Paused() const { return paused_; }
    bool QuitRequested() const { return quit_; }
    size_t SubscriberCount() const {
        return static_cast<size_t>(std::count_if(subscribers_.begin(), subscribers_.end(),
                                                 [](const Entry& e) { return e.token != 0; }));
    }

  private:
    struct Entry {
        Token token;
        Handler handler;
    };
    void Compact() {
        std::erase_if(subscribers_, [](const Entry& e) { return e.token == 0; });
    }

    std::vector<Entry> subscribers_;
    Token lastToken_ = 0;
    int depth_ = 0;
    bool paused_ = false;
    bool quit_ = false;
};

}  // namespace carspa
