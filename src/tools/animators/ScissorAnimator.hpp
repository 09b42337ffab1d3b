#pragma once
// Makes a held tool snap between the two frames of its sprite set (scissors, cutters); a
// resting tool shows the first frame. Runs from the first activation while the object stays
// active.
#include <vector>

#include "core/Behaviour.hpp"

namespace carspa {

class BasicDrag;
class SpriteRenderer;
struct Sprite;

class ScissorAnimator : public Behaviour {
  public:
    BasicDrag* BD = nullptr;
    SpriteRenderer* SR = nullptr;
    /// Two frames each: open, closed.
    std::vector<const Sprite*> sprites1, sprites2, sprites3;
    float delay = 0.1f;  ///< seconds per frame
    /// Which set: 0 the first, 1 the second, 2 the third; read at every frame change.
    int category = 0;

    void SetCategory(int index) { category = index; }

    void Awake() override;
    static void reflect(TypeBuilder<ScissorAnimator>& t);

  private:
    Routine Snap();
    void ShowFrame(size_t frame);
};

}  // namespace carspa
