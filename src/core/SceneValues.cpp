/*
 * Turns JSON values into numbers and colours, splits the "Type[n]" part of a path, and composes
 * the wording of the loader's messages. The readers return false rather than logging, so the
 * caller decides what to report, and Expected() supplies the words for what should have been
 * written. ReadColor goes through ReadNumbers and that through ReadNumber, so the rule that a
 * number is finite and fits a float holds for array colours too. ParseTypeIndex and NthOfType both
 * count from zero, so an index parsed by the first can be handed to the second. Nothing here keeps
 * state between calls.
 */
#include "core/SceneValues.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <unordered_set>

#include "core/Assets.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/PrefabLibrary.hpp"
#include "core/Reflection.hpp"
#include "core/SceneEvent.hpp"
#include "core/World.hpp"

namespace carspa::SceneValues {

// An array is judged by its element type, at any depth of nesting. Records and Flags answer false,
// whatever a record's fields hold.
bool IsReferenceKind(const ValueType& t) {
    switch (t.kind) {
        case ValueKind::Object:
        case ValueKind::Component:
        case ValueKind::Sprite:
        case ValueKind::Clip:
        case ValueKind::Event:
            return true;
        case ValueKind::Array:
            return IsReferenceKind(*t.element);
        default:
            return false;
    }
}

// Whether a ranged int or float field holds a value inside its range.
bool InRange(const FieldInfo& f, const void* slot) {
    // Every kind but Int is read as a float, so the slot must hold one of those two types. Both
    // bounds count as inside, and a NaN fails the comparisons.
    const double v = f.type->kind == ValueKind::Int ? *static_cast<const int*>(slot)
                                                    : *static_cast<const float*>(slot);
    return v >= f.min && v <= f.max;
}

// 2147483647 as written, 0.5 as 0.5: a range bound for messages.
std::string ShortNumber(double v) {
    std::ostringstream out;
    // Ten significant digits are just enough for 2147483647; the stream's default of six would
    // print 2.14748e+09.
    out.precision(10);
    out << v;
    return out.str();
}

// "a Button", "an AudioSource".
std::string WithArticle(const std::string& name) {
    // Goes by the first letter alone, not by sound; an empty name takes "a ".
    const bool vowel =
        !name.empty() && std::string_view("AEIOUaeiou").find(name[0]) != std::string_view::npos;
    return (vowel ? "an " : "a ") + name;
}

std::string Expected(const ValueType& t) {
    switch (t.kind) {
        case ValueKind::Bool:
            return "true or false";
        case ValueKind::Int:
            return "an int";
        case ValueKind::Float:
            return "a number";
        case ValueKind::String:
            return "a string";
        case ValueKind::Vec2:
            return "[x, y]";
        case ValueKind::Vec3:
            return "[x, y] or [x, y, z]";
        case ValueKind::Color:
            return "\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b] / [r, g, b, a] from 0 to 1";
        case ValueKind::Enum: {
            std::string out = "one of";
            // The separator depends on the position: names A and B give: one of "A", "B".
            for (size_t i = 0; i < t.enumNames.size(); ++i)
                out += (i ? ", \"" : " \"") + t.enumNames[i] + "\"";
            return out;
        }
        case ValueKind::Object:
            return "a path to a GameObject (\"Child\", \"../Sibling\", \"/Top/Child\") or null";
        case ValueKind::Component:
            return "a path to an object with " + WithArticle(t.cppName) + " (\"Path\" or \"Path#" +
                   t.cppName + "\") or null";
        case ValueKind::Sprite:
            return "a sprite file under content/ (\"art/...svg\") or null";
        case ValueKind::Clip:
            return "a sound name from content/sounds/ or null";
        case ValueKind::Event:
            return "an array of {\"target\": path, \"method\": name, \"arg\": value}";
        case ValueKind::Record:
            return "an object with the fields of " + t.cppName;
        case ValueKind::Array:
            return "an array of " + t.element->cppName;
        case ValueKind::Flags:
            return "an array of true/false";
    }
    return "?";
}

// "Image" or "Image[1]"; false if malformed.
bool ParseTypeIndex(std::string_view text, std::string& type, size_t& index) {
    index = 0;
    size_t open = text.find('[');
    // Without a bracket the whole text is the type and the index stays 0, so "Image" and
    // "Image[0]" mean the same component.
    if (open == std::string_view::npos) {
        type = std::string(text);
        return !type.empty();
    }
    // The closing bracket must be the last character. That also guarantees at least two characters
    // from `open` on, so the length computed below cannot wrap around.
    if (open == 0 || text.back() != ']') return false;
    type = std::string(text.substr(0, open));
    std::string_view digits = text.substr(open + 1, text.size() - open - 2);
    // At most four digits keeps the index at 9999 or less, so the sum below cannot overflow. For
    // "Image[12]" the digits are "12" and the index goes 0, 1, 12. A failure from here on leaves
    // `type` already written.
    if (digits.empty() || digits.size() > 4) return false;
    index = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        index = index * 10 + static_cast<size_t>(c - '0');
    }
    return true;
}

