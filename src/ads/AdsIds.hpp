#pragma once
// Decides at every start which ad sources this device may use, from its memory, and keeps the
// answer in the preference store: at most 1024 MB no ads at all ("AdsStop" 1), at most 2050 MB
// the second network only ("MaxAdStop" 1). A stored 1 is never cleared. One per run, on an
// object that survives scene loads.
#include "core/Behaviour.hpp"

namespace carspa {

class IPrefs;

class AdsIds : public Behaviour {
  public:
    /// The first one created; null before and after.
    static AdsIds* instance;

    static constexpr int kNoAdsMaxMB = 1024;
    static constexpr int kSecondNetworkOnlyMaxMB = 2050;

    /// Stores what a device with `memoryMB` may use (only ever writes 1).
    static void StoreDeviceClass(IPrefs& prefs, int memoryMB);

    void Awake() override;
    void OnDestroy() override;

    static void reflect(TypeBuilder<AdsIds>& t) { t.Base<Behaviour>(); }
};

}  // namespace carspa
