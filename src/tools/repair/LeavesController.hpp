#pragma once
// One leaf pile. Blown once (`BlowLeaves`): its hint goes, its animator plays "move" (the
// leaves whirl away) and its collider is destroyed so the blower cannot meet it again.
#include "tools/repair/Debris.hpp"

namespace carspa {

class Animator;

class LeavesController : public DebrisItem {
  public:
    Animator* animator = nullptr;  ///< states "idle" and "move"

    void Awake() override;
    static void reflect(TypeBuilder<LeavesController>& t);

  protected:
    void LeaveCar() override;
};

}  // namespace carspa
