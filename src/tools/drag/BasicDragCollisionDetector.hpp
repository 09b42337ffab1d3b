#pragma once
// Logs when a tool's contact meets a pimple or a face-wash spot.
#include "core/Behaviour.hpp"

namespace carspa {

class BasicDragCollisionDetector : public Behaviour {
  public:
    void OnTriggerEnter2D(Collider2D& other) override;
    static void reflect(TypeBuilder<BasicDragCollisionDetector>& t);
};

}  // namespace carspa
