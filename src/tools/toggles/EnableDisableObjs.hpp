#pragma once
// Activates and deactivates objects a while after its object first becomes active
// (`objsToEnable`, then `objsToDisable`): a hint that appears once a car has settled, a prop
// that leaves when a view opens.
#include "tools/toggles/DelayedSwitch.hpp"

namespace carspa {

class EnableDisableObjs : public DelayedSwitch<GameObject> {
  public:
    static void reflect(TypeBuilder<EnableDisableObjs>& t);
};

}  // namespace carspa
