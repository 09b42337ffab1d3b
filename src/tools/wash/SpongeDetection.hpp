#pragma once
// The sponge's sensor: a moving sponge that meets a hidden foam bubble raises it. The foam
// step needs all bubbles but two (`totalBubbles` - 2), so the last hard-to-reach ones do not
// hold the player up; then the sponge stays where it is and OnComplete is raised.
#include "core/Behaviour.hpp"
#include "core/SceneEvent.hpp"

namespace carspa {

class BasicDrag;
class ParticleSystem;

class SpongeDetection : public Behaviour {
  public:
    BasicDrag* BD = nullptr;  ///< the sponge (required)
    /// Bubbles of the level; more than 2 (the step needs `totalBubbles` - 2 of them).
    int totalBubbles = 25;
    int bubblesDone = 0;  ///< raised so far
    bool bubblesCompleted = false;
    SceneEvent OnComplete;               ///< raised once, at completion
    ParticleSystem* particle = nullptr;  ///< optional foam spray while touching a bubble
    GameObject* Indicator = nullptr;     ///< optional hint, hidden from the 7th raised bubble
    /// Diagnostics: the last count, `totalBubbles` - 2 and the last progress fraction.
    float temp1 = 0, temp2 = 0, temp3 = 0;

    void Awake() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;

    static void reflect(TypeBuilder<SpongeDetection>& t);
};

}  // namespace carspa
