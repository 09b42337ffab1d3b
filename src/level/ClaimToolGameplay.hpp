#pragma once
// One tool the claim-tool panel can offer after a level, edited in the scene.
#include "core/Reflection.hpp"

namespace carspa {

struct Sprite;

struct ClaimToolGameplay {
    int ToolsIndex = 0;                   ///< index into the save file's Tools flags
    const Sprite* ToolsSprite = nullptr;  ///< its picture on the panel

    static void reflect(RecordBuilder<ClaimToolGameplay>& r);
};

}  // namespace carspa
