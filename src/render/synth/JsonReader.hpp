#pragma once
// Strict reading of one JSON object of a sound description. Every accessor names the key it
// reads, so errors can say "file: voices[1].envelope.attack: expected ..."; Finish() rejects
// keys nobody asked for, which catches typos such as "atack" that would otherwise be silently
// ignored and leave an author wondering why the sound did not change.
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

namespace carspa {

class JsonReader {
  public:
    /// `source` names the file in messages; `path` is this object's key path ("" at the root).
    JsonReader(const nlohmann::json& node, std::string source, std::string path);

    bool Has(std::string_view key) const;
    /// A number in [min, max]; `fallback` when the key is absent.
    double Number(std::string_view key, double fallback, double min, double max);
    double RequiredNumber(std::string_view key, double min, double max);
    /// An integer in [min, max]; `fallback` when absent.
    long long Integer(std::string_view key, long long fallback, long long min, long long max);
    bool Bool(std::string_view key, bool fallback);
    std::string String(std::string_view key, std::string_view fallback);
    /// One of `choices`; `fallback` when absent.
    std::string Choice(std::string_view key, std::string_view fallback,
                       std::initializer_list<std::string_view> choices);
    /// The raw value of a present key (marks it as read).
    const nlohmann::json& Value(std::string_view key);
    /// A reader for the object under `key` (which must be present and an object).
    JsonReader Object(std::string_view key);
    /// A reader for an object that is not under a key of this one (array elements).
    JsonReader Nested(const nlohmann::json& node, const std::string& path) const;

    /// Throws for every key present but never read.
    void Finish() const;

    std::string PathOf(std::string_view key) const;
    const std::string& Path() const { return path_; }
    const std::string& Source() const { return source_; }
    [[noreturn]] void Fail(const std::string& keyPath, const std::string& what) const;
    /// "got <short rendering of the value>" for messages.
    static std::string Describe(const nlohmann::json& value);

  private:
    const nlohmann::json* Find(std::string_view key);

    const nlohmann::json& node_;
    std::string source_;
    std::string path_;
    std::set<std::string, std::less<>> read_;
};

}  // namespace carspa
