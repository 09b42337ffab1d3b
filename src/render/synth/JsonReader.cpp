#include "render/synth/JsonReader.hpp"

#include <cmath>
#include <sstream>

#include "core/JsonInput.hpp"
#include "render/synth/SynthError.hpp"

namespace carspa {

JsonReader::JsonReader(const nlohmann::json& node, std::string source, std::string path)
    : node_(node), source_(std::move(source)), path_(std::move(path)) {
    if (!node_.is_object())
        Fail(path_.empty() ? "(root)" : path_, "expected an object, " + Describe(node_));
}

std::string JsonReader::PathOf(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

void JsonReader::Fail(const std::string& keyPath, const std::string& what) const {
    throw SynthError(source_ + ": " + keyPath + ": " + what);
}

std::string JsonReader::Describe(const nlohmann::json& value) {
    return "got " + JsonInput::Excerpt(value);
}

bool JsonReader::Has(std::string_view key) const {
    return node_.contains(key);
}

const nlohmann::json* JsonReader::Find(std::string_view key) {
    auto it = node_.find(key);
    if (it == node_.end()) return nullptr;
    read_.emplace(key);
    return &*it;
}

double JsonReader::Number(std::string_view key, double fallback, double min, double max) {
    const nlohmann::json* value = Find(key);
    if (!value) return fallback;
    std::ostringstream range;
    range << "expected a number in [" << min << ", " << max << "], ";
    if (!value->is_number()) Fail(PathOf(key), range.str() + Describe(*value));
    const double number = value->get<double>();
    if (!std::isfinite(number) || number < min || number > max)
        Fail(PathOf(key), range.str() + Describe(*value));
    return number;
}

double JsonReader::RequiredNumber(std::string_view key, double min, double max) {
    if (!Has(key)) Fail(PathOf(key), "missing (a number is required)");
    return Number(key, 0.0, min, max);
}

long long JsonReader::Integer(std::string_view key, long long fallback, long long min,
                              long long max) {
    const nlohmann::json* value = Find(key);
    if (!value) return fallback;
    const std::string expected =
        "expected an integer in [" + std::to_string(min) + ", " + std::to_string(max) + "], ";
    if (!value->is_number_integer()) Fail(PathOf(key), expected + Describe(*value));
    const long long number = value->get<long long>();
    if (number < min || number > max) Fail(PathOf(key), expected + Describe(*value));
    return number;
}

bool JsonReader::Bool(std::string_view key, bool fallback) {
    const nlohmann::json* value = Find(key);
    if (!value) return fallback;
    if (!value->is_boolean()) Fail(PathOf(key), "expected true or false, " + Describe(*value));
    return value->get<bool>();
}

std::string JsonReader::String(std::string_view key, std::string_view fallback) {
    const nlohmann::json* value = Find(key);
    if (!value) return std::string(fallback);
    if (!value->is_string()) Fail(PathOf(key), "expected a string, " + Describe(*value));
    return value->get<std::string>();
}

std::string JsonReader::Choice(std::string_view key, std::string_view fallback,
                               std::initializer_list<std::string_view> choices) {
    const bool present = Has(key);
    std::string text = String(key, fallback);
    for (std::string_view choice : choices) {
        if (text == choice) return text;
    }
    std::string list;
    for (std::string_view choice : choices)
        list += (list.empty() ? "\"" : ", \"") + std::string(choice) + "\"";
    Fail(PathOf(key), present ? "expected one of " + list + ", " + Describe(node_.at(key))
                              : "missing (expected one of " + list + ")");
}

const nlohmann::json& JsonReader::Value(std::string_view key) {
    const nlohmann::json* value = Find(key);
    if (!value) Fail(PathOf(key), "missing");
    return *value;
}

JsonReader JsonReader::Object(std::string_view key) {
    return JsonReader(Value(key), source_, PathOf(key));
}

JsonReader JsonReader::Nested(const nlohmann::json& node, const std::string& path) const {
    return JsonReader(node, source_, path);
}

void JsonReader::Finish() const {
    for (auto it = node_.begin(); it != node_.end(); ++it) {
        if (read_.find(it.key()) == read_.end()) Fail(PathOf(it.key()), "unknown key");
    }
}

}  // namespace carspa
