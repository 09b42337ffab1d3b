#pragma once
// Scene 0 until the game's splash scene exists: the name in the title font, a car driving
// across on its own wheels, soap bubbles rising, and a bar filling over `duration` seconds.
// When the bar is full it loads `nextScene` if the scene list has one, else it starts over.
// It draws itself straight into the DrawList, in screen pixels laid out on the 720x1280
// reference canvas.
#include "core/Behaviour.hpp"
#include "render/DrawList.hpp"
#include "render/Sprite.hpp"

namespace carspa {

class TitleScreen : public Behaviour {
  public:
    float duration = 5.0f;  ///< seconds to fill the bar
    int nextScene = -1;     ///< build index to load when full; -1 loops

    TitleScreen();
    void Update() override;
    void Draw(DrawList& list, Vec2 screen) const;

    float Progress() const { return Clamp01(elapsed_ / duration); }

  private:
    void AddSprite(DrawList& list, const Sprite& sprite, Vec2 centre, Vec2 size, float angle,
                   Color tint) const;
    float elapsed_ = 0;
    bool loading_ = false;
    Sprite car_, wheel_, bubble_, barBack_, barFill_;
};

}  // namespace carspa
