#pragma once
// Activates and deactivates objects a while after its object first becomes active: a hint
// that appears once a car has settled, a prop that leaves when a view opens. The
// deactivation runs after the activation, so an object in both lists ends inactive.
#include <vector>

#include "core/Behaviour.hpp"

namespace carspa {

class EnableDisableObjs : public Behaviour {
  public:
    float startDelay = 0;  ///< seconds after the first activation
    std::vector<GameObject*> objsToEnable;
    std::vector<GameObject*> objsToDisable;

    void Start() override;
    static void reflect(TypeBuilder<EnableDisableObjs>& t);

  private:
    Routine Switch();
};

}  // namespace carspa
