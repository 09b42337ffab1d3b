#include "persistence/GarageSaveData.hpp"

#include <cassert>

namespace carspa {

int& GarageSaveData::Current(int index) {
    assert(index >= 0 && index < kItemCount && "garage item index is a GarageItemType (0..7)");
    int* fields[kItemCount] = {&currentBG,    &currentToolsHolder, &currentPoster, &currentLight,
                               &currentFloor, &currentChair,       &currentShelf,  &currentTable};
    return *fields[index];
}

int& GarageSaveData::Levels(int index) {
    assert(index >= 0 && index < kItemCount && "garage item index is a GarageItemType (0..7)");
    int* fields[kItemCount] = {&BG_Levels,    &ToolsHolder_Levels, &Poster_Levels, &Light_Levels,
                               &Floor_Levels, &Chair_Levels,       &Shelf_Levels,  &Table_Levels};
    return *fields[index];
}

}  // namespace carspa
