#include "persistence/PrefKeys.hpp"

#include <cassert>

namespace carspa::PrefKeys {
namespace {

// Reads a positive decimal number without sign or leading zero from the front of `s`.
bool TakeNumber(std::string_view& s) {
    if (s.empty() || s.front() < '1' || s.front() > '9') return false;
    size_t n = 0;
    while (n < s.size() && s[n] >= '0' && s[n] <= '9') ++n;
    if (n > 9) return false;  // beyond any car or step count, and keeps the value in an int
    s.remove_prefix(n);
    return true;
}

bool TakePrefix(std::string_view& s, std::string_view prefix) {
    if (!s.starts_with(prefix)) return false;
    s.remove_prefix(prefix.size());
    return true;
}

}  // namespace

ComposedPrefKey SLevel(int n) {
    assert(n >= 1 && "SLevel takes the car number (index + 1)");
    return {"SLevel" + std::to_string(n), 0};
}

ComposedPrefKey CLevel(int n) {
    assert(n >= 1 && "CLevel takes the car number (index + 1)");
    return {"CLevel" + std::to_string(n), 0};
}

ComposedPrefKey LevelTool(int n, int m) {
    assert(n >= 1 && m >= 1 && "LevelTool takes the car and step numbers (index + 1)");
    return {"Level" + std::to_string(n) + "Tool" + std::to_string(m), 0};
}

const IntPrefKey* FindIntKey(std::string_view name) {
    for (const IntPrefKey& key : AllIntKeys) {
        if (key.name == name) return &key;
    }
    return nullptr;
}

bool IsIntKey(std::string_view name) {
    if (FindIntKey(name)) return true;
    std::string_view s = name;
    if (TakePrefix(s, "SLevel") || TakePrefix(s, "CLevel")) return TakeNumber(s) && s.empty();
    s = name;
    return TakePrefix(s, "Level") && TakeNumber(s) && TakePrefix(s, "Tool") && TakeNumber(s) &&
           s.empty();
}

}  // namespace carspa::PrefKeys
