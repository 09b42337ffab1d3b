#pragma once
// Scene 0 until the game's splash scene exists: the name in the title font, a car driving
// across on its turning wheels, soap bubbles rising, and a bar filling over `duration`
// seconds. When the bar is full it loads `nextScene` if the scene list has one, else it starts
// over. Built from the engine's own UI objects (a Canvas of Images and Texts); this behaviour
// only moves them.
#include <array>

#include "core/Behaviour.hpp"
#include "render/Sprite.hpp"

namespace carspa {

class Image;
class World;

class TitleScreen : public Behaviour {
  public:
    float duration = 5.0f;  ///< seconds to fill the bar
    int nextScene = -1;     ///< build index to load when full; -1 loops
    /// While there is no menu to choose a car, the title leads straight into the gameplay
    /// scene with the newest car unlocked (stored as "SelectedCar", as the menu would).
    /// Cars are numbered 1..`carsInGame`; once every car is done the last one plays again.
    int carsInGame = 0;

    /// Builds the title screen's object tree at the top of the world's current scene.
    static TitleScreen& Build(World& world);

    void Update() override;
    float Progress() const { return Clamp01(elapsed_ / duration); }

  private:
    void Place();

    float elapsed_ = 0;
    bool loading_ = false;
    Sprite car_, wheel_, bubble_, barBack_, barFill_;
    Transform* carTransform_ = nullptr;
    std::array<Transform*, 2> wheels_{};
    std::array<Transform*, 9> bubbles_{};
    Image* fill_ = nullptr;
};

}  // namespace carspa
