#pragma once
// SaveDataFields <-> the text of SaveData.json, walking the record's reflected fields (one
// list, in SaveDataFields::reflect), with the ranges given there.
//
// Writing puts the members in their fixed order, pretty-printed with four-space indents.
// Reading goes member by member into an existing record: a member present and valid
// replaces the field, a missing one keeps it, an unknown one is ignored. A member of the
// wrong type or out of range also keeps the field and is reported, so one bad value never
// costs the rest of the file.
#include <string>
#include <string_view>
#include <vector>

#include "persistence/SaveDataFields.hpp"

namespace carspa {

class SaveDataJson {
  public:
    /// Longest flag array accepted from a file; far above any content, it stops a damaged
    /// file from growing the record (and every later save) without bound.
    static constexpr size_t kMaxFlags = 1024;
    /// Highest garage level count accepted from a file.
    static constexpr int kMaxGarageLevels = GarageSaveData::kMaxLevels;

    static std::string Write(const SaveDataFields& fields);

    struct ReadResult {
        bool parsed = false;                ///< the text was a JSON object
        std::vector<std::string> problems;  ///< one line per member that could not be used
        bool Clean() const { return parsed && problems.empty(); }
    };

    /// Overlays `text` onto `fields`. A flag array shorter than the one in `fields` replaces
    /// only its leading entries: the rest keep their current (new-player) values, so code
    /// indexing by tool number never runs off a file written before tools were added.
    static ReadResult Read(std::string_view text, SaveDataFields& fields);
};

}  // namespace carspa
