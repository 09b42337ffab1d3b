#pragma once
// The garage item levels inside the save file: for each of the eight items, in the order
// of GarageItemType (BG 0 .. Table 7), its current level (0-based) and its number of
// levels. The counts travel in the file with the levels, so a stored file keeps the counts
// it was written with. Kept by the garage: 0 <= current < levels.
//
// The members are listed once more, in kGarageItems below; the reflected fields, the file's
// members and the by-index accessors all come from that one table.
#include <array>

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

    static constexpr int kItemCount = 8;
    /// Highest level count a stored file may give an item.
    static constexpr int kMaxLevels = 1000;

    /// The field of item `index` (GarageItemType order, 0..7); for code that walks items.
    int& Current(int index);
    int& Levels(int index);
    int Current(int index) const { return const_cast<GarageSaveData*>(this)->Current(index); }
    int Levels(int index) const { return const_cast<GarageSaveData*>(this)->Levels(index); }

    bool operator==(const GarageSaveData&) const = default;

    /// Fields in file order: each item's current level, then its count.
    static void reflect(RecordBuilder<GarageSaveData>& r);
};

/// One garage item: its current level and its number of levels, with their names.
struct GarageItem {
    const char* current;
    int GarageSaveData::*currentField;
    const char* levels;
    int GarageSaveData::*levelsField;
};

/// The items in GarageItemType order, which is also their order in the file.
inline constexpr std::array<GarageItem, GarageSaveData::kItemCount> kGarageItems{{
    {"currentBG", &GarageSaveData::currentBG, "BG_Levels", &GarageSaveData::BG_Levels},
    {"currentToolsHolder", &GarageSaveData::currentToolsHolder, "ToolsHolder_Levels",
     &GarageSaveData::ToolsHolder_Levels},
    {"currentPoster", &GarageSaveData::currentPoster, "Poster_Levels",
     &GarageSaveData::Poster_Levels},
    {"currentLight", &GarageSaveData::currentLight, "Light_Levels", &GarageSaveData::Light_Levels},
    {"currentFloor", &GarageSaveData::currentFloor, "Floor_Levels", &GarageSaveData::Floor_Levels},
    {"currentChair", &GarageSaveData::currentChair, "Chair_Levels", &GarageSaveData::Chair_Levels},
    {"currentShelf", &GarageSaveData::currentShelf, "Shelf_Levels", &GarageSaveData::Shelf_Levels},
    {"currentTable", &GarageSaveData::currentTable, "Table_Levels", &GarageSaveData::Table_Levels},
}};

inline void GarageSaveData::reflect(RecordBuilder<GarageSaveData>& r) {
    for (const GarageItem& item : kGarageItems) {
        r.Field(item.current, item.currentField).Range(0, kMaxLevels - 1);
        r.Field(item.levels, item.levelsField).Range(1, kMaxLevels);
    }
}

}  // namespace carspa
