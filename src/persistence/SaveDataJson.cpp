/*
 * Turns the save record into JSON text and overlays such text onto an existing record. Both
 * directions walk the same reflected field list and switch on the kind of each field, recursing
 * into nested records, so a new field of a handled kind needs no change to either walk. Reading
 * parses the text, applies the members one by one while collecting problems in the result, then
 * checks the garage pairs against a copy taken beforehand. A new kind of value needs a case in
 * both switches.
 */
#include "persistence/SaveDataJson.hpp"

#include <cassert>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "core/JsonInput.hpp"
#include "core/compat/FloatChars.hpp"

namespace carspa {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// A float written with the fewest digits that read back as the same float (0.33f is
// "0.33", not "0.33000001311302185").
double ShortestDouble(float f) {
    // The range given to ToChars stops one byte short of the buffer, leaving room for the
    // terminator that strtod needs. If the conversion fails, the float is widened with all its
    // extra digits.
    char buf[32];
    const auto [end, ok] = ToChars(buf, buf + sizeof buf - 1, f);
    if (!ok) return f;
    *end = '\0';
    return std::strtod(buf, nullptr);
}

// A number for messages: 2147483647 as written, 0.5 as 0.5.
std::string Bound(double v) {
    char buf[64];
    const auto [end, ok] = ToChars(buf, buf + sizeof buf, v);
    return ok ? std::string(buf, end) : std::to_string(v);
}

// Reads the members of a reflected record into it, each on its own: a member present and valid
// replaces the field, a missing one keeps it, a bad one keeps it and is reported.
class Reader {
  public:
    explicit Reader(std::vector<std::string>& problems) : problems_(problems) {}

    // Walks the field list, not the JSON, which is why unknown members pass unnoticed. The prefix
    // is empty at the top and ends in a dot below it, so messages carry the full path,
    // "garageSaveData." plus the member's name.
    void Record(const RecordInfo& record, void* object, const Json& obj, const std::string& where) {
        for (const FieldInfo& f : record.fields) {
            auto it = obj.find(f.name);
            if (it != obj.end()) Member(f, f.address(object), *it, where + f.name);
        }
    }

  private:
    // The casts hold only while f.type->kind describes what the slot really points to; a kind
    // paired with another C++ type would write through the wrong pointer.
    void Member(const FieldInfo& f, void* slot, const Json& value, const std::string& name) {
        switch (f.type->kind) {
            case ValueKind::Flags:
                return Flags(value, name, *static_cast<std::vector<bool>*>(slot));
            case ValueKind::Int:
                return Int(f, value, name, *static_cast<int*>(slot));
            case ValueKind::Bool:
                if (!value.is_boolean()) return Problem(name, "expected true or false", value);
                *static_cast<bool*>(slot) = value.get<bool>();
                return;
            case ValueKind::Float:
                return Float(f, value, name, *static_cast<float*>(slot));
            case ValueKind::Record:
                if (!value.is_object()) return Problem(name, "expected an object", value);
                return Record(*f.type->record, slot, value, name + ".");
            default:
                assert(false && "the save record holds flags, ints, bools, floats and records");
                return;
        }
    }

    // The array is built aside and moved in last, so a bad sixth entry leaves the field as it was
    // instead of half replaced. With 30 flags in the field and 23 in the file, 0..22 come from the
    // file and 23..29 from the field; a file with 35 makes the field 35 long.
    void Flags(const Json& value, const std::string& name, std::vector<bool>& field) {
        if (!value.is_array()) return Problem(name, "expected an array of true/false", value);
        if (value.size() > SaveDataJson::kMaxFlags) {
            return Problem(name, "has " + std::to_string(value.size()) + " entries, more than " +
                                     std::to_string(SaveDataJson::kMaxFlags));
        }
        std::vector<bool> stored;
        stored.reserve(value.size());
        for (size_t i = 0; i < value.size(); ++i) {
            const Json& e = value[i];
            if (!e.is_boolean()) {
                return Problem(name + "[" + std::to_string(i) + "]", "expected true or false", e);
            }
            stored.push_back(e.get<bool>());
        }
        // Entries beyond a shorter stored array keep their new-player value.
        for (size_t i = stored.size(); i < field.size(); ++i) stored.push_back(field[i]);
        field = std::move(stored);
    }

    // Limits are compared in 64 bits, before narrowing to int: for 0..INT_MAX both 2147483648 and
    // -1 are refused, not wrapped or clamped. Testing the upper limit unsigned first keeps
    // 18446744073709551615 from turning into -1. A value written as 5.0 is refused too, being
    // stored as a float.
    void Int(const FieldInfo& f, const Json& value, const std::string& name, int& field) {
        const long long lo = f.ranged ? static_cast<long long>(f.min) : INT_MIN;
        const long long hi = f.ranged ? static_cast<long long>(f.max) : INT_MAX;
        const std::string range =
            "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
        if (!value.is_number_integer()) return Problem(name, range, value);
        // Non-negative integers arrive unsigned and may exceed the signed 64-bit range.
        const bool fits =
            value.is_number_unsigned()
                ? value.get<unsigned long long>() <= static_cast<unsigned long long>(hi) &&
                      static_cast<long long>(value.get<unsigned long long>()) >= lo
                : value.get<long long>() >= lo && value.get<long long>() <= hi;
        if (!fits) return Problem(name, range, value);
        field = static_cast<int>(value.get<long long>());
    }

