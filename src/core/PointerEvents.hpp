#pragma once
// Scene wiring for the pointer as a whole (not one collider): `whilePressed` runs every frame
// the pointer is held anywhere on screen, `onRelease` when it comes up. The gameplay scene
// binds its touch sparkles to these.
#include "core/Behaviour.hpp"
#include "core/SceneEvent.hpp"

namespace carspa {

class PointerEvents : public Behaviour {
  public:
    SceneEvent whilePressed;
    SceneEvent onRelease;

    void Update() override;
    static void reflect(TypeBuilder<PointerEvents>& t) {
        t.Base<Behaviour>()
            .Field("whilePressed", &PointerEvents::whilePressed)
            .Field("onRelease", &PointerEvents::onRelease);
    }
};

}  // namespace carspa
