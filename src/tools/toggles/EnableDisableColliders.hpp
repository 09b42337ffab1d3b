#pragma once
// Switches colliders a while after its object first becomes active (`colsToEnable`, then
// `colsToDisable`): a tool that may only be touched once it has landed, a surface that opens
// when its step begins.
#include "tools/toggles/DelayedSwitch.hpp"

namespace carspa {

class EnableDisableColliders : public DelayedSwitch<Collider2D> {
  public:
    static void reflect(TypeBuilder<EnableDisableColliders>& t);
};

}  // namespace carspa
