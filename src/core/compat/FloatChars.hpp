#pragma once
// Floating-point std::to_chars and std::from_chars where the standard library has them, else
// the same results through the C library (older libc++, the browser build's, has them for
// integers only):
//   ToChars: the shortest text that reads back as the same value ("0.33" for 0.33f), written
//     without a terminator; ok false when it does not fit.
//   FromChars: a plain decimal or exponent number at the front of [first, last), no leading
//     spaces or '+', as std::from_chars reads it; `end` is where reading stopped.
#include <charconv>
#include <cstddef>

namespace carspa {

struct CharsResult {
    char* end;
    bool ok;
};
struct ParseResult {
    const char* end;
    bool ok;
};

CharsResult ToChars(char* first, char* last, float value);
CharsResult ToChars(char* first, char* last, double value);
ParseResult FromChars(const char* first, const char* last, float& value);

}  // namespace carspa
