#pragma once
// Gives a foam bubble a little wobble when this object (a sponge's or gun's sensor) meets it.
#include "core/Behaviour.hpp"

namespace carspa {

class ShakeObjOnCollide : public Behaviour {
  public:
    void OnTriggerEnter2D(Collider2D& other) override;
    static void reflect(TypeBuilder<ShakeObjOnCollide>& t) { t.Base<Behaviour>(); }
};

}  // namespace carspa
