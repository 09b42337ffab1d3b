#pragma once
// The wall clock (daily rewards, file names), always UTC. Three ways to run it: the system
// clock (the game), a fixed time that moves only when told (tests), or a start time that then
// runs with game time (`--now`, so QA can put a run at any date and still see a countdown move).
#include <chrono>

namespace carspa {

class Clock {
  public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Duration = TimePoint::duration;

    /// Real time unless a time was set.
    TimePoint Now() const { return mode_ == Mode::Real ? std::chrono::system_clock::now() : time_; }
    /// Holds the clock at `t` until Advance moves it.
    void Set(TimePoint t) {
        mode_ = Mode::Fixed;
        time_ = t;
    }
    /// Starts the clock at `t`; every game frame then moves it on by the frame's time.
    void StartAt(TimePoint t) {
        mode_ = Mode::GameTime;
        time_ = t;
    }
    void Advance(Duration d) { time_ += d; }
    /// One game frame of `seconds`; moves only a clock started with StartAt.
    void Tick(double seconds) {
        if (mode_ == Mode::GameTime)
            time_ += std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds));
    }
    void UseRealTime() { mode_ = Mode::Real; }

  private:
    enum class Mode { Real, Fixed, GameTime };
    Mode mode_ = Mode::Real;
    TimePoint time_{};
};

}  // namespace carspa
