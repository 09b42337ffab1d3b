#pragma once
// The water gun's sensor: a moving gun that meets a raised foam bubble washes it away. The
// jet shows from the first contact; once all bubbles but two are washed the step finishes
// 1.5 s later (the last bubbles are still sliding off), locking the gun and hiding the jet.
#include "core/Behaviour.hpp"
#include "core/SceneEvent.hpp"

namespace carspa {

class BasicDrag;
class ParticleSystem;

class WaterPumpDetector : public Behaviour {
  public:
    BasicDrag* BD = nullptr;  ///< the water gun (required)
    /// Bubbles of the level; more than 2 (the step needs `totalBubbles` - 2 of them).
    int totalBubbles = 25;
    int bubblesDone = 0;  ///< washed so far
    bool bubblesCompleted = false;
    bool waterShown = false;
    GameObject* Water = nullptr;               ///< optional water jet
    ParticleSystem* particleOnDone = nullptr;  ///< optional
    SceneEvent OnComplete;
    /// Diagnostics: the last count, `totalBubbles` - 2 and the last progress fraction.
    float temp1 = 0, temp2 = 0, temp3 = 0;

    /// Finishes the rinse (called by name 1.5 s after the last counted bubble).
    void Complete();

    void Awake() override;
    void OnTriggerEnter2D(Collider2D& other) override;

    static void reflect(TypeBuilder<WaterPumpDetector>& t);
};

}  // namespace carspa
