#pragma once
// One foam bubble on the car (its object is tagged "Bubble" and carries the collider). The
// sponge raises it once, the water gun washes it away once: Hidden -> Raised -> Washed.
#include "core/Behaviour.hpp"

namespace carspa {

class BubbleController : public Behaviour {
  public:
    /// The bubble's sprite node (a child, so shakes of the tagged object do not fight the
    /// raise and wash tweens). Raising scales it to 1 from whatever the scene gives it.
    GameObject* Bubble = nullptr;
    bool canPopUpBubble = true;
    bool canCleanBubble = false;

    /// Raises the bubble (scale to 1 with an overshoot) with the bubble sound; once only.
    void PopUpBubble();
    /// Washes a raised bubble away (fades out, slides down); once only.
    void CleanBubble();

    static void reflect(TypeBuilder<BubbleController>& t);
};

}  // namespace carspa
