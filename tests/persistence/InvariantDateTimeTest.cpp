/*
 * Checks a fixed text form for dates, month first with a 24-hour clock, in both directions. Times
 * are built from calendar fields, so parsed results are compared as points in time, and text that
 * doesn't fit must give no value.
 */
#include <gtest/gtest.h>

#include "persistence/InvariantDateTime.hpp"

namespace carspa {
namespace {

using namespace std::chrono;

InvariantDateTime::TimePoint At(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

TEST(InvariantDateTime, FormatsMonthFirstTwentyFourHourZeroPadded) {
    EXPECT_EQ(InvariantDateTime::Format(At(2026, 12, 23, 8, 5, 9)), "12/23/2026 08:05:09");
    // The 999 milliseconds are cut off, not rounded, so the text stays on the same day.
    EXPECT_EQ(InvariantDateTime::Format(At(2027, 1, 2, 23, 59, 59) + milliseconds{999}),
              "01/02/2027 23:59:59");
}

TEST(InvariantDateTime, ParsesWhatItFormatsAndShortFields) {
    const auto t = At(2026, 2, 28, 13, 0, 7);
    EXPECT_EQ(InvariantDateTime::Parse(InvariantDateTime::Format(t)), t);
    EXPECT_EQ(InvariantDateTime::Parse("2/8/2026 7:04:05"), At(2026, 2, 8, 7, 4, 5));
    EXPECT_EQ(InvariantDateTime::Parse("02/29/2028 00:00:00"), At(2028, 2, 29, 0, 0, 0));
}

TEST(InvariantDateTime, RejectsAnythingElse) {
    // Leap years count: 29 February is refused for 2027 but accepted for 2028 above. Leading
    // spaces and trailing text are refused too.
    for (const char* bad :
         {"", "12/23/2026", "12/23/2026 08:05", "23/12/2026 08:05:09", "02/30/2026 08:05:09",
          "02/29/2027 08:05:09", "12/23/26 08:05:09", "12/23/2026 24:00:00", "12/23/2026 08:60:00",
          "12/23/2026 08:05:09 PM", "12-23-2026 08:05:09", " 12/23/2026 08:05:09",
          "01/01/0001 00:00:00", "12/31/9999 23:59:59", "2026-12-23T08:05:09Z"}) {
        EXPECT_FALSE(InvariantDateTime::Parse(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace carspa
