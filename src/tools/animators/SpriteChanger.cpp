/*
 * Steps a renderer through the sprites of the chosen set from a single coroutine. The first
 * OnEnable starts it, and each pass asks Set for the list that matches category.
 */
#include "tools/animators/SpriteChanger.hpp"

#include "render/SpriteRenderer.hpp"

namespace carspa {

void SpriteChanger::OnEnable() {
    // started_ is not reset here, so enabling again cannot start a second cycle that would fight
    // over the sprite.
    if (started_) return;
    started_ = true;
    StartCoroutine(Cycle());
}

const std::vector<const Sprite*>* SpriteChanger::Set(int which) const {
    switch (which) {
        case 0:
            return &allSprites1;
        case 1:
            return &allSprites2;
        case 2:
            return &allSprites3;
        default:
            return nullptr;
    }
}

Routine SpriteChanger::Cycle() {
    // Waiting a frame lets a category set right after enabling apply to the first pass.
    co_await NextFrame{};
    // Clearing isLooped lets the current pass finish; with 4 sprites and delay 0.1 a pass lasts
    // 0.4 seconds.
    while (isLooped) {
        const std::vector<const Sprite*>* set = Set(category);
        if (!set || set->empty()) {
            // Nothing to show for this category: keep waiting (never spin within a frame) so a
            // later SetCategory or scene change can bring the cycle back.
            co_await WaitForSeconds{delay};
            continue;
        }
        for (size_t i = 0; i < set->size(); ++i) {
            if (SR) SR->sprite = (*set)[i];
            co_await WaitForSeconds{delay};
        }
    }
}

void SpriteChanger::reflect(TypeBuilder<SpriteChanger>& t) {
    t.Base<Behaviour>()
        .Field("SR", &SpriteChanger::SR)
        .Field("delay", &SpriteChanger::delay)
        .Field("isLooped", &SpriteChanger::isLooped)
        .Field("allSprites1", &SpriteChanger::allSprites1)
        .Field("allSprites2", &SpriteChanger::allSprites2)
        .Field("allSprites3", &SpriteChanger::allSprites3)
        .Field("category", &SpriteChanger::category)
        .Method("SetCategory", &SpriteChanger::SetCategory);
}

}  // namespace carspa
