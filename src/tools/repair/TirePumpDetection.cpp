/*
 * Passes a trigger contact on to the touched tyre's FixTyre. It holds no latch of its own, so
 * repeated contacts reach the tyre, and a tagged object without a TirePumpController is ignored.
 */
#include "tools/repair/TirePumpDetection.hpp"

#include "core/Collider2D.hpp"
#include "core/GameObject.hpp"
#include "level/ContactTags.hpp"
#include "tools/drag/BasicDrag.hpp"
#include "tools/repair/TirePumpController.hpp"

namespace carspa {

void TirePumpDetection::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject().CompareTag(ContactTags::Tyre)) return;
    if (TirePumpController* tyre = other.gameObject().GetComponent<TirePumpController>())
        tyre->FixTyre();
}

void TirePumpDetection::reflect(TypeBuilder<TirePumpDetection>& t) {
    t.Base<Behaviour>().Field("BD", &TirePumpDetection::BD);
}

}  // namespace carspa
