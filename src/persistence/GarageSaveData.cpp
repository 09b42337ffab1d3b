/*
 * Turns an item index into a writable reference to its level or count, through the member pointers
 * in kGarageItems.
 */
#include "persistence/GarageSaveData.hpp"

#include <cassert>

namespace carspa {

int& GarageSaveData::Current(int index) {
    // Checked only when asserts are enabled; the array access below does no check of its own.
    assert(index >= 0 && index < kItemCount && "garage item index is a GarageItemType (0..7)");
    return this->*kGarageItems[static_cast<size_t>(index)].currentField;
}

int& GarageSaveData::Levels(int index) {
    assert(index >= 0 && index < kItemCount && "garage item index is a GarageItemType (0..7)");
    return this->*kGarageItems[static_cast<size_t>(index)].levelsField;
}

}  // namespace carspa
