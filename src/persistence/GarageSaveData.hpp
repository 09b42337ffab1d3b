#pragma once
// The garage item levels inside the save file: for each of the eight items, in the order
// of GarageItemType (BG 0 .. Table 7), its current level (0-based) and its number of
// levels. The counts travel in the file with the levels, so a stored file keeps the counts
// it was written with. Kept by the garage: 0 <= current < levels.
#include "core/Reflection.hpp"

namespace carspa {

struct GarageSaveData {
    int currentBG = 0;
    int BG_Levels = 6;
    int currentToolsHolder = 0;
    int ToolsHolder_Levels = 5;
    int currentPoster = 0;
    int Poster_Levels = 5;
    int currentLight = 0;
    int Light_Levels = 5;
    int currentFloor = 0;
    int Floor_Levels = 6;
    int currentChair = 0;
    int Chair_Levels = 5;
    int currentShelf = 0;
    int Shelf_Levels = 5;
    int currentTable = 0;
    int Table_Levels = 5;

    /// The field of item `index` (GarageItemType order, 0..7); for code that walks items.
    int& Current(int index);
    int& Levels(int index);
    int Current(int index) const { return const_cast<GarageSaveData*>(this)->Current(index); }
    int Levels(int index) const { return const_cast<GarageSaveData*>(this)->Levels(index); }
    static constexpr int kItemCount = 8;

    bool operator==(const GarageSaveData&) const = default;

    static void reflect(RecordBuilder<GarageSaveData>& r) {
        r.Field("currentBG", &GarageSaveData::currentBG)
            .Field("BG_Levels", &GarageSaveData::BG_Levels)
            .Field("currentToolsHolder", &GarageSaveData::currentToolsHolder)
            .Field("ToolsHolder_Levels", &GarageSaveData::ToolsHolder_Levels)
            .Field("currentPoster", &GarageSaveData::currentPoster)
            .Field("Poster_Levels", &GarageSaveData::Poster_Levels)
            .Field("currentLight", &GarageSaveData::currentLight)
            .Field("Light_Levels", &GarageSaveData::Light_Levels)
            .Field("currentFloor", &GarageSaveData::currentFloor)
            .Field("Floor_Levels", &GarageSaveData::Floor_Levels)
            .Field("currentChair", &GarageSaveData::currentChair)
            .Field("Chair_Levels", &GarageSaveData::Chair_Levels)
            .Field("currentShelf", &GarageSaveData::currentShelf)
            .Field("Shelf_Levels", &GarageSaveData::Shelf_Levels)
            .Field("currentTable", &GarageSaveData::currentTable)
            .Field("Table_Levels", &GarageSaveData::Table_Levels);
    }
};

}  // namespace carspa
