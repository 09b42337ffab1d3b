#pragma once
// The haptics library the game talks to: ten preset patterns and the device's one-shot
// vibration. A phone build binds the vibrator behind this interface; on a desktop there is
// nothing to shake, so DesktopHaptics only logs (at debug level) and counts.
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "core/ServiceLocator.hpp"

namespace carspa {

enum class HapticType {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
    None
};
inline constexpr size_t kHapticTypeCount = 10;
std::string_view HapticTypeName(HapticType type);

class IHaptics {
  public:
    virtual ~IHaptics() = default;
    /// A preset pattern, without falling back to a plain vibration and without controller rumble.
    virtual void Play(HapticType type) = 0;
    /// The device's plain one-shot vibration.
    virtual void Vibrate() = 0;
};

class DesktopHaptics final : public IHaptics {
  public:
    void Play(HapticType type) override;
    void Vibrate() override;
    size_t PresetCount(HapticType type) const { return presets_[static_cast<size_t>(type)]; }
    size_t VibrateCount() const { return vibrations_; }

  private:
    std::array<size_t, kHapticTypeCount> presets_{};
    size_t vibrations_ = 0;
};

/// Remembers every request in order, for tests. A plain vibration is recorded as `None`
/// in `vibrations` and not in `presets`.
class RecordingHaptics final : public IHaptics {
  public:
    void Play(HapticType type) override { presets.push_back(type); }
    void Vibrate() override { ++vibrations; }
    size_t Count(HapticType type) const;
    std::vector<HapticType> presets;
    size_t vibrations = 0;
};

/// The process-wide haptics service (a DesktopHaptics unless one was installed).
using Haptics = ServiceLocator<IHaptics>;
template <>
IHaptics& Haptics::BuiltIn();

}  // namespace carspa
