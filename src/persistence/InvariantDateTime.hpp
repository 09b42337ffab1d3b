#pragma once
// The one text form of a date and time the game stores: the invariant culture's general
// date-and-time pattern "MM/dd/yyyy HH:mm:ss" (24-hour clock, whole seconds), always UTC.
// One fixed form, not the device's culture, so a clock written on one phone setting reads
// back on any other.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace carspa {

class InvariantDateTime {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    /// "12/23/2026 08:05:09". Sub-second parts are dropped (truncated towards the past).
    static std::string Format(TimePoint t);

    /// Reads the form Format writes; also accepts one-digit month, day and hour as the
    /// invariant culture's parser does ("1/2/2026 8:05:09"). nullopt for anything else,
    /// including impossible dates (02/30/2026) and times outside what a nanosecond clock can
    /// hold (before 1678 or after 2261), whatever this platform's clock counts.
    static std::optional<TimePoint> Parse(std::string_view text);
};

}  // namespace carspa