namespace {
// Counts the insertions, deletions and replacements that turn `a` into `b`, ignoring case, with
// one row of the usual table instead of all of it. "Spiner" against "Spinner" gives 1, and
// "spinner" against "Spinner" gives 0.
size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diag = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // Until it is overwritten, row[j] still belongs to the previous letter of `a`, while
            // row[j - 1] is already the current one. It is saved because the next column needs it
            // as its diagonal.
            size_t up = row[j];
            bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}
}  // namespace

// " (did you mean 'Spinner'?)" when a registered name is a typo away.
std::string Suggest(std::string_view wrong, const std::vector<std::string>& names) {
    std::string best;
    // One more than the largest distance accepted, so a name up to two edits away is offered. The
    // strict comparison below keeps the earliest name when several are equally near.
    size_t bestDistance = 3;
    for (const auto& n : names) {
        size_t d = EditDistance(wrong, n);
        if (d < bestDistance) {
            bestDistance = d;
            best = n;
        }
    }
    return best.empty() ? std::string() : " (did you mean '" + best + "'?)";
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
    // The word "none" keeps a message readable when there is nothing to list.
    return out.empty() ? std::string("none") : out;
}

bool ReadNumber(const Json& v, float& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    // The size is checked while the value is still a double: 1e39 is finite there but beyond a
    // float's range, and converting it would be undefined.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

// `out` needs room for `maxCount` floats. Slots past the array's length keep what the caller put
// there, which is how defaults work; when a later entry is bad, the earlier ones have already been
// written.
bool ReadNumbers(const Json& v, size_t minCount, size_t maxCount, float* out) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) return false;
    for (size_t i = 0; i < v.size(); ++i)
        if (!ReadNumber(v[i], out[i])) return false;
    return true;
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool ReadColor(const Json& v, Color& out) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        // Alpha starts opaque and is replaced only by the nine-character form. "#FF8000" runs the
        // loop three times and gives 255, 128, 0 with alpha 255.
        uint8_t bytes[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
            int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
            if (hi < 0 || lo < 0) return false;
            bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
        }
        out = Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
        return true;
    }
    // The fourth 1 is the alpha of a three-number colour. Reading into a local array leaves `out`
    // untouched when a number is bad or out of range.
    float c[4] = {1, 1, 1, 1};
    if (!ReadNumbers(v, 3, 4, c)) return false;
    for (float x : c)
        if (x < 0 || x > 1) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// Components of `object` whose registered type is `info`.
Component* NthOfType(const GameObject& object, const TypeInfo& info, size_t index) {
    size_t seen = 0;
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& c = object.ComponentAt(i);
        // Destroyed components take no number, so indices close up over them. The type must be
        // exactly `info`: a component registered under a derived type is not counted.
        if (c.IsDestroyed() || TypeRegistry::Global().Of(c) != &info) continue;
        if (seen++ == index) return &c;
    }
    return nullptr;
}

// Keeps the order of first appearance; a null type gives an empty list, which JoinNames shows as
// "none".
std::vector<std::string> MethodNames(const TypeInfo* t) {
    std::vector<std::string> out;
    if (t)
        for (const auto& m : t->methods)
            if (std::find(out.begin(), out.end(), m.name) == out.end()) out.push_back(m.name);
    return out;
}

}  // namespace carspa::SceneValues
