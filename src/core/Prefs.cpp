/*
 * Typed reads that never convert between integers and texts; the map's transparent comparator lets
 * them search without building a std::string key.
 */
#include "core/Prefs.hpp"

namespace carspa {

int MemoryPrefs::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.isInt ? it->second.i : fallback;
}

std::string MemoryPrefs::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && !it->second.isInt ? it->second.s : std::string(fallback);
}

}  // namespace carspa
