#pragma once
// The preference store: a persistent key-value store of integers and texts.
// Every key the game uses is named once in persistence/PrefKeys.hpp; code never
// spells a key as a literal.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace carspa {

class IPrefs {
  public:
    virtual ~IPrefs() = default;
    virtual bool HasKey(std::string_view key) const = 0;
    /// The stored integer, or `fallback` when the key is absent or holds a text.
    virtual int GetInt(std::string_view key, int fallback = 0) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    /// The stored text, or `fallback` when the key is absent or holds an integer.
    virtual std::string GetString(std::string_view key, std::string_view fallback = {}) const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
};

/// In-memory store for tests and for a run whose disk store cannot be opened.
class MemoryPrefs final : public IPrefs {
  public:
    bool HasKey(std::string_view key) const override { return values_.count(std::string(key)) > 0; }
    int GetInt(std::string_view key, int fallback = 0) const override;
    void SetInt(std::string_view key, int value) override {
        values_[std::string(key)] = Value{value, {}, true};
    }
    std::string GetString(std::string_view key, std::string_view fallback = {}) const override;
    void SetString(std::string_view key, std::string_view value) override {
        values_[std::string(key)] = Value{0, std::string(value), false};
    }
    void DeleteKey(std::string_view key) override { values_.erase(std::string(key)); }

  private:
    struct Value {
        int i = 0;
        std::string s;
        bool isInt = true;
    };
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace carspa
