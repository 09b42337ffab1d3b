#include "core/JsonInput.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

namespace carspa {
namespace {

// A stretch of the text that the JSON library must not see as written.
struct BadValue {
    size_t begin = 0;
    size_t end = 0;  ///< one past the value; the text's size when it never closes
    std::string message;
};

// The first bytes of `text`, at most `max`, never ending inside a UTF-8 sequence (the JSON
// library refuses to print half a character, and a message should not show one).
std::string_view Prefix(std::string_view text, size_t max) {
    if (text.size() <= max) return text;
    size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::string Shorten(std::string text, size_t max) {
    if (text.size() > max) text = std::string(Prefix(text, max - 3)) + "...";
    return text;
}

// "line L, column C: what" for the byte at `pos`. Counted only for a message, so the scan
// itself need not track lines.
std::string At(std::string_view text, size_t pos, const std::string& what) {
    const std::string_view before = text.substr(0, pos);
    const size_t lineStart =
        before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
    return "line " + std::to_string(line) + ", column " + std::to_string(pos - lineStart + 1) +
           ": " + what;
}

// Walks the text once, the way the JSON grammar splits it into strings, brackets and other
// tokens, without building anything. It is not a validator: whatever it does not understand
// is left for the library to report. Only the bytes that matter are looked at closely (a
// table says which), and strings are skipped with memchr, so the scan costs a small part of
// the parse that follows.
class Scanner {
  public:
    /// `all`: find every bad value (else stop at the first); `numbers`: also look for
    /// numbers out of range (else the library's own exception is the cue to look).
    Scanner(std::string_view text, bool all, bool numbers)
        : text_(text), all_(all), numbers_(numbers) {}

    std::vector<BadValue> Run() {
        // What each byte starts; digits only when numbers are looked for.
        static constexpr auto kTable = [](bool numbers) {
            std::array<uint8_t, 256> kinds{};
            kinds['"'] = kQuote;
            kinds['['] = kinds['{'] = kOpen;
            kinds[']'] = kinds['}'] = kClose;
            if (numbers) {
                kinds['-'] = kNumber;
                for (int c = '0'; c <= '9'; ++c) kinds[static_cast<size_t>(c)] = kNumber;
            }
            return kinds;
        };
        static constexpr std::array<uint8_t, 256> kStructure = kTable(false);
        static constexpr std::array<uint8_t, 256> kWithNumbers = kTable(true);
        const std::array<uint8_t, 256>& kKinds = numbers_ ? kWithNumbers : kStructure;
        const size_t n = text_.size();
        for (pos_ = 0; pos_ < n; ++pos_) {
            const uint8_t kind = kKinds[static_cast<unsigned char>(text_[pos_])];
            if (kind == 0) continue;
            if (kind == kQuote) {
                SkipString();
            } else if (kind == kOpen) {
                if (++depth_ == JsonInput::kMaxDepth + 1) {
                    // Everything up to the matching bracket is one bad value.
                    deepFrom_ = pos_;
                    bad_.push_back({pos_, n,
                                    At(text_, pos_,
                                       "nested deeper than " +
                                           std::to_string(JsonInput::kMaxDepth) + " levels")});
                    if (!all_) return std::move(bad_);
                }
            } else if (kind == kClose) {
                if (depth_ > 0 && --depth_ == JsonInput::kMaxDepth && deepFrom_ != kNone) {
                    bad_.back().end = pos_ + 1;
                    deepFrom_ = kNone;
                }
            } else if (deepFrom_ == kNone) {
                if (!Number()) return std::move(bad_);
            }
        }
        return std::move(bad_);
    }

  private:
    static constexpr uint8_t kQuote = 1, kOpen = 2, kClose = 3, kNumber = 4;
    static constexpr size_t kNone = static_cast<size_t>(-1);

    // From the opening quote at pos_ to the closing one (or the end of the text).
    void SkipString() {
        const char* begin = text_.data();
        size_t from = pos_ + 1;
        for (;;) {
            const void* q = std::memchr(begin + from, '"', text_.size() - from);
            if (!q) {
                pos_ = text_.size();
                return;
            }
            const size_t at = static_cast<size_t>(static_cast<const char*>(q) - begin);
            size_t slashes = 0;
            while (at - slashes > pos_ + 1 && text_[at - slashes - 1] == '\\') ++slashes;
            if (slashes % 2 == 0) {
                pos_ = at;
                return;
            }
            from = at + 1;
        }
    }

    // A number token from pos_; leaves pos_ on its last character. Only tokens that could be
    // out of range (an exponent, or more digits than stay below the largest double) are
    // converted, with the same conversion the library uses.
    bool Number() {
        const size_t begin = pos_;
        bool exponent = false;
        size_t end = pos_;
        while (end < text_.size()) {
            const char c = text_[end];
            if (c == 'e' || c == 'E') {
                exponent = true;
            } else if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.')) {
                break;
            }
            ++end;
        }
        pos_ = end - 1;
        // 308 digits stay below the largest double (1.8e308).
        if (!exponent && end - begin <= 308) return true;
        const std::string token(text_.substr(begin, end - begin));
        if (!std::isinf(std::strtod(token.c_str(), nullptr))) return true;
        bad_.push_back(
            {begin, end,
             At(text_, begin,
                "the number " + Shorten(token, JsonInput::kExcerptLength) + " is out of range")});
        return all_;
    }

    std::string_view text_;
    bool all_;
    bool numbers_;
    size_t pos_ = 0;
    int depth_ = 0;
    size_t deepFrom_ = kNone;
    std::vector<BadValue> bad_;
};

template <class JsonT>
bool ParseChecked(std::string_view text, JsonT& out, std::string& error) {
    try {
        out = JsonT::parse(text.begin(), text.end());
        return true;
    } catch (const typename JsonT::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..."
        std::string what = e.what();
        const size_t at = what.find(" at line ");
        error = Shorten(at == std::string::npos ? what : what.substr(at + 4), 160);
    } catch (const typename JsonT::out_of_range& e) {
        // A number beyond a double: the library does not say where, the scan does.
        const std::vector<BadValue> bad = Scanner(text, false, true).Run();
        error = bad.empty() ? Shorten(e.what(), 160) : bad.front().message;
    } catch (const typename JsonT::exception& e) {
        error = Shorten(e.what(), 160);
    }
    return false;
}

template <class JsonT>
std::string Quoted(std::string_view text, size_t limit) {
    return JsonT(std::string(Prefix(text, limit)))
        .dump(-1, ' ', false, JsonT::error_handler_t::replace);
}

template <class JsonT>
void WriteExcerpt(const JsonT& value, std::string& out, size_t limit) {
    // Every level writes a character before it descends, so the recursion is no deeper than
    // `limit`.
    if (out.size() > limit) return;
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end() && out.size() <= limit; ++it) {
            if (!first) out += ',';
            first = false;
            out += Quoted<JsonT>(it.key(), limit);
            out += ':';
            WriteExcerpt(it.value(), out, limit);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (auto it = value.begin(); it != value.end() && out.size() <= limit; ++it) {
            if (!first) out += ',';
            first = false;
            WriteExcerpt(*it, out, limit);
        }
        out += ']';
    } else if (value.is_string()) {
        out += Quoted<JsonT>(value.template get_ref<const std::string&>(), limit);
    } else {
        out += value.dump();
    }
}

}  // namespace

