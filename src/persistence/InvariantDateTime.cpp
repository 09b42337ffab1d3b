#include "persistence/InvariantDateTime.hpp"

#include <cstdio>

namespace carspa {
namespace {

using namespace std::chrono;

// Reads between `minDigits` and `maxDigits` decimal digits from the front of `s`.
bool Number(std::string_view& s, int minDigits, int maxDigits, int& out) {
    int n = 0;
    out = 0;
    while (n < maxDigits && n < static_cast<int>(s.size()) && s[n] >= '0' && s[n] <= '9') {
        out = out * 10 + (s[n] - '0');
        ++n;
    }
    if (n < minDigits) return false;
    s.remove_prefix(static_cast<size_t>(n));
    return true;
}

bool Literal(std::string_view& s, char c) {
    if (s.empty() || s.front() != c) return false;
    s.remove_prefix(1);
    return true;
}

}  // namespace

std::string InvariantDateTime::Format(TimePoint t) {
    const auto secs = floor<seconds>(t);
    const auto day = floor<days>(secs);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> hms{secs - day};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u/%02u/%04d %02d:%02d:%02d",
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(ymd.year()), static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
    return buf;
}

std::optional<InvariantDateTime::TimePoint> InvariantDateTime::Parse(std::string_view s) {
    int mo, d, y, h, mi, sec;
    if (!Number(s, 1, 2, mo) || !Literal(s, '/') || !Number(s, 1, 2, d) || !Literal(s, '/') ||
        !Number(s, 4, 4, y) || !Literal(s, ' ') || !Number(s, 1, 2, h) || !Literal(s, ':') ||
        !Number(s, 2, 2, mi) || !Literal(s, ':') || !Number(s, 2, 2, sec) || !s.empty()) {
        return std::nullopt;
    }
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)},
                             day{static_cast<unsigned>(d)}};
    if (y < 1 || !ymd.ok() || h > 23 || mi > 59 || sec > 59) return std::nullopt;
    // In seconds throughout: std::chrono::minutes may be 32 bits (wasm32's long), too few for
    // minutes since 1970 in the year 9999.
    const sys_seconds t = sys_seconds{sys_days{ymd}} + seconds{h * 3600 + mi * 60 + sec};
    // The same dates on every platform: those a nanosecond system clock holds (the years 1678
    // to 2261), the narrowest tick among our standard libraries (g++'s counts nanoseconds,
    // clang's microseconds), so a stored date never reads on one device and not on another.
    using NanosecondTime = time_point<system_clock, nanoseconds>;
    if (t < ceil<seconds>(NanosecondTime::min()) || t > floor<seconds>(NanosecondTime::max())) {
        return std::nullopt;
    }
    return time_point_cast<TimePoint::duration>(t);
}

}  // namespace carspa
