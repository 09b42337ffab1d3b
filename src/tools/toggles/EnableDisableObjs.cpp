/*
 * Binds the template's two lists to their object field names.
 */
#include "tools/toggles/EnableDisableObjs.hpp"

namespace carspa {

void EnableDisableObjs::reflect(TypeBuilder<EnableDisableObjs>& t) {
    ReflectSwitch(t, "objsToEnable", "objsToDisable");
}

}  // namespace carspa
