#pragma once
// One leaf pile. Blown once: its hint goes, its animator plays "move" (the leaves whirl away)
// and its collider is destroyed so the blower cannot meet it again.
#include "core/Behaviour.hpp"

namespace carspa {

class Animator;
class Collider2D;

class LeavesController : public Behaviour {
  public:
    Animator* animator = nullptr;  ///< states "idle" and "move"
    GameObject* Indicator = nullptr;
    bool leavesDone = false;
    Collider2D* SelfCollider = nullptr;  ///< taken from its own object at first activation

    void BlowLeaves();

    void Awake() override;
    static void reflect(TypeBuilder<LeavesController>& t);
};

}  // namespace carspa
