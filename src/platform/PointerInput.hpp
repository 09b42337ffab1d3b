#pragma once
// Mouse and touch merged into the game's one pointer. Raw presses, releases and moves are
// queued as they arrive and turned into one clean state per frame: at most one press and one
// release per frame, in order, so a quick tap (press and release between two frames) is still
// seen, while a release followed by a new press waits for the next frame.
#include <array>
#include <cstdint>

#include "core/Math.hpp"
#include "core/World.hpp"  // PointerState

union SDL_Event;

namespace carspa {

class PointerInput {
  public:
    /// Feeds one SDL event. Mouse events that SDL made up from touches, and touch events it
    /// made up from the mouse, are ignored so that one finger is one pointer. Only the left
    /// button and the first finger down drive the pointer. `pointScale` converts window
    /// points to renderer pixels (high-DPI); `screenSize` scales normalised touch positions.
    void HandleEvent(const SDL_Event& event, Vec2 pointScale, Vec2 screenSize);

    void PushDown(Vec2 position) { Push(Kind::Down, position); }
    void PushUp(Vec2 position) { Push(Kind::Up, position); }
    void PushMove(Vec2 position) { Push(Kind::Move, position); }

    /// Consumes queued events into this frame's state and returns it.
    const PointerState& BeginFrame();
    const PointerState& State() const { return state_; }

  private:
    enum class Kind : uint8_t { Down, Up, Move };
    struct Raw {
        Kind kind;
        Vec2 position;
    };
    void Push(Kind kind, Vec2 position);

    // Fixed ring: a frame never allocates. 256 events per frame is far beyond a finger.
    static constexpr size_t kCapacity = 256;
    std::array<Raw, kCapacity> queue_{};
    size_t head_ = 0, count_ = 0;
    PointerState state_;
    bool rawHeld_ = false;       // what the queue will have made of the pointer
    int64_t activeFinger_ = -1;  // the finger that owns the pointer, -1 for none/mouse
    bool fingerActive_ = false;
};

}  // namespace carspa
