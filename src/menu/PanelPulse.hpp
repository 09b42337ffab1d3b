#pragma once
// The pulse a panel's pop-up gives when the panel opens or closes, in the menu and in the
// gameplay scene's settings: the pop-up's scale goes 1 -> 1.1 -> 1 in 0.4 s (two 0.2 s plays,
// yo-yo, default ease). Tweens already on the pop-up are killed first, so an open pressed
// while a close is pulsing cancels the hide that close would have done.
#include "core/Tween.hpp"

namespace carspa {

class Component;
class GameObject;
class TweenManager;

class PanelPulse {
  public:
    static constexpr float kPeakScale = 1.1f;
    static constexpr float kHalfTime = 0.2f;  ///< seconds up, then the same down

    /// Pulses `popUp` (nothing when null) and returns the pulse.
    static Tween Pulse(TweenManager& tweens, GameObject* popUp);
    /// Pulses `popUp` and hides `panel` when the pulse completes, or at once without a pop-up.
    /// The hide belongs to `owner` (the scene controller) and is dropped if it goes first;
    /// `popUp` is `panel` or sits inside it, so destroying the panel kills the pulse with it.
    static void PulseAndHide(const Component& owner, TweenManager& tweens, GameObject* popUp,
                             GameObject* panel);
};

}  // namespace carspa
