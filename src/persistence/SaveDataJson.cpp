#include "persistence/SaveDataJson.hpp"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "core/JsonInput.hpp"

namespace carspa {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// The sixteen garage members in file order, paired (current level, number of levels).
struct GarageMember {
    const char* current;
    int GarageSaveData::*currentField;
    const char* levels;
    int GarageSaveData::*levelsField;
};
constexpr GarageMember kGarage[GarageSaveData::kItemCount] = {
    {"currentBG", &GarageSaveData::currentBG, "BG_Levels", &GarageSaveData::BG_Levels},
    {"currentToolsHolder", &GarageSaveData::currentToolsHolder, "ToolsHolder_Levels",
     &GarageSaveData::ToolsHolder_Levels},
    {"currentPoster", &GarageSaveData::currentPoster, "Poster_Levels",
     &GarageSaveData::Poster_Levels},
    {"currentLight", &GarageSaveData::currentLight, "Light_Levels", &GarageSaveData::Light_Levels},
    {"currentFloor", &GarageSaveData::currentFloor, "Floor_Levels", &GarageSaveData::Floor_Levels},
    {"currentChair", &GarageSaveData::currentChair, "Chair_Levels", &GarageSaveData::Chair_Levels},
    {"currentShelf", &GarageSaveData::currentShelf, "Shelf_Levels", &GarageSaveData::Shelf_Levels},
    {"currentTable", &GarageSaveData::currentTable, "Table_Levels", &GarageSaveData::Table_Levels},
};

// A float written with the fewest digits that read back as the same float (0.33f is
// "0.33", not "0.33000001311302185").
double ShortestDouble(float f) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, f);
    if (ec != std::errc()) return f;
    *end = '\0';
    return std::strtod(buf, nullptr);
}

class Reader {
  public:
    explicit Reader(std::vector<std::string>& problems) : problems_(problems) {}

    void Flags(const Json& root, const char* name, std::vector<bool>& field) {
        auto it = root.find(name);
        if (it == root.end()) return;
        if (!it->is_array()) return Problem(name, "expected an array of true/false", *it);
        if (it->size() > SaveDataJson::kMaxFlags) {
            return Problem(name, "has " + std::to_string(it->size()) + " entries, more than " +
                                     std::to_string(SaveDataJson::kMaxFlags));
        }
        std::vector<bool> stored;
        stored.reserve(it->size());
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& e = (*it)[i];
            if (!e.is_boolean()) {
                return Problem(std::string(name) + "[" + std::to_string(i) + "]",
                               "expected true or false", e);
            }
            stored.push_back(e.get<bool>());
        }
        // Entries beyond a shorter stored array keep their new-player value.
        for (size_t i = stored.size(); i < field.size(); ++i) stored.push_back(field[i]);
        field = std::move(stored);
    }

    void Int(const Json& obj, const std::string& where, const char* name, int& field, int lo,
             int hi) {
        auto it = obj.find(name);
        if (it == obj.end()) return;
        const std::string range =
            "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
        if (!it->is_number_integer()) return Problem(where + name, range, *it);
        // Non-negative integers arrive unsigned and may exceed the signed 64-bit range.
        const bool fits =
            it->is_number_unsigned()
                ? it->get<unsigned long long>() <= static_cast<unsigned long long>(hi) &&
                      static_cast<long long>(it->get<unsigned long long>()) >= lo
                : it->get<long long>() >= lo && it->get<long long>() <= hi;
        if (!fits) return Problem(where + name, range, *it);
        field = static_cast<int>(it->get<long long>());
    }

    void Bool(const Json& root, const char* name, bool& field) {
        auto it = root.find(name);
        if (it == root.end()) return;
        if (!it->is_boolean()) return Problem(name, "expected true or false", *it);
        field = it->get<bool>();
    }

    void Fraction(const Json& root, const char* name, float& field) {
        auto it = root.find(name);
        if (it == root.end()) return;
        if (!it->is_number()) return Problem(name, "expected a number", *it);
        const double v = it->get<double>();
        if (!std::isfinite(v) || v < 0 || v > FLT_MAX) {
            return Problem(name, "expected a number from 0 to " + std::to_string(FLT_MAX), *it);
        }
        field = static_cast<float>(v);
    }

    void Garage(const Json& root, GarageSaveData& garage) {
        auto it = root.find("garageSaveData");
        if (it == root.end()) return;
        if (!it->is_object()) return Problem("garageSaveData", "expected an object", *it);
        const std::string where = "garageSaveData.";
        for (const GarageMember& m : kGarage) {
            int current = garage.*m.currentField;
            int levels = garage.*m.levelsField;
            Int(*it, where, m.levels, levels, 1, SaveDataJson::kMaxGarageLevels);
            Int(*it, where, m.current, current, 0, SaveDataJson::kMaxGarageLevels - 1);
            // A level past the item's count would index past its art: keep the pair as it
            // was rather than half of it.
            if (current >= levels) {
                Problem(where + m.current, std::to_string(current) + " is not below " + m.levels +
                                               " (" + std::to_string(levels) + ")");
                continue;
            }
            garage.*m.currentField = current;
            garage.*m.levelsField = levels;
        }
    }

  private:
    void Problem(const std::string& member, const std::string& what) {
        problems_.push_back("member \"" + member + "\" " + what + "; kept the current value");
    }
    void Problem(const std::string& member, const std::string& expected, const Json& found) {
        problems_.push_back("member \"" + member + "\": " + expected + ", found " +
                            JsonInput::Excerpt(found) + "; kept the current value");
    }

    std::vector<std::string>& problems_;
};

}  // namespace

std::string SaveDataJson::Write(const SaveDataFields& f) {
    OrderedJson root;
    root["Tools"] = f.Tools;
    root["Stickers"] = f.Stickers;
    root["Colors"] = f.Colors;
    root["coins"] = f.coins;
    root["tipJarAvailability"] = f.tipJarAvailability;
    root["percentage"] = ShortestDouble(f.percentage);
    OrderedJson& garage = root["garageSaveData"];
    garage = OrderedJson::object();
    for (const GarageMember& m : kGarage) {
        garage[m.current] = f.garageSaveData.*m.currentField;
        garage[m.levels] = f.garageSaveData.*m.levelsField;
    }
    return root.dump(4) + "\n";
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
    result.parsed = true;
    Reader r(result.problems);
    r.Flags(root, "Tools", fields.Tools);
    r.Flags(root, "Stickers", fields.Stickers);
    r.Flags(root, "Colors", fields.Colors);
    r.Int(root, "", "coins", fields.coins, 0, INT_MAX);
    r.Bool(root, "tipJarAvailability", fields.tipJarAvailability);
    r.Fraction(root, "percentage", fields.percentage);
    r.Garage(root, fields.garageSaveData);
    return result;
}

}  // namespace carspa
