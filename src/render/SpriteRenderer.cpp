/*
 * Draws a sprite as one quad: LocalBounds gives its rect around the pivot, and Emit mirrors that
 * rect for flips and carries its corners through the object's transform to the screen. A missing
 * or fully transparent sprite adds nothing to the list.
 */
#include "render/SpriteRenderer.hpp"

#include "core/Transform.hpp"
#include "render/DrawList.hpp"
#include "render/Sprite.hpp"
#include "render/WorldView.hpp"

namespace carspa {

void SpriteRenderer::reflect(TypeBuilder<SpriteRenderer>& t) {
    t.Base<WorldRenderer>()
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY);
}

// A 200 x 100 sprite at 100 pixels per unit with a centred pivot gives {-1, -0.5, 2, 1}. The empty
// rect of the failure case makes Emit skip the sprite.
Rect SpriteRenderer::LocalBounds() const {
    if (!sprite || sprite->pixelsPerUnit <= 0) return {};
    const float w = sprite->width / sprite->pixelsPerUnit;
    const float h = sprite->height / sprite->pixelsPerUnit;
    return {-sprite->pivot.x * w, -sprite->pivot.y * h, w, h};
}

void SpriteRenderer::Emit(DrawList& list, const WorldView& view) const {
    if (!sprite || color.a <= 0) return;
    Rect r = LocalBounds();
    if (r.w <= 0 || r.h <= 0) return;
    // A flip mirrors the sprite about its pivot, not about the middle of the picture.
    if (flipX) r.x = -(r.x + r.w);
    if (flipY) r.y = -(r.y + r.h);
    const Affine2 m = view.worldToScreen * transform().LocalToWorld();
    DrawQuad& q = list.AddQuad();
    q.sprite = sprite;
    q.corners[0] = m.Apply({r.x, r.y + r.h});
    q.corners[1] = m.Apply({r.x + r.w, r.y + r.h});
    q.corners[2] = m.Apply({r.x + r.w, r.y});
    q.corners[3] = m.Apply({r.x, r.y});
    q.tint = color;
    // The mirrored rect only changes where the quad lies; its corners keep their order, so the
    // flags must still tell that the picture is reversed.
    q.flipX = flipX;
    q.flipY = flipY;
}

}  // namespace carspa
