#pragma once
// The leaf blower's sensor: each leaf pile it touches blows away once; at `totalLeaves`
// piles the blower stays put at once and the step completes 1 s later, when the last leaves
// have flown.
#include "tools/repair/Debris.hpp"

namespace carspa {

class LeavesDetection : public DebrisSensor {
  public:
    LeavesDetection();

    static void reflect(TypeBuilder<LeavesDetection>& t);

  protected:
    DebrisItem* DebrisOn(GameObject& object) const override;
};

}  // namespace carspa
