/*
 * Checks the number-to-text and text-to-number conversions against fixed strings. The Text helpers
 * turn a ToChars result into a string for comparison, while FromChars is judged by its success
 * flag, its value and where it stopped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/compat/FloatChars.hpp"

// One table for both implementations: natively these go through the standard library, in the
// browser build (run under node) through the fallback, and both must write and read the same.
namespace carspa {
namespace {

std::string Text(float v) {
    char buf[64];
    const auto [end, ok] = ToChars(buf, buf + sizeof buf, v);
    return ok ? std::string(buf, end) : "<failed>";
}

std::string Text(double v) {
    char buf[64];
    const auto [end, ok] = ToChars(buf, buf + sizeof buf, v);
    return ok ? std::string(buf, end) : "<failed>";
}

TEST(FloatChars, WritesTheShortestTextThatReadsBack) {
    // The shorter of fixed and exponent form is expected: 0.0001f gives "1e-04" (five characters)
    // rather than "0.0001" (six).
    const std::pair<float, const char*> floats[] = {
        {0.33f, "0.33"},
        {1.0f, "1"},
        {100.0f, "100"},
        {-0.5f, "-0.5"},
        {1e20f, "1e+20"},
        {1e-7f, "1e-07"},
        {0.0001f, "1e-04"},
        {16777216.0f, "16777216"},
        {std::numeric_limits<float>::infinity(), "inf"}};
    for (const auto& [v, want] : floats) EXPECT_EQ(Text(v), want) << want;
    EXPECT_EQ(Text(2147483647.0), "2147483647");
    EXPECT_EQ(Text(0.1), "0.1");
    EXPECT_EQ(Text(1e300), "1e+300");
}

TEST(FloatChars, RefusesABufferTooSmallAndWritesNoTerminator) {
    // Only the first three chars are offered below, so the fourth reveals any write past the end.
    char buf[4] = {'x', 'x', 'x', 'x'};
    EXPECT_FALSE(ToChars(buf, buf + 3, 0.125f).ok);  // "0.125" needs five
    const auto [end, ok] = ToChars(buf, buf + 3, 0.5f);
    ASSERT_TRUE(ok);
    EXPECT_EQ(std::string(buf, end), "0.5");
    EXPECT_EQ(buf[3], 'x');
}

TEST(FloatChars, ReadsAsFromCharsDoes) {
    struct Case {
        const char* text;
        bool ok;
        float value;
        size_t used;
    };
    // Reading stops at the first character that cannot continue the number: "-3e2px" uses four,
    // "0x10" only its zero. Leading spaces and plus signs are refused, as is an out-of-range
    // value.
    for (const Case& c : {Case{"12.5", true, 12.5f, 4}, Case{"-3e2px", true, -300.0f, 4},
                          Case{"7 8", true, 7.0f, 1}, Case{"0x10", true, 0.0f, 1},
                          Case{"", false, 0, 0}, Case{" 1", false, 0, 0}, Case{"+1", false, 0, 0},
                          Case{"px", false, 0, 0}, Case{"1e999", false, 0, 0}}) {
        const std::string text = c.text;
        // No case expects -1, so an untouched value is recognisable.
        float v = -1.0f;
        const auto [end, ok] = FromChars(text.data(), text.data() + text.size(), v);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(v, -1.0f) << c.text << ": a failed read leaves the value alone";
            continue;
        }
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(static_cast<size_t>(end - text.data()), c.used) << c.text;
    }
}

}  // namespace
}  // namespace carspa
