#pragma once
// The virtual clock. World::Update(dt) advances it by exactly one frame.
#include <cstdint>

namespace carspa {

struct Time {
    double time = 0;               ///< seconds of game time at this frame
    float deltaTime = 0;           ///< this frame's length after the clamp
    uint64_t frameCount = 0;       ///< frames run so far (the current frame's number)
    float fixedDeltaTime = 0.02f;  ///< contact step length
    float maximumDeltaTime =
        1.0f / 3.0f;       ///< longer frames are clamped (a hitch never skips a level)
    double fixedTime = 0;  ///< game time up to which contact steps have run
    /// The game time the code running now stands at. A frame covers the game time from the
    /// last frame's `time` to this one's: its own work (pointer, Start, Update, LateUpdate)
    /// stands at that start, a timed callback (a sequence resumed after WaitForSeconds, a
    /// delayed call, a tween's completion, a contact step, a fade finishing mid-frame) at the
    /// exact moment it was due, and code after the frame (end of frame, between frames) at
    /// `time`. Waits, delayed calls and tweens started now count from it, so a chain of them
    /// carries each link's overshoot on instead of losing up to a frame per link.
    double eventTime = 0;

    /// When, within this frame, something moving at `rate` per second reached a mark that was
    /// still `left` away at the frame's start: what a fade or count finishing in Update runs at.
    double ReachedAt(float left, float rate) const {
        const double start = time - deltaTime;
        if (rate <= 0 || left <= 0) return left <= 0 ? start : time;
        const double at = start + static_cast<double>(left) / static_cast<double>(rate);
        return at < time ? at : time;
    }
};

/// Sets `Time::eventTime` for the callback it brackets and puts the old value back after, so
/// nested callbacks each see their own due time.
class AtEventTime {
  public:
    AtEventTime(Time& time, double due) : time_(time), saved_(time.eventTime) {
        time.eventTime = due < time.time ? due : time.time;
    }
    ~AtEventTime() { time_.eventTime = saved_; }
    AtEventTime(const AtEventTime&) = delete;
    AtEventTime& operator=(const AtEventTime&) = delete;

  private:
    Time& time_;
    double saved_;
};

}  // namespace carspa
