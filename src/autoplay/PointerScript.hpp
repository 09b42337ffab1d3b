#pragma once
// A pointer script is a generator coroutine that yields one pointer state per frame:
//
//   PointerScript Tap(Vec2 p) { co_yield Press(p); co_yield Hold(p); co_yield Release(p); }
//
// The autoplayer pulls one state per frame and feeds it to the world, exactly as the window
// would feed the mouse. Scripts compose with `co_yield` over a sub-script's states (see
// Autoplay helpers in Gestures.hpp).
#include <exception>
#include <utility>

#include "core/World.hpp"
#include "core/compat/Coroutine.hpp"

namespace carspa {

class PointerScript {
  public:
    struct promise_type {
        PointerState current{};
        PointerScript get_return_object() { return PointerScript(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(PointerState s) noexcept {
            current = s;
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    PointerScript() = default;
    explicit PointerScript(Handle h) : h_(h) {}
    PointerScript(PointerScript&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    PointerScript& operator=(PointerScript&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~PointerScript() {
        if (h_) h_.destroy();
    }

    /// Advances one frame; false when the script has finished (no state this frame).
    bool Next() {
        if (!h_ || h_.done()) return false;
        h_.resume();
        return !h_.done();
    }
    const PointerState& Current() const { return h_.promise().current; }
    bool Valid() const { return static_cast<bool>(h_); }

  private:
    Handle h_{};
};

/// `at`: when the finger went down, if before the frame's start (see PointerState::at).
inline PointerState Press(Vec2 p, double at = -1) {
    return {true, true, false, p, at};
}
inline PointerState Hold(Vec2 p) {
    return {false, true, false, p};
}
inline PointerState Release(Vec2 p, double at = -1) {
    return {false, false, true, p, at};
}
inline PointerState Idle(Vec2 p = {}) {
    return {false, false, false, p};
}

}  // namespace carspa
