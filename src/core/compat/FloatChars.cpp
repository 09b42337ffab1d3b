#include "core/compat/FloatChars.hpp"

#if !defined(__cpp_lib_to_chars)
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#endif

namespace carspa {

#if defined(__cpp_lib_to_chars)

CharsResult ToChars(char* first, char* last, float value) {
    const auto [end, ec] = std::to_chars(first, last, value);
    return {end, ec == std::errc()};
}

CharsResult ToChars(char* first, char* last, double value) {
    const auto [end, ec] = std::to_chars(first, last, value);
    return {end, ec == std::errc()};
}

ParseResult FromChars(const char* first, const char* last, float& value) {
    const auto [end, ec] = std::from_chars(first, last, value);
    return {end, ec == std::errc()};
}

#else

namespace {

bool ReadsBack(const char* text, float value) {
    return std::strtof(text, nullptr) == value;
}
bool ReadsBack(const char* text, double value) {
    return std::strtod(text, nullptr) == value;
}

// As std::to_chars without a format: the fewest significant digits that read back, written
// plain (%f) or with an exponent (%e), whichever is shorter, plain on a tie.
template <class T>
CharsResult Shortest(char* first, char* last, T value, int maxDigits) {
    char exp[64];
    int expLength = 0;
    for (int digits = 1; digits <= maxDigits; ++digits) {
        expLength = std::snprintf(exp, sizeof exp, "%.*e", digits - 1, static_cast<double>(value));
        if (ReadsBack(exp, value)) break;
    }
    const char* best = exp;
    int bestLength = expLength;
    // NaN and infinity have one form; a plain form can only win while it is not longer.
    char plain[64];
    if (value == value && value - value == 0) {
        for (int decimals = 0; decimals + 1 < bestLength; ++decimals) {
            const int n =
                std::snprintf(plain, sizeof plain, "%.*f", decimals, static_cast<double>(value));
            if (n < 0 || n > bestLength || n >= static_cast<int>(sizeof plain)) break;
            if (ReadsBack(plain, value)) {
                best = plain;
                bestLength = n;
                break;
            }
        }
    }
    // %e writes at least two exponent digits and a '+', as std::to_chars does; trailing zeros
    // of the mantissa cannot occur at the shortest precision.
    if (last - first < bestLength) return {last, false};
    return {std::copy(best, best + bestLength, first), true};
}

}  // namespace

CharsResult ToChars(char* first, char* last, float value) {
    return Shortest(first, last, value, 9);
}

CharsResult ToChars(char* first, char* last, double value) {
    return Shortest(first, last, value, 17);
}

ParseResult FromChars(const char* first, const char* last, float& value) {
    // std::from_chars takes no leading space, no '+' and no hexadecimal form; strtof would.
    if (first == last || *first == '+' || std::isspace(static_cast<unsigned char>(*first)))
        return {first, false};
    const char* digits = *first == '-' ? first + 1 : first;
    if (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        value = digits == first ? 0.0f : -0.0f;  // the "0", then an 'x' that ends the number
        return {digits + 1, true};
    }
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const float parsed = std::strtof(text.c_str(), &end);
    if (end == text.c_str() || errno == ERANGE) return {first, false};
    value = parsed;
    return {first + (end - text.c_str()), true};
}

#endif

}  // namespace carspa
