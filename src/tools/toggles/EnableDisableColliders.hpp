#pragma once
// Switches colliders a while after its object first becomes active: a tool that may only be
// touched once it has landed, a surface that opens when its step begins. The disabling runs
// after the enabling, so a collider in both lists ends disabled.
#include <vector>

#include "core/Behaviour.hpp"

namespace carspa {

class Collider2D;

class EnableDisableColliders : public Behaviour {
  public:
    float startDelay = 0;  ///< seconds after the first activation
    std::vector<Collider2D*> colsToEnable;
    std::vector<Collider2D*> colsToDisable;

    void Start() override;
    static void reflect(TypeBuilder<EnableDisableColliders>& t);

  private:
    Routine Switch();
};

}  // namespace carspa
