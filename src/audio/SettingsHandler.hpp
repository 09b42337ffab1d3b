#pragma once
// The settings panel's content, in the menu and in the gameplay scene: the music, sound and
// haptics switches and the two links. Each switch shows one of its two objects, stores the
// choice ("Music", "Sound", "Haptic": 1 on, 0 off; absent counts as on, anything but 1 as
// off) and sends the music and sound switches to the mixer through AudioManager. Haptics is
// only stored; every haptic operation reads it when it runs.
//
// Opening and closing the panel belong to the scene controllers (GameManager and MenuManager
// OpenSettings/CloseSettings). The controllers also run SetupThings when their scene starts,
// so the stored switches hold from the first frame and not only once the panel has opened.
#include <string>

#include "core/Behaviour.hpp"

namespace carspa {

struct IntPrefKey;

class SettingsHandler : public Behaviour {
  public:
    GameObject* MusicOnBtn = nullptr;   ///< shown while music is on
    GameObject* MusicOffBtn = nullptr;  ///< shown while music is off
    GameObject* SoundOnBtn = nullptr;
    GameObject* SoundOffBtn = nullptr;
    GameObject* HapticOnBtn = nullptr;
    GameObject* HapticOffBtn = nullptr;
    /// The game's store identifier, reverse-domain ("com.example.carspa"); RateUs opens its
    /// listing page. Set in the scene; anything but dot-separated letters, digits and '_' is
    /// refused, so the address it makes can only ever be that listing.
    std::string storePackageId;
    /// The privacy-policy page, set in the scene; only an http or https address is opened.
    std::string privacyPolicyUrl;

    /// Brings every switch in line with its stored value.
    void SetupThings();
    void TurnOnMusic();
    void TurnOffMusic();
    void TurnOnSound();
    void TurnOffSound();
    void TurnOnHaptic();
    void TurnOffHaptic();
    /// Opens the store listing of `storePackageId`; neither link waits for or checks the result.
    void RateUs();
    void PrivacyPolicy();

    /// The listing page for a store identifier, or "" when the identifier is not well formed.
    static std::string StoreListingUrl(const std::string& packageId);
    /// True for an absolute http(s) address without spaces or control characters.
    static bool IsWebAddress(const std::string& url);

    /// Each time the handler becomes enabled it sets the switches up 0.1 s later.
    void OnEnable() override;
    static void reflect(TypeBuilder<SettingsHandler>& t);

  private:
    /// Shows the switch's on or off button and stores the setting.
    void Switch(GameObject* onBtn, GameObject* offBtn, const IntPrefKey& key, bool on);
    void SetMusic(bool on);
    void SetSound(bool on);
    void Open(const std::string& url, const char* what);
};

}  // namespace carspa
