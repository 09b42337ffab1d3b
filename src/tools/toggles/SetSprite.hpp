#pragma once
// Shows one of a list of looks on a sprite display, chosen by a scene event (a colour button,
// a tyre choice): SetTheSprite(index).
#include <vector>

#include "core/Behaviour.hpp"

namespace carspa {

class SpriteRenderer;
struct Sprite;

class SetSprite : public Behaviour {
  public:
    SpriteRenderer* SR = nullptr;
    std::vector<const Sprite*> sprites;

    /// Shows sprites[index]; an index outside the list is logged and changes nothing.
    void SetTheSprite(int index);
    static void reflect(TypeBuilder<SetSprite>& t);
};

}  // namespace carspa
