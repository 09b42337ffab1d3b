/*
 * Decides whether consent applies, hands out the form and derives the status from the stored
 * answer. Update has to be answered before LoadForm can give a form, since applies_ starts false
 * and changes only when that answer is delivered.
 */
#include "ads/SimulatedConsent.hpp"

#include <algorithm>

#include "ads/SimulatedConsentForm.hpp"
#include "core/World.hpp"

namespace carspa {

void SimulatedConsent::Update(const ConsentRequestParameters& request,
                              std::function<void(std::optional<AdError>)> done) {
    if (!world_) return;
    const auto& ids = request.debugSettings.testDeviceHashedIds;
    const bool testDevice = std::find(ids.begin(), ids.end(), kDeviceHashedId) != ids.end();
    const DebugGeography geography =
        testDevice ? request.debugSettings.debugGeography : DebugGeography::Disabled;
    // With eea_ false, a listed test device set to EEA still needs consent. With eea_ true, a test
    // device set to a geography other than EEA or Disabled does not; an unlisted device follows
    // eea_ alone.
    const bool applies =
        geography == DebugGeography::EEA || (geography == DebugGeography::Disabled && eea_);
    world_->MainThread().Post(
        [this, applies, done = std::move(done)] {
            applies_ = applies;
            updated_ = true;
            if (world_) world_->prefs().SetInt(kGdprAppliesKey, applies ? 1 : 0);
            if (done) done(std::nullopt);
        },
        kAnswerSeconds);
}

// Obtained means that an answer exists, not that the player agreed: a refusal writes the same key.
ConsentStatus SimulatedConsent::GetConsentStatus() const {
    if (!updated_ || !world_) return ConsentStatus::Unknown;
    if (!applies_) return ConsentStatus::NotRequired;
    return world_->prefs().HasKey(kPurposeConsentsKey) ? ConsentStatus::Obtained
                                                       : ConsentStatus::Required;
}

void SimulatedConsent::LoadForm(FormLoaded done) {
    if (!world_) return;
    world_->MainThread().Post(
        [this, done = std::move(done)] {
            if (!done) return;
            if (!applies_)
                done(nullptr, AdError{2, "No available form can be built."});
            else
                done(std::make_shared<SimulatedConsentForm>(*this, *world_), std::nullopt);
        },
        kAnswerSeconds);
}

void SimulatedConsent::StoreAnswer(bool consented) {
    // One digit per purpose, ten in all, each set alike because the dialog gives a single yes or
    // no.
    if (world_)
        world_->prefs().SetString(kPurposeConsentsKey, consented ? "1111111111" : "0000000000");
}

}  // namespace carspa
