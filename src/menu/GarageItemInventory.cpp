/*
 * Turns a garage item type number into its picture list through a table of member pointers, and
 * registers the same eight lists by name for reflection.
 */
#include "menu/GarageItemInventory.hpp"

#include <array>
#include <cassert>

namespace carspa {

namespace {
using Pictures = std::vector<const Sprite*> GarageItemInventory::*;
// The position in this table is the item type, so type 2 gives PosterSprites; moving an entry
// changes which pictures a type number selects.
constexpr std::array<Pictures, 8> kByType{
    &GarageItemInventory::BGSprites,     &GarageItemInventory::ToolsHolderSprites,
    &GarageItemInventory::PosterSprites, &GarageItemInventory::LightSprites,
    &GarageItemInventory::FloorSprites,  &GarageItemInventory::ChairSprites,
    &GarageItemInventory::ShelfSprites,  &GarageItemInventory::TableSprites,
};
}  // namespace

// The range check is an assert, so callers must keep to 0..7 themselves. The returned reference
// points into this inventory and must not outlive it.
const std::vector<const Sprite*>& GarageItemInventory::Of(int type) const {
    assert(type >= 0 && type < 8 && "garage item types are 0..7");
    return this->*kByType[static_cast<size_t>(type)];
}

void GarageItemInventory::reflect(RecordBuilder<GarageItemInventory>& r) {
    r.Field("BGSprites", &GarageItemInventory::BGSprites)
        .Field("ToolsHolderSprites", &GarageItemInventory::ToolsHolderSprites)
        .Field("PosterSprites", &GarageItemInventory::PosterSprites)
        .Field("LightSprites", &GarageItemInventory::LightSprites)
        .Field("FloorSprites", &GarageItemInventory::FloorSprites)
        .Field("ChairSprites", &GarageItemInventory::ChairSprites)
        .Field("ShelfSprites", &GarageItemInventory::ShelfSprites)
        .Field("TableSprites", &GarageItemInventory::TableSprites);
}

}  // namespace carspa
