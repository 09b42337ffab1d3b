/*
 * Turns the nozzle's trigger contact into a single FuelVan call on the touched filler.
 * fuelingComplete is the latch: Awake clears it and the first contact with the right tag sets it,
 * so it is already true while the refuelling still runs.
 */
#include "tools/repair/FuelDetection.hpp"

#include "core/Collider2D.hpp"
#include "core/GameObject.hpp"
#include "level/ContactTags.hpp"
#include "tools/drag/BasicDrag.hpp"
#include "tools/repair/FuelController.hpp"

namespace carspa {

void FuelDetection::Awake() {
    fuelingComplete = false;
}

void FuelDetection::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject().CompareTag(ContactTags::Fuel) || fuelingComplete) return;
    // Marked first: the refuelling hides the nozzle, and nothing may start it twice.
    fuelingComplete = true;
    if (FuelController* filler = other.gameObject().GetComponent<FuelController>())
        filler->FuelVan();
}

void FuelDetection::reflect(TypeBuilder<FuelDetection>& t) {
    t.Base<Behaviour>()
        .Field("BD", &FuelDetection::BD)
        .Field("fuelingComplete", &FuelDetection::fuelingComplete);
}

}  // namespace carspa
