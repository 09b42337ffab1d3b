/*
 * Binds the template's two lists to the field names used for colliders.
 */
#include "tools/toggles/EnableDisableColliders.hpp"

#include "core/Collider2D.hpp"

namespace carspa {

void EnableDisableColliders::reflect(TypeBuilder<EnableDisableColliders>& t) {
    ReflectSwitch(t, "colsToEnable", "colsToDisable");
}

}  // namespace carspa
