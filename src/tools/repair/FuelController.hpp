#pragma once
// The car's fuel filler: when the nozzle reaches it the nozzle is hidden and locked, the
// refuelling animation plays for `duration` seconds with its sounds, the nozzle shows again
// where it was, and 0.1 s later OnComplete is raised (duration + 0.1 s after the contact).
#include <vector>

#include "core/Behaviour.hpp"
#include "core/SceneEvent.hpp"

namespace carspa {

class BasicDrag;
struct AudioClip;

class FuelController : public Behaviour {
  public:
    BasicDrag* BD = nullptr;          ///< the nozzle (required)
    GameObject* indicator = nullptr;  ///< hint
    GameObject* anim = nullptr;       ///< holds the refuelling animation; hidden until it plays
    float duration = 4.5f;            ///< seconds of refuelling
    SceneEvent OnComplete;
    std::vector<GameObject*> DisableOnCollision;  ///< switched off when refuelling starts
    const AudioClip* placeClip = nullptr;         ///< nozzle placed
    const AudioClip* fuelClip = nullptr;          ///< fuel flowing

    /// Starts the refuelling (FuelDetection calls it once).
    void FuelVan();

    void Awake() override;
    static void reflect(TypeBuilder<FuelController>& t);

  private:
    Routine Refuel();
};

}  // namespace carspa
