/*
 * Sends haptic requests to the haptics service when the player's setting allows it, and plays two
 * timed patterns as coroutines. The named presets all go through Preset, and the patterns tap
 * through HeavyImpact, so the setting is read again at every tap. Both patterns use
 * `playVibration`: it keeps a new pulse from starting and keeps the loop in Vibrate going.
 */
#include "audio/VibrationManager.hpp"

#include "audio/Haptics.hpp"
#include "core/World.hpp"
#include "persistence/PrefKeys.hpp"

namespace carspa {

VibrationManager* VibrationManager::instance = nullptr;

void VibrationManager::Awake() {
    instance = this;
}

void VibrationManager::OnDestroy() {
    // A scene's service dies with its scene; leave no dangling instance behind.
    if (instance == this) instance = nullptr;
}

void VibrationManager::Preset(int type) {
    // Turning haptics off in the middle of a pattern silences its remaining taps, though the
    // coroutine runs on.
    if (PrefKeys::Get(world().prefs(), PrefKeys::Haptic) != 1) return;
    // The cast checks nothing, so `type` must be the value of a HapticType enumerator, as it is in
    // the methods below.
    Haptics::Get().Play(static_cast<HapticType>(type));
}

void VibrationManager::SoftImpact() {
    Preset(static_cast<int>(HapticType::SoftImpact));
}
void VibrationManager::HeavyImpact() {
    Preset(static_cast<int>(HapticType::HeavyImpact));
}
void VibrationManager::Failure() {
    Preset(static_cast<int>(HapticType::Failure));
}
void VibrationManager::LightImpact() {
    Preset(static_cast<int>(HapticType::LightImpact));
}
void VibrationManager::MediumImpact() {
    Preset(static_cast<int>(HapticType::MediumImpact));
}
void VibrationManager::RigidImpact() {
    Preset(static_cast<int>(HapticType::RigidImpact));
}
void VibrationManager::Selection() {
    Preset(static_cast<int>(HapticType::Selection));
}
void VibrationManager::None() {
    Preset(static_cast<int>(HapticType::None));
}
void VibrationManager::Success() {
    Preset(static_cast<int>(HapticType::Success));
}
void VibrationManager::Warning() {
    Preset(static_cast<int>(HapticType::Warning));
}

void VibrationManager::SingleVibration() {
    if (PrefKeys::Get(world().prefs(), PrefKeys::Haptic) == 0 || playVibration) return;
    StartCoroutine(Pulse());
}

Routine VibrationManager::Pulse() {
    // Set before the first tap and cleared 0.5 s after the second: taps fall at 0 and 0.5 s, and a
    // new pulse can start from 1 s.
    playVibration = true;
    HeavyImpact();
    co_await WaitForSeconds{0.5f};
    HeavyImpact();
    co_await WaitForSeconds{0.5f};
    playVibration = false;
}

void VibrationManager::PlayVibration(float duration, float startDelay) {
    // Must be set before the coroutine gets to its first check, or Vibrate would leave without a
    // tap.
    playVibration = true;
    StartCoroutine(Vibrate(startDelay));
    Invoke("StopVibrating", duration);
}

Routine VibrationManager::Vibrate(float startDelay) {
    co_await WaitForSeconds{startDelay};
    for (;;) {
        // Checked once a round, before the wait: the first tap comes 0.2 s after the start delay,
        // and clearing the flag during a wait still lets that round's tap through.
        if (!playVibration) co_return;
        co_await WaitForSeconds{0.2f};
        HeavyImpact();
    }
}

void VibrationManager::StopVibrating() {
    // Only the flag changes here; Vibrate sees it on its next round and ends itself.
    playVibration = false;
}

void VibrationManager::reflect(TypeBuilder<VibrationManager>& t) {
    // The methods registered here take no arguments; PlayVibration, which needs two, is not among
    // them.
    t.Base<Behaviour>()
        .Field("playVibration", &VibrationManager::playVibration)
        .Method("SingleVibration", &VibrationManager::SingleVibration)
        .Method("SoftImpact", &VibrationManager::SoftImpact)
        .Method("HeavyImpact", &VibrationManager::HeavyImpact)
        .Method("Failure", &VibrationManager::Failure)
        .Method("LightImpact", &VibrationManager::LightImpact)
        .Method("MediumImpact", &VibrationManager::MediumImpact)
        .Method("RigidImpact", &VibrationManager::RigidImpact)
        .Method("Selection", &VibrationManager::Selection)
        .Method("None", &VibrationManager::None)
        .Method("Success", &VibrationManager::Success)
        .Method("Warning", &VibrationManager::Warning)
        .Method("StopVibrating", &VibrationManager::StopVibrating);
}

}  // namespace carspa
