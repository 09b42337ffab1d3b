#pragma once
// The wall clock (daily rewards, file names). Tests set it.
#include <chrono>

namespace carspa {

class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    /// Real time unless a fixed time was set.
    TimePoint Now() const { return fixed_ ? fixedTime_ : std::chrono::system_clock::now(); }
    void Set(TimePoint t) {
        fixed_ = true;
        fixedTime_ = t;
    }
    void Advance(std::chrono::seconds s) { fixedTime_ += s; }
    void UseRealTime() { fixed_ = false; }

private:
    bool fixed_ = false;
    TimePoint fixedTime_{};
};

}  // namespace carspa
