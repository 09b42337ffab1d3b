#pragma once
// The pictures of every garage item at every level, edited in the scene. Each array is
// indexed by level and at least as long as its item's number of levels.
#include <vector>

#include "core/Reflection.hpp"

namespace carspa {

struct Sprite;

struct GarageItemInventory {
    std::vector<const Sprite*> BGSprites;
    std::vector<const Sprite*> ToolsHolderSprites;
    std::vector<const Sprite*> PosterSprites;
    std::vector<const Sprite*> LightSprites;
    std::vector<const Sprite*> FloorSprites;
    std::vector<const Sprite*> ChairSprites;
    std::vector<const Sprite*> ShelfSprites;
    std::vector<const Sprite*> TableSprites;

    /// The pictures of item `type` (GarageItemType order, 0..7).
    const std::vector<const Sprite*>& Of(int type) const;

    static void reflect(RecordBuilder<GarageItemInventory>& r);
};

}  // namespace carspa
