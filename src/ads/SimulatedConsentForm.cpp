/*
 * Puts the consent dialog up, has the service store the answer, then posts the dismissal, so the
 * answer is already saved when the caller hears of it.
 */
#include "ads/SimulatedConsentForm.hpp"

#include "ads/ConsentDialog.hpp"
#include "ads/SimulatedConsent.hpp"
#include "core/World.hpp"

namespace carspa {

void SimulatedConsentForm::Show(std::function<void(std::optional<AdError>)> dismissed) {
    if (ConsentDialog::Current()) {
        world_.MainThread().Post([dismissed] {
            if (dismissed) dismissed(AdError{1, "The consent form is already showing."});
        });
        return;
    }
    // The dialog's callback captures these references instead of this, so the form object may be
    // released while the dialog is up.
    SimulatedConsent& service = service_;
    World& world = world_;
    ConsentDialog::Show(world_, [&service, &world, dismissed](bool consented) {
        service.StoreAnswer(consented);
        world.MainThread().Post([dismissed] {
            if (dismissed) dismissed(std::nullopt);
        });
    });
}

}  // namespace carspa
