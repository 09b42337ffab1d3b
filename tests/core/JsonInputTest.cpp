/*
 * Feeds hostile and borderline text to JsonInput and checks what comes back. Strict parsing must
 * refuse nesting past the limit and numbers out of range, with a short error that gives the place,
 * while the lenient parse turns the same values into null and lists them. The last test checks
 * that excerpts of huge values stay short and remain valid UTF-8.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/JsonInput.hpp"

namespace carspa {
namespace {

// Wraps `inner` in `depth` arrays: Nested(2, "5") is [[5]]. The brackets are made as flat strings,
// so even 100000 levels need no recursion here.
std::string Nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<size_t>(depth), '[') + inner +
           std::string(static_cast<size_t>(depth), ']');
}

TEST(JsonInput, RejectsWhatWouldCrashOrAbortWithThePlace) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;  // must appear in the error
    };
    const std::vector<Case> cases = {
        {"one level too deep", Nested(JsonInput::kMaxDepth + 1),
         "line 1, column 257: nested deeper than 256"},
        {"deep and never closed", std::string(200000, '['), "nested deeper than 256 levels"},
        {"deep objects", std::string(300, '{'), "nested deeper than 256 levels"},
        {"overflowing exponent", "{\n  \"a\": 1e400}",
         "line 2, column 8: the number 1e400 is out of range"},
        {"five bytes", "1e379", "the number 1e379 is out of range"},
        {"negative", "[-2E+999]", "the number -2E+999 is out of range"},
        {"400 digits", "[" + std::string(400, '9') + "]", "is out of range"},
        {"syntax error", "{\"a\": [1, 2,, 3]}", "syntax error"},
        {"a long bad token is not repeated whole", "[\"" + std::string(100000, 'x'), "line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json out;
        std::string error;
        EXPECT_FALSE(JsonInput::Parse(c.text, out, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // The bound holds for the 400-digit number and the 100000-character token too, so an error
        // can't quote its input whole.
        EXPECT_LE(error.size(), 200u);
    }
}

TEST(JsonInput, AcceptsTheLimitsThemselvesAndLooksPastStrings) {
    // 1e-400 is too small for a double yet accepted, unlike 1e400, and the 20-digit integer still
    // fits in 64 unsigned bits.
    const std::vector<std::string> good = {
        Nested(JsonInput::kMaxDepth),
        "[1e308, -1.7e308, 1e-400, 12345678901234567890]",
        // Brackets and numbers inside strings are text, escaped quotes included.
        "{\"" + std::string(1000, '[') + "\": \"1e400 \\\" [[[\"}",
    };
    for (const std::string& text : good) {
        nlohmann::ordered_json out;
        std::string error;
        EXPECT_TRUE(JsonInput::Parse(text, out, error)) << error;
    }
}

TEST(JsonInput, SkippingBadValuesReadsThemAsNullAndKeepsTheRest) {
    const std::string text =
        "{\"deep\": " + Nested(100000) +
        ", \"big\": 1e400, \"list\": [1, 2e999, 3], \"ok\": 7, \"inner\": " + Nested(300, "5") +
        "}";
    nlohmann::json out;
    std::string error;
    std::vector<std::string> skipped;
    ASSERT_TRUE(JsonInput::ParseSkippingBadValues(text, out, error, skipped)) << error;
    EXPECT_EQ(out["ok"], 7);
    EXPECT_TRUE(out["big"].is_null());
    EXPECT_EQ(out["list"], nlohmann::json::parse("[1, null, 3]"));
    // The value is kept down to the deepest level allowed; below that it is null.
    const nlohmann::json* v = &out["deep"];
    int depth = 1;  // the root object
    // The root object is level 1, so 255 arrays of "deep" survive, and the walk stops at the null
    // that replaced the next one.
    while (v->is_array()) {
        ++depth;
        v = &(*v)[0];
    }
    EXPECT_EQ(depth, JsonInput::kMaxDepth);
    EXPECT_TRUE(v->is_null());
    // One entry each for "deep", "big", the 2e999 inside "list", and "inner", whose 300 arrays
    // also pass the limit. They come in text order, so index 1 is "big".
    ASSERT_EQ(skipped.size(), 4u);
    EXPECT_NE(skipped[1].find("1e400 is out of range; read as null"), std::string::npos);

    // Only bad values are forgiven: a missing closing brace still fails the whole parse.
    EXPECT_FALSE(JsonInput::ParseSkippingBadValues("{\"a\": 1", out, error, skipped));
}

TEST(JsonInput, ExcerptsAreShortWhateverTheValue) {
    // Built by hand: copying a value this deep would itself overflow the stack.
    nlohmann::json deep = nlohmann::json::array();
    for (int i = 0; i < 100000; ++i) {
        nlohmann::json outer = nlohmann::json::array();
        outer.push_back(std::move(deep));
        deep = std::move(outer);
    }
    const std::string big(1 << 20, 'x');
    const nlohmann::json bigString(big), bigObject{{big, big}},
        longArray(std::vector<int>(100000, 1));
    for (const nlohmann::json* value :
         std::vector<const nlohmann::json*>{&deep, &bigString, &bigObject, &longArray}) {
        const std::string e = JsonInput::Excerpt(*value);
        EXPECT_LE(e.size(), JsonInput::kExcerptLength);
        EXPECT_EQ(e.substr(e.size() - 3), "...");
    }
    EXPECT_EQ(JsonInput::Excerpt(nlohmann::json::parse(R"({"a": [1, true, "x"]})")),
              R"({"a":[1,true,"x"]})");
    // Cut between characters, not inside one (found by the sound fuzz target): the library
    // refuses to print half a UTF-8 sequence.
    const nlohmann::json value = "v\xd0\x8c\xd0\x9b\xd0\x8c" + std::string(60, 'x');
    // The opening quote and v take two bytes, then come two-byte characters. With three bytes
    // spent on the dots, a limit of 6 leaves three, which would split the first character, so the
    // range tries cuts on and between character boundaries.
    for (size_t limit = 4; limit <= 12; ++limit) {
        std::string e;
        ASSERT_NO_THROW(e = JsonInput::Excerpt(value, limit));
        EXPECT_NO_THROW(nlohmann::json(e).dump()) << "half a character in " << e;
    }
}

}  // namespace
}  // namespace carspa
