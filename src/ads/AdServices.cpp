/*
 * Holds one process-wide set of service pointers, which Install replaces as a whole.
 */
#include "ads/AdServices.hpp"

namespace carspa {

namespace {
AdServices gServices;
}

const AdServices& AdServices::Get() {
    return gServices;
}
void AdServices::Install(const AdServices& services) {
    gServices = services;
}

}  // namespace carspa
