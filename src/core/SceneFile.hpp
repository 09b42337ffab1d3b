#pragma once
// Reading scene and prefab files: JSON documents whose "format" says which version of the
// layout they use. Keys keep their written order (components wake in that order).
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/SceneFileError.hpp"

namespace carspa {

using Json = nlohmann::ordered_json;

class SceneFile {
  public:
    /// The one layout version this build reads.
    static constexpr int kFormat = 1;

    /// Parses `text` and checks its "format"; false with the problems added to `errors`.
    static bool Parse(std::string_view text, const std::string& file, Json& out,
                      std::vector<SceneFileError>& errors);
    /// Reads `root`/`relative` and parses it; false (with an error naming `relative`) if missing.
    static bool Read(const std::string& root, const std::string& relative, Json& out,
                     std::vector<SceneFileError>& errors);
    /// A path written in content that stays inside the content root: relative, no "..",
    /// no backslashes or drive letters. Content comes from people, so it is never trusted
    /// to name files outside the tree.
    static bool IsSafeRelativePath(std::string_view path);
    /// A short, readable rendering of a JSON value for messages (long values are cut).
    static std::string Describe(const Json& value);
    /// What an object is called before it is built: its "name", else the prefab it copies.
    static std::string NameOf(const Json& object);
};

}  // namespace carspa
