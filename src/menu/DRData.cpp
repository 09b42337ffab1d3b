/*
 * Registers a calendar slot's two overlay objects by name for reflection.
 */
#include "menu/DRData.hpp"

namespace carspa {

void DR_DATA::reflect(RecordBuilder<DR_DATA>& r) {
    r.Field("LOCK", &DR_DATA::LOCK).Field("DONE", &DR_DATA::DONE);
}

}  // namespace carspa
