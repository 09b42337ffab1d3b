#pragma once
// The branch cutter's sensor: each branch it touches is cut once (the cutter snaps and the
// branch falls away); at `totalBranches` cuts the step is complete at once and the cutter
// stays put. Its `audioClip` is the cut sound.
#include "tools/repair/Debris.hpp"

namespace carspa {

class BranchDetection : public DebrisSensor {
  public:
    BranchDetection();

    /// The cutter's animator back to "idle" (called by name just after a cut).
    void StopAnimator();

    static void reflect(TypeBuilder<BranchDetection>& t);

  protected:
    DebrisItem* DebrisOn(GameObject& object) const override;
    void OnCleared() override;
};

}  // namespace carspa
