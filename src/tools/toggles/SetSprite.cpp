/*
 * Swaps the sprite on SR for one picked from a list by index, after checking the range.
 */
#include "tools/toggles/SetSprite.hpp"

#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "render/SpriteRenderer.hpp"

namespace carspa {

void SetSprite::SetTheSprite(int index) {
    // With 3 sprites, 0 to 2 pass and -1 or 3 is logged. The sign is tested before the cast to the
    // unsigned size_t.
    if (index < 0 || static_cast<size_t>(index) >= sprites.size()) {
        Log::Error("SetSprite on " + gameObject().Path() + ": no sprite " + std::to_string(index) +
                   " (it has " + std::to_string(sprites.size()) + ")");
        return;
    }
    if (SR) SR->sprite = sprites[static_cast<size_t>(index)];
}

void SetSprite::reflect(TypeBuilder<SetSprite>& t) {
    t.Base<Behaviour>()
        .Field("SR", &SetSprite::SR)
        .Field("sprites", &SetSprite::sprites)
        .Method("SetTheSprite", &SetSprite::SetTheSprite);
}

}  // namespace carspa
