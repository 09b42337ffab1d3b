/*
 * Runs one endless coroutine that polls whether the tool is held and picks the sprite to match.
 * Awake starts it, and ShowFrame looks up the current category at each change.
 */
#include "tools/animators/ScissorAnimator.hpp"

#include "render/SpriteRenderer.hpp"
#include "tools/drag/BasicDrag.hpp"

namespace carspa {

void ScissorAnimator::Awake() {
    StartCoroutine(Snap());
}

Routine ScissorAnimator::Snap() {
    for (;;) {
        // Read once per pass, so a release during the first frame still shows the second. With
        // delay 0.1 a full snap takes 0.2 seconds.
        if (BD && BD->holdingTool) {
            ShowFrame(0);
            co_await WaitForSeconds{delay};
            ShowFrame(1);
            co_await WaitForSeconds{delay};
        } else {
            ShowFrame(0);
            // Without this wait a resting tool would loop forever inside one frame.
            co_await WaitForSeconds{delay};
        }
    }
}

// An unknown category or a missing frame leaves the current sprite in place.
void ScissorAnimator::ShowFrame(size_t frame) {
    const std::vector<const Sprite*>* set = category == 0   ? &sprites1
                                            : category == 1 ? &sprites2
                                            : category == 2 ? &sprites3
                                                            : nullptr;
    if (SR && set && frame < set->size()) SR->sprite = (*set)[frame];
}

void ScissorAnimator::reflect(TypeBuilder<ScissorAnimator>& t) {
    t.Base<Behaviour>()
        .Field("BD", &ScissorAnimator::BD)
        .Field("SR", &ScissorAnimator::SR)
        .Field("sprites1", &ScissorAnimator::sprites1)
        .Field("sprites2", &ScissorAnimator::sprites2)
        .Field("sprites3", &ScissorAnimator::sprites3)
        .Field("delay", &ScissorAnimator::delay)
        .Field("category", &ScissorAnimator::category)
        .Method("SetCategory", &ScissorAnimator::SetCategory);
}

}  // namespace carspa
