/*
 * Counts and logs haptic requests on a desktop, and supplies that desktop service as the locator's
 * built-in one.
 */
#include "audio/Haptics.hpp"

#include <algorithm>
#include <string>

#include "core/Log.hpp"

namespace carspa {

std::string_view HapticTypeName(HapticType type) {
    // Indexed by the enum's value, so the order must match HapticType, and a new type needs a name
    // here and a higher kHapticTypeCount.
    static constexpr std::array<std::string_view, kHapticTypeCount> names{
        "Selection",    "Success",     "Warning",     "Failure",    "LightImpact",
        "MediumImpact", "HeavyImpact", "RigidImpact", "SoftImpact", "None"};
    return names[static_cast<size_t>(type)];
}

void DesktopHaptics::Play(HapticType type) {
    ++presets_[static_cast<size_t>(type)];
    Log::Debug("haptic " + std::string(HapticTypeName(type)));
}

void DesktopHaptics::Vibrate() {
    ++vibrations_;
    Log::Debug("vibrate");
}

size_t RecordingHaptics::Count(HapticType type) const {
    return static_cast<size_t>(std::count(presets.begin(), presets.end(), type));
}

template <>
IHaptics& Haptics::BuiltIn() {
    // Constructed on the first call and shared from then on, so its counts add up over the whole
    // run.
    static DesktopHaptics desktop;
    return desktop;
}

}  // namespace carspa
