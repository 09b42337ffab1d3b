/*
 * Writes the device's memory class to the preferences on Awake, then keeps a single instance alive
 * across scenes.
 */
#include "ads/AdsIds.hpp"

#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/World.hpp"
#include "persistence/PrefKeys.hpp"

namespace carspa {

AdsIds* AdsIds::instance = nullptr;

void AdsIds::StoreDeviceClass(IPrefs& prefs, int memoryMB) {
    // The limits are inclusive and overlap: 1024 MB sets both flags, 2050 MB only MaxAdStop, 2051
    // MB neither.
    if (memoryMB <= kNoAdsMaxMB) PrefKeys::Set(prefs, PrefKeys::AdsStop, 1);
    if (memoryMB <= kSecondNetworkOnlyMaxMB) PrefKeys::Set(prefs, PrefKeys::MaxAdStop, 1);
}

void AdsIds::Awake() {
    StoreDeviceClass(world().prefs(), world().device().SystemRamMB());
    if (instance && instance != this) {
        world().Destroy(gameObject());
        return;
    }
    instance = this;
    world().DontDestroyOnLoad(gameObject());
}

void AdsIds::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace carspa
