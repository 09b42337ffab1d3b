#pragma once
// One branch lying on the car. Cut once: its hint goes, it tumbles off screen and its
// collider is destroyed so the cutter cannot meet it again.
#include "core/Behaviour.hpp"

namespace carspa {

class Collider2D;

class BranchesController : public Behaviour {
  public:
    GameObject* Branch = nullptr;     ///< the branch sprite node
    GameObject* Indicator = nullptr;  ///< hint
    bool branchDone = false;
    Collider2D* SelfCollider = nullptr;  ///< taken from its own object at first activation

    void RemoveBranch();

    void Awake() override;
    static void reflect(TypeBuilder<BranchesController>& t);
};

}  // namespace carspa
