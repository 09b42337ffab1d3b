#pragma once
// The one way JSON text from a file enters the game (scenes, prefabs, the build list, sound
// descriptions, the save file).
//
// Everything that walks a JSON value recurses (copying, comparing, printing, our own readers),
// so a few kilobytes of '[' would overflow the stack. Before the JSON library builds anything, a
// linear scan of the text rejects nesting deeper than kMaxDepth and numbers too large for a
// double (which the library reports with an exception of its own), and every exception of the
// library becomes an error with its line and column. Messages quote at most a short excerpt of
// the text, never a whole bad value.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace carspa {

class JsonInput {
  public:
    /// Deepest nesting of arrays and objects accepted; content needs a few dozen levels.
    static constexpr int kMaxDepth = 256;
    /// Longest rendering of a value in a message.
    static constexpr size_t kExcerptLength = 40;

    /// Parses `text` into `out`. False with `error` ("line L, column C: what") when the text is
    /// not JSON, nests deeper than kMaxDepth or holds a number out of range.
    template <class JsonT>
    static bool Parse(std::string_view text, JsonT& out, std::string& error);

    /// For data where one bad value must not cost the rest (the save file): every value nested
    /// deeper than kMaxDepth and every number out of range is read as null, and each is
    /// reported in `skipped`. False with `error` only when the text is not JSON.
    template <class JsonT>
    static bool ParseSkippingBadValues(std::string_view text, JsonT& out, std::string& error,
                                       std::vector<std::string>& skipped);

    /// A short rendering of `value` for messages: at most `max` characters, cut with "...".
    /// Only as much of the value is visited as is shown.
    template <class JsonT>
    static std::string Excerpt(const JsonT& value, size_t max = kExcerptLength);
};

}  // namespace carspa
