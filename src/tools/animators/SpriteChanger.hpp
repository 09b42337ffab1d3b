#pragma once
// Cycles a sprite display through one of three sprite sets (a spinning brush, a blinking
// light). The cycle starts the first time the component is enabled on an active object and
// then runs until the object is deactivated; disabling the component later does not stop it.
#include <vector>

#include "core/Behaviour.hpp"

namespace carspa {

class SpriteRenderer;
struct Sprite;

class SpriteChanger : public Behaviour {
  public:
    SpriteRenderer* SR = nullptr;
    float delay = 0.1f;  ///< seconds each sprite shows
    bool isLooped = true;
    std::vector<const Sprite*> allSprites1, allSprites2, allSprites3;
    /// Which set: 0 the first, 1 the second, 2 the third; read at the start of every pass.
    int category = 1;

    void SetCategory(int number) { category = number; }

    void OnEnable() override;
    static void reflect(TypeBuilder<SpriteChanger>& t);

  private:
    Routine Cycle();
    const std::vector<const Sprite*>* Set(int which) const;
    bool started_ = false;
};

}  // namespace carspa
