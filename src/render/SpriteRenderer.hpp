#pragma once
// A sprite in the world. Its size is the sprite's native size / pixelsPerUnit world units,
// times the object's world scale, placed by the sprite's pivot at the object's position and
// turned with it.
#include "render/WorldRenderer.hpp"

namespace carspa {

struct Sprite;

class SpriteRenderer : public WorldRenderer {
  public:
    const Sprite* sprite = nullptr;
    /// Multiplies the sprite; alpha 0..1 blends.
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;

    void SetSprite(const Sprite* s) { sprite = s; }
    void SetAlpha(float a) { color.a = a; }

    /// The sprite's rect in the object's own space (world units before its transform).
    Rect LocalBounds() const;

    void Emit(DrawList& list, const WorldView& view) const override;

    static void reflect(TypeBuilder<SpriteRenderer>& t);
};

}  // namespace carspa