    void Float(const FieldInfo& f, const Json& value, const std::string& name, float& field) {
        if (!value.is_number()) return Problem(name, "expected a number", value);
        const double lo = f.ranged ? f.min : -FLT_MAX;
        const double hi = f.ranged ? f.max : FLT_MAX;
        const double v = value.get<double>();
        // NaN compares false with both limits, so it needs the isfinite test. The check runs on
        // the double because casting one beyond the range of float is undefined behaviour.
        if (!std::isfinite(v) || v < lo || v > hi) {
            return Problem(name, "expected a number from " + Bound(lo) + " to " + Bound(hi), value);
        }
        field = static_cast<float>(v);
    }

  public:
    void Problem(const std::string& member, const std::string& what) {
        problems_.push_back("member \"" + member + "\" " + what + "; kept the current value");
    }

  private:
    void Problem(const std::string& member, const std::string& expected, const Json& found) {
        problems_.push_back("member \"" + member + "\": " + expected + ", found " +
                            JsonInput::Excerpt(found) + "; kept the current value");
    }

    std::vector<std::string>& problems_;
};

// A level past the item's count would index past its art: an item whose pair the file
// changed into one that breaks current < levels keeps the pair it had.
void KeepGaragePairs(const GarageSaveData& before, GarageSaveData& garage, Reader& r) {
    for (int i = 0; i < GarageSaveData::kItemCount; ++i) {
        const int current = garage.Current(i);
        const int levels = garage.Levels(i);
        // If the record holds 1 of 3 and the file gives 5 as the current level, 5 < 3 fails and
        // the pair has changed, so both numbers go back to 1 and 3. A pair that already broke the
        // rule and was not altered by the file passes without a report.
        if (current < levels || (current == before.Current(i) && levels == before.Levels(i)))
            continue;
        const GarageItem& item = kGarageItems[static_cast<size_t>(i)];
        r.Problem(std::string("garageSaveData.") + item.current,
                  std::to_string(current) + " is not below " + item.levels + " (" +
                      std::to_string(levels) + ")");
        garage.Current(i) = before.Current(i);
        garage.Levels(i) = before.Levels(i);
    }
}

// The members of a reflected record in its field order.
OrderedJson WriteRecord(const RecordInfo& record, const void* object) {
    // The ordered type keeps the members in insertion order; plain nlohmann::json would sort them
    // by name.
    OrderedJson out = OrderedJson::object();
    for (const FieldInfo& f : record.fields) {
        const void* slot = f.address(const_cast<void*>(object));
        switch (f.type->kind) {
            case ValueKind::Flags:
                out[f.name] = *static_cast<const std::vector<bool>*>(slot);
                break;
            case ValueKind::Int:
                out[f.name] = *static_cast<const int*>(slot);
                break;
            case ValueKind::Bool:
                out[f.name] = *static_cast<const bool*>(slot);
                break;
            case ValueKind::Float:
                out[f.name] = ShortestDouble(*static_cast<const float*>(slot));
                break;
            case ValueKind::Record:
                out[f.name] = WriteRecord(*f.type->record, slot);
                break;
            default:
                assert(false && "the save record holds flags, ints, bools, floats and records");
        }
    }
    return out;
}

}  // namespace

std::string SaveDataJson::Write(const SaveDataFields& f) {
    return WriteRecord(RecordInfoOf<SaveDataFields>(), &f).dump(4) + "\n";
}

SaveDataJson::ReadResult SaveDataJson::Read(std::string_view text, SaveDataFields& fields) {
    ReadResult result;
    // A value nested too deep or a number out of range costs only the member holding it.
    Json root;
    std::string error;
    if (!JsonInput::ParseSkippingBadValues(text, root, error, result.problems)) {
        result.problems.push_back("not valid JSON (empty, truncated or damaged): " + error);
        return result;
    }
    if (!root.is_object()) {
        result.problems.push_back("expected a JSON object at the top, found " +
                                  std::string(root.type_name()));
        return result;
    }
    // This says only that the top level was an object, so it stays true even when members are
    // refused below.
    result.parsed = true;
    Reader r(result.problems);
    const GarageSaveData garageBefore = fields.garageSaveData;
    r.Record(RecordInfoOf<SaveDataFields>(), &fields, root, "");
    // Runs once the whole record is in, because the two halves of a pair are separate members and
    // either may be the one that breaks it.
    KeepGaragePairs(garageBefore, fields.garageSaveData, r);
    return result;
}

}  // namespace carspa
