#pragma once
// Build index 1 until the game's menu scene exists: the name in the title font, a car driving
// across on its turning wheels, soap bubbles rising, and a Play button that loads `nextScene`
// (the gameplay scene) with the newest unlocked car, as the menu's Play will. Built from the
// engine's own UI objects (a Canvas of Images, Texts and a Button); this behaviour moves them.
#include <array>

#include "core/Behaviour.hpp"
#include "render/Sprite.hpp"

namespace carspa {

class Image;
class World;

class TitleScreen : public Behaviour {
  public:
    int nextScene = -1;  ///< build index Play loads; -1: Play does nothing
    /// While there is no menu to choose a car, the title leads straight into the gameplay
    /// scene with the newest car unlocked (stored as "SelectedCar", as the menu would).
    /// Cars are numbered 1..`carsInGame`; once every car is done the last one plays again.
    int carsInGame = 0;

    /// Builds the title screen's object tree at the top of the world's current scene.
    static TitleScreen& Build(World& world);

    void Update() override;
    /// Stores the car to play and loads `nextScene` (once).
    void Play();

  private:
    void Place();

    bool loading_ = false;
    Sprite car_, wheel_, bubble_, play_;
    Transform* carTransform_ = nullptr;
    std::array<Transform*, 2> wheels_{};
    std::array<Transform*, 9> bubbles_{};
};

}  // namespace carspa
