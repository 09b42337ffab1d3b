#pragma once
// The leaf blower's sensor: each leaf pile it touches blows away once; at `totalLeaves`
// piles the blower stays put at once and the step completes 1 s later, when the last leaves
// have flown.
#include "core/Behaviour.hpp"
#include "core/SceneEvent.hpp"

namespace carspa {

class BasicDrag;

class LeavesDetection : public Behaviour {
  public:
    BasicDrag* BD = nullptr;  ///< the blower
    int totalLeaves = 2;
    int leavesDone = 0;
    bool leavesCompleted = false;
    SceneEvent OnComplete;

    /// Raises OnComplete (called by name 1 s after the last pile).
    void Done();

    void Awake() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    static void reflect(TypeBuilder<LeavesDetection>& t);
};

}  // namespace carspa
