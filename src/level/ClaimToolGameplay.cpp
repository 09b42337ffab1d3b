/*
 * Registers the record's two fields by name, so that scene data can fill them.
 */
#include "level/ClaimToolGameplay.hpp"

#include "render/Sprite.hpp"

namespace carspa {

void ClaimToolGameplay::reflect(RecordBuilder<ClaimToolGameplay>& r) {
    r.Field("ToolsIndex", &ClaimToolGameplay::ToolsIndex)
        .Field("ToolsSprite", &ClaimToolGameplay::ToolsSprite);
}

}  // namespace carspa
