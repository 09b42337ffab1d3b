#pragma once
// One branch lying on the car. Cut once (`RemoveBranch`): its hint goes, it tumbles off
// screen and its collider is destroyed so the cutter cannot meet it again.
#include "tools/repair/Debris.hpp"

namespace carspa {

class BranchesController : public DebrisItem {
  public:
    GameObject* Branch = nullptr;  ///< the branch sprite node

    static void reflect(TypeBuilder<BranchesController>& t);

  protected:
    void LeaveCar() override;
};

}  // namespace carspa
