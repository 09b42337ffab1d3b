/*
 * Reads a JSON file below a root folder and accepts it only if it is an object with the supported
 * format number. Read checks the path, loads the bytes and passes them to Parse. Either one stops
 * at its first problem, appends it to errors and returns false; errors is never cleared here.
 * Describe and NameOf turn JSON values into short text.
 */
#include "core/SceneFile.hpp"

#include <fstream>
#include <iterator>

#include "core/JsonInput.hpp"

namespace carspa {

// On false, out may still hold a parsed document, for instance one with the wrong format number,
// so use it only on true.
bool SceneFile::Parse(std::string_view text, const std::string& file, Json& out,
                      std::vector<SceneFileError>& errors) {
    std::string error;
    if (!JsonInput::Parse(text, out, error)) {
        errors.push_back({file, "", "", "not valid JSON: " + error});
        return false;
    }
    if (!out.is_object()) {
        errors.push_back({file, "", "", "expected a JSON object at the top, got " + Describe(out)});
        return false;
    }
    auto it = out.find("format");
    if (it == out.end()) {
        errors.push_back(
            {file, "", "format", "missing (expected \"format\": " + std::to_string(kFormat) + ")"});
        return false;
    }
    // The type test comes first, so a string or a float such as 1.0 is reported, not converted.
    if (!it->is_number_integer() || it->get<long long>() != kFormat) {
        errors.push_back({file, "", "format",
                          "unsupported format " + Describe(*it) + " (expected " +
                              std::to_string(kFormat) + ")"});
        return false;
    }
    return true;
}

bool SceneFile::Read(const std::string& root, const std::string& relative, Json& out,
                     std::vector<SceneFileError>& errors) {
    if (!IsSafeRelativePath(relative)) {
        errors.push_back({relative, "", "", "not a path inside the content folder"});
        return false;
    }
    // Binary mode keeps the bytes as stored, with no line-ending translation on Windows.
    std::ifstream in(root + "/" + relative, std::ios::binary);
    if (!in) {
        errors.push_back({relative, "", "", "file not found under " + root});
        return false;
    }
    // The braces matter: with parentheses this line would declare a function.
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return Parse(text, relative, out, errors);
}

bool SceneFile::IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    // The <= lets a trailing slash be caught: for "scenes/" start becomes 7, the length, and the
    // last pass finds an empty part. Dots inside a longer part, as in "a..b", are accepted.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part = path.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::string SceneFile::Describe(const Json& value) {
    std::string kind;
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            kind = "bool";
            break;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            kind = "int";
            break;
        case Json::value_t::number_float:
            kind = "number";
            break;
        case Json::value_t::string:
            kind = "string";
            break;
        case Json::value_t::array:
            kind = "array";
            break;
        case Json::value_t::object:
            kind = "object";
            break;
        default:
            kind = "value";
            break;
    }
    return kind + " " + JsonInput::Excerpt(value);
}

// A name that is not a string is passed over: {"name": 5, "prefab": "car"} gives "car". An empty
// string counts as a name and is returned as it is.
std::string SceneFile::NameOf(const Json& object) {
    if (object.is_object()) {
        auto n = object.find("name");
        if (n != object.end() && n->is_string()) return n->get<std::string>();
        auto p = object.find("prefab");
        if (p != object.end() && p->is_string()) return p->get<std::string>();
    }
    return "GameObject";
}

}  // namespace carspa
