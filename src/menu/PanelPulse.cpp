/*
 * Restarts a pop-up's pulse from normal size and, for a close, hangs the panel's hide on the end
 * of that pulse.
 */
#include "menu/PanelPulse.hpp"

#include "core/GameObject.hpp"
#include "core/TweenManager.hpp"

namespace carspa {

Tween PanelPulse::Pulse(TweenManager& tweens, GameObject* popUp) {
    if (!popUp) return {};
    tweens.Kill(popUp->transform());
    // Kill can leave a half-done pulse at, say, 1.06; the yo-yo returns to its starting scale, so
    // it must start from 1.
    popUp->transform().SetLocalScale({1, 1, 1});
    return tweens.Scale(popUp->transform(), kPeakScale, kHalfTime).SetLoops(2, LoopType::Yoyo);
}

void PanelPulse::PulseAndHide(const Component& owner, TweenManager& tweens, GameObject* popUp,
                              GameObject* panel) {
    if (!popUp) {
        if (panel) panel->SetActive(false);
        return;
    }
    Pulse(tweens, popUp).OnComplete(owner, [panel] {
        if (panel) panel->SetActive(false);
    });
}

}  // namespace carspa
