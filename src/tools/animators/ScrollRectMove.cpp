/*
 * Chains two tweens on a scroll view: DelayedCall sets the position to 1, the top, and starts a
 * leg to 0, whose completion starts the leg back to 1.
 */
#include "tools/animators/ScrollRectMove.hpp"

#include "render/RenderTweens.hpp"
#include "render/ScrollRect.hpp"

namespace carspa {

namespace {
constexpr float kStartDelay = 0.2f;
}

void ScrollRectMove::DelayedCall() {
    if (!scrollRect) return;
    scrollRect->SetVerticalNormalizedPosition(1);
    Leg(0, true);
}

void ScrollRectMove::Leg(float to, bool thenBack) {
    Tween leg = RenderTweens::VerticalNormalizedPosition(*scrollRect, to, Speed).SetEase(easeType);
    // Only the downward leg waits; the way back starts at once.
    if (to == 0) leg.SetDelay(kStartDelay);
    if (thenBack)
        leg.OnComplete(*this, [this] {
            // Checked again because the field may have been cleared while the first leg ran.
            if (scrollRect) Leg(1, false);
        });
}

void ScrollRectMove::reflect(TypeBuilder<ScrollRectMove>& t) {
    t.Base<Behaviour>()
        .Field("scrollRect", &ScrollRectMove::scrollRect)
        .Field("Speed", &ScrollRectMove::Speed)
        .Field("easeType", &ScrollRectMove::easeType)
        .Method("DelayedCall", &ScrollRectMove::DelayedCall);
}

}  // namespace carspa
