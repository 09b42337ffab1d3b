#pragma once
// Timed sequences as C++20 coroutines. A member function returning Routine may co_await:
//   co_await WaitForSeconds{1.5f};   resume in the first frame at least 1.5 s later
//   co_await NextFrame{};            resume in the next frame
//   co_await EndOfFrame{};           resume after this frame is drawn (captures)
//   co_await WaitUntil{[this]{ return done; }};   resume in the first later frame it holds
// Started with Behaviour::StartCoroutine, which runs the first step at once.
// Write sequences as member functions (or lambdas without captures): a coroutine keeps
// references to its parameters, not to a temporary lambda's captures.
#include <cstdint>
#include <functional>
#include <utility>

#include "core/compat/Coroutine.hpp"

namespace carspa {

using SequenceId = uint32_t;

enum class WaitKind : uint8_t { None, Seconds, Frame, EndOfFrame, Until };

class Routine {
  public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        float seconds = 0;
        std::function<bool()> until;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }

  private:
    Handle handle_{};
};

struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::Seconds;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::Frame; }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::EndOfFrame;
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = WaitKind::Until;
        h.promise().until = std::move(condition);
    }
    void await_resume() const noexcept {}
};

}  // namespace carspa
