#pragma once
// Every preference-store key the game uses, with its value type and the value a read
// returns when the key is absent. Game code reads and writes through these constants
// (PrefKeys::Get(prefs, PrefKeys::Music)) and never spells a key as a literal, so a key
// can only be misspelt once, here.
#include <array>
#include <string>
#include <string_view>

#include "core/Prefs.hpp"

namespace carspa {

/// An integer preference: its key text and the value read when it is absent.
struct IntPrefKey {
    std::string_view name;
    int defaultValue = 0;
};

/// A text preference. Its absent-value is computed by the reader (for the daily-reward
/// clock it is "now"), so the catalogue carries none.
struct TextPrefKey {
    std::string_view name;
};

/// An integer key composed at run time ("SLevel3", "Level2Tool5"); absent reads give 0.
struct ComposedPrefKey {
    std::string name;
    int defaultValue = 0;
};

namespace PrefKeys {

// Settings and device class.
inline constexpr IntPrefKey Music{"Music", 1};          ///< music switch: 1 on, 0 off
inline constexpr IntPrefKey Sound{"Sound", 1};          ///< sound-effects switch: 1 on, 0 off
inline constexpr IntPrefKey Haptic{"Haptic", 1};        ///< haptics switch: 1 on, 0 off
inline constexpr IntPrefKey MaxAdStop{"MaxAdStop", 0};  ///< 1: mediation SDK unused (small device)
inline constexpr IntPrefKey AdsStop{"AdsStop", 0};      ///< 1: second ad network unused too
inline constexpr IntPrefKey Audio{"Audio", 1};  ///< 0 mutes the mediation SDK; never written

// Start-up and progress.
inline constexpr IntPrefKey FIRST_PLAY{"FIRST_PLAY", 0};      ///< 1: the app has run before
inline constexpr IntPrefKey FIRST_SPLASH{"FIRST_SPLASH", 0};  ///< 1: the first splash was shown
inline constexpr IntPrefKey CarsUnlocked{"CarsUnlocked", 1};  ///< cars the player may drive, from 1
inline constexpr IntPrefKey SelectedCar{"SelectedCar", 0};    ///< index of the car to play, from 0
/// 1: the menu was reached after completing the first car. Reset to 0 at every app start.
inline constexpr IntPrefKey ComingFromGameplay{"ComingFromGameplay", 0};
/// Garage notice: 0 none, 1 to be shown, 2 shown.
inline constexpr IntPrefKey ShowFirstMetaGaragePopUp{"ShowFirstMetaGaragePopUp", 0};
inline constexpr IntPrefKey MetaGarageUnlocked{"MetaGarageUnlocked", 0};
inline constexpr IntPrefKey SpinWheelShownInGameplay{"SpinWheelShownInGameplay", 0};
inline constexpr IntPrefKey FirstSpinGiven{"FirstSpinGiven", 0};
inline constexpr IntPrefKey DailyRewardToGive{"DailyRewardToGive", 0};  ///< daily rewards granted
/// UTC time of the last daily-reward claim, written by InvariantDateTime::Format
/// ("MM/dd/yyyy HH:mm:ss"). Absent reads mean "now".
inline constexpr TextPrefKey LastPlayedTimeFORDR{"LastPlayedTimeFORDR"};

/// Every fixed integer key, for validation (the --pref option) and for tests.
inline constexpr std::array<IntPrefKey, 16> AllIntKeys{Music,
                                                       Sound,
                                                       Haptic,
                                                       MaxAdStop,
                                                       AdsStop,
                                                       Audio,
                                                       FIRST_PLAY,
                                                       FIRST_SPLASH,
                                                       CarsUnlocked,
                                                       SelectedCar,
                                                       ComingFromGameplay,
                                                       ShowFirstMetaGaragePopUp,
                                                       MetaGarageUnlocked,
                                                       SpinWheelShownInGameplay,
                                                       FirstSpinGiven,
                                                       DailyRewardToGive};

// Composed keys. n is the car number (its index plus 1), m the step number (index plus 1),
// both in plain decimal.
ComposedPrefKey SLevel(int n);            ///< "SLevel"+n: level-start event sent for car n
ComposedPrefKey CLevel(int n);            ///< "CLevel"+n: level-complete event sent for car n
ComposedPrefKey LevelTool(int n, int m);  ///< "Level"+n+"Tool"+m: step-start event sent

/// The fixed integer key named `name`, or nullptr.
const IntPrefKey* FindIntKey(std::string_view name);
/// True for a fixed integer key or a well-formed composed key ("SLevel12", "Level3Tool2";
/// numbers from 1, no sign, no leading zero).
bool IsIntKey(std::string_view name);

inline int Get(const IPrefs& prefs, const IntPrefKey& key) {
    return prefs.GetInt(key.name, key.defaultValue);
}
inline int Get(const IPrefs& prefs, const ComposedPrefKey& key) {
    return prefs.GetInt(key.name, key.defaultValue);
}
inline void Set(IPrefs& prefs, const IntPrefKey& key, int value) {
    prefs.SetInt(key.name, value);
}
inline void Set(IPrefs& prefs, const ComposedPrefKey& key, int value) {
    prefs.SetInt(key.name, value);
}
/// True the first time it is asked about `key` on this install (a once-only event's mark: the
/// key is 0 until then), and sets the key to 1.
inline bool FirstTime(IPrefs& prefs, const ComposedPrefKey& key) {
    if (Get(prefs, key) != 0) return false;
    Set(prefs, key, 1);
    return true;
}
inline std::string Get(const IPrefs& prefs, const TextPrefKey& key, std::string_view fallback) {
    return prefs.GetString(key.name, fallback);
}
inline void Set(IPrefs& prefs, const TextPrefKey& key, std::string_view value) {
    prefs.SetString(key.name, value);
}

}  // namespace PrefKeys
}  // namespace carspa
