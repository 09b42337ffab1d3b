#pragma once
// The branch cutter's sensor: each branch it touches is cut once (the cutter snaps and the
// branch falls away); at `totalBranches` cuts the step is complete and the cutter stays put.
#include "core/Behaviour.hpp"
#include "core/SceneEvent.hpp"

namespace carspa {

class BasicDrag;
struct AudioClip;

class BranchDetection : public Behaviour {
  public:
    BasicDrag* BD = nullptr;  ///< the cutter
    int totalBranches = 5;
    int branchesDone = 0;
    bool branchesCompleted = false;
    SceneEvent OnComplete;
    const AudioClip* audioClip = nullptr;  ///< optional cut sound, on every branch contact

    /// The cutter's animator back to "idle" (called by name just after a cut).
    void StopAnimator();

    void Awake() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    static void reflect(TypeBuilder<BranchDetection>& t);
};

}  // namespace carspa
