/*
 * Carries out the settings panel's switches and links. Each TurnOn or TurnOff method ends in
 * Switch, which updates the buttons and the stored value; music and sound then also go to the
 * current AudioManager. SetupThings replays the stored values through those same methods, so
 * loading and tapping share one path. Both links pass through Open, which checks the address
 * before the device gets it.
 */
#include "audio/SettingsHandler.hpp"

#include <cctype>

#include "audio/AudioManager.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/World.hpp"
#include "persistence/PrefKeys.hpp"

namespace carspa {

namespace {
constexpr const char* kListingPrefix = "https://play.google.com/store/apps/details?id=";

bool On(IPrefs& prefs, const IntPrefKey& key) {
    return PrefKeys::Get(prefs, key) == 1;
}
}  // namespace

void SettingsHandler::OnEnable() {
    // The method is named by a string, so the compiler will not notice if SetupThings is renamed.
    Invoke("SetupThings", 0.1f);
}

void SettingsHandler::SetupThings() {
    IPrefs& prefs = world().prefs();
    // Each call also writes the setting back as 1 or 0, so a stored 5 reads as off and becomes 0.
    On(prefs, PrefKeys::Music) ? TurnOnMusic() : TurnOffMusic();
    On(prefs, PrefKeys::Sound) ? TurnOnSound() : TurnOffSound();
    On(prefs, PrefKeys::Haptic) ? TurnOnHaptic() : TurnOffHaptic();
}

void SettingsHandler::Switch(GameObject* onBtn, GameObject* offBtn, const IntPrefKey& key,
                             bool on) {
    // Either button may be missing from a scene; the choice is stored all the same.
    if (onBtn) onBtn->SetActive(on);
    if (offBtn) offBtn->SetActive(!on);
    PrefKeys::Set(world().prefs(), key, on ? 1 : 0);
}

void SettingsHandler::SetMusic(bool on) {
    Switch(MusicOnBtn, MusicOffBtn, PrefKeys::Music, on);
    // Without an audio manager the choice is still shown and stored, and a later SetupThings can
    // pass it to the mixer.
    if (AudioManager::instance) AudioManager::instance->SetMusic(on);
}

void SettingsHandler::SetSound(bool on) {
    Switch(SoundOnBtn, SoundOffBtn, PrefKeys::Sound, on);
    if (AudioManager::instance) AudioManager::instance->SetSFX(on);
}

void SettingsHandler::TurnOnMusic() {
    SetMusic(true);
}
void SettingsHandler::TurnOffMusic() {
    SetMusic(false);
}
void SettingsHandler::TurnOnSound() {
    SetSound(true);
}
void SettingsHandler::TurnOffSound() {
    SetSound(false);
}
void SettingsHandler::TurnOnHaptic() {
    Switch(HapticOnBtn, HapticOffBtn, PrefKeys::Haptic, true);
}
void SettingsHandler::TurnOffHaptic() {
    Switch(HapticOnBtn, HapticOffBtn, PrefKeys::Haptic, false);
}

std::string SettingsHandler::StoreListingUrl(const std::string& packageId) {
    // Java package rules: two or more dot-separated parts, each a letter then letters, digits
    // or underscores. Nothing else can reach the address.
    bool partStart = true;
    // Dots separate parts, so the count starts at one: "com.example.carspa" has two dots and ends
    // at 3.
    int parts = 1;
    for (char c : packageId) {
        // The character functions are undefined for negative values, which a plain char can hold
        // for bytes above 0x7f.
        const auto u = static_cast<unsigned char>(c);
        if (c == '.') {
            // A dot where a part should start means an empty part, as in ".com" or "com..example".
            if (partStart) return "";
            partStart = true;
            ++parts;
        } else if (partStart ? std::isalpha(u) != 0 : (std::isalnum(u) != 0 || c == '_')) {
            partStart = false;
        } else {
            return "";
        }
    }
    // Catches what the loop lets through: a trailing dot leaves `partStart` true, and a single
    // word such as "carspa" leaves `parts` at 1.
    if (packageId.empty() || partStart || parts < 2) return "";
    return kListingPrefix + packageId;
}

bool SettingsHandler::IsWebAddress(const std::string& url) {
    std::string scheme;
    for (char c : url.substr(0, url.find(':')))
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const size_t afterScheme = scheme.size() + 3;
    if ((scheme != "http" && scheme != "https") || url.compare(scheme.size(), 3, "://") != 0 ||
        url.size() <= afterScheme)
        return false;
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        // Refuses spaces, control characters and DEL. Bytes from 0x80 up, as in UTF-8 text, pass
        // because the value is unsigned.
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

void SettingsHandler::Open(const std::string& url, const char* what) {
    if (!IsWebAddress(url)) {
        Log::Error(std::string("SettingsHandler: the ") + what +
                   " is not an http(s) address in the scene: '" + url + "'");
        return;
    }
    world().device().OpenURL(url);
}

void SettingsHandler::RateUs() {
    const std::string url = StoreListingUrl(storePackageId);
    // Tested before Open so that the log names the faulty identifier instead of an empty address.
    if (url.empty()) {
        Log::Error("SettingsHandler: storePackageId '" + storePackageId +
                   "' is not a store identifier");
        return;
    }
    Open(url, "store listing");
}

void SettingsHandler::PrivacyPolicy() {
    Open(privacyPolicyUrl, "privacy policy");
}

void SettingsHandler::reflect(TypeBuilder<SettingsHandler>& t) {
    t.Base<Behaviour>()
        .Field("MusicOnBtn", &SettingsHandler::MusicOnBtn)
        .Field("MusicOffBtn", &SettingsHandler::MusicOffBtn)
        .Field("SoundOnBtn", &SettingsHandler::SoundOnBtn)
        .Field("SoundOffBtn", &SettingsHandler::SoundOffBtn)
        .Field("HapticOnBtn", &SettingsHandler::HapticOnBtn)
        .Field("HapticOffBtn", &SettingsHandler::HapticOffBtn)
        .Field("storePackageId", &SettingsHandler::storePackageId)
        .Field("privacyPolicyUrl", &SettingsHandler::privacyPolicyUrl)
        .Method("SetupThings", &SettingsHandler::SetupThings)
        .Method("TurnOnMusic", &SettingsHandler::TurnOnMusic)
        .Method("TurnOffMusic", &SettingsHandler::TurnOffMusic)
        .Method("TurnOnSound", &SettingsHandler::TurnOnSound)
        .Method("TurnOffSound", &SettingsHandler::TurnOffSound)
        .Method("TurnOnHaptic", &SettingsHandler::TurnOnHaptic)
        .Method("TurnOffHaptic", &SettingsHandler::TurnOffHaptic)
        .Method("RateUs", &SettingsHandler::RateUs)
        .Method("PrivacyPolicy", &SettingsHandler::PrivacyPolicy);
}

}  // namespace carspa