template <class JsonT>
bool JsonInput::Parse(std::string_view text, JsonT& out, std::string& error) {
    std::vector<BadValue> bad = Scanner(text, false, false).Run();
    if (!bad.empty()) {
        error = bad.front().message;
        return false;
    }
    return ParseChecked(text, out, error);
}

template <class JsonT>
bool JsonInput::ParseSkippingBadValues(std::string_view text, JsonT& out, std::string& error,
                                       std::vector<std::string>& skipped) {
    std::vector<BadValue> bad = Scanner(text, true, true).Run();
    if (bad.empty()) return ParseChecked(text, out, error);
    std::string patched;
    patched.reserve(text.size());
    size_t from = 0;
    for (const BadValue& b : bad) {
        patched.append(text.substr(from, b.begin - from));
        patched += "null";
        from = b.end;
        skipped.push_back(b.message + "; read as null");
    }
    patched.append(text.substr(from));
    return ParseChecked(patched, out, error);
}

template <class JsonT>
std::string JsonInput::Excerpt(const JsonT& value, size_t max) {
    std::string out;
    WriteExcerpt(value, out, max);
    return Shorten(std::move(out), max);
}

template bool JsonInput::Parse(std::string_view, nlohmann::json&, std::string&);
template bool JsonInput::Parse(std::string_view, nlohmann::ordered_json&, std::string&);
template bool JsonInput::ParseSkippingBadValues(std::string_view, nlohmann::json&, std::string&,
                                                std::vector<std::string>&);
template bool JsonInput::ParseSkippingBadValues(std::string_view, nlohmann::ordered_json&,
                                                std::string&, std::vector<std::string>&);
template std::string JsonInput::Excerpt(const nlohmann::json&, size_t);
template std::string JsonInput::Excerpt(const nlohmann::ordered_json&, size_t);

}  // namespace carspa
