#pragma once
// The automatic side brush: when its step's object is first activated the brush rolls in to
// FROM, spins and sweeps to TO while the dirt under it fades, rolls out to the right and ends
// the step. With the defaults it takes 2 + 1 + 3 + 1 + 1 = 8 s and needs no input.
#include <vector>

#include "core/Behaviour.hpp"

namespace carspa {

class LevelManager;
class SpriteChanger;
class ParticleSystem;
class SpriteRenderer;
struct AudioClip;

class SideBrushController : public Behaviour {
  public:
    LevelManager* currentLevel = nullptr;       ///< the level whose step this is (required)
    GameObject* Brush = nullptr;                ///< the brush node (required)
    Vec3 FROM{}, TO{};                          ///< local positions where the sweep starts and ends
    float duration = 3;                         ///< seconds of the sweep
    SpriteChanger* SC = nullptr;                ///< the brush's sprite cycle (its spin)
    ParticleSystem* particleOnStart = nullptr;  ///< switched through its object during the sweep
    ParticleSystem* particleOnDone = nullptr;
    const AudioClip* sideBrushClip = nullptr;  ///< loops on effect source 1 during the sweep
    std::vector<SpriteRenderer*> FadeSprites;  ///< the dirt the brush removes

    /// Starts the approach; the rest of the run follows from the tweens' completions.
    void MoveBrush();

    void Awake() override;
    static void reflect(TypeBuilder<SideBrushController>& t);

  private:
    void Arrived();
    void Swept();
    void Left();
};

}  // namespace carspa
