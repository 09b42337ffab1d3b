/*
 * Turns an image's rect, sprite and fill settings into at most one quad in the draw list. An empty
 * rect or a fully transparent tint adds nothing.
 */
#include "render/Image.hpp"

#include "core/GameObject.hpp"
#include "render/RectTransform.hpp"
#include "render/Sprite.hpp"
#include "render/UiFrame.hpp"

namespace carspa {

void Image::reflect(TypeBuilder<Image>& t) {
    t.Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillAmount", &Image::fillAmount)
        .Field("preserveAspect", &Image::preserveAspect)
        .Method("SetNativeSize", &Image::SetNativeSize)
        .Method("SetFillAmount", &Image::SetFillAmount);
}

void Image::SetNativeSize() {
    if (!sprite) return;
    // Without a RectTransform on the object there is no size to set, and the call does nothing.
    if (RectTransform* rt = GetComponent<RectTransform>())
        rt->sizeDelta = {sprite->width, sprite->height};
}

void Image::Emit(DrawList& list, const UiFrame& frame) const {
    Rect r = frame.rect;
    // Also keeps the division by r.h below from meeting a zero.
    if (r.w <= 0 || r.h <= 0) return;
    const Color tint = DrawColor();
    if (tint.a <= 0) return;
    if (preserveAspect && sprite && sprite->width > 0 && sprite->height > 0) {
        // Shrink one side to the sprite's aspect; the pivot decides where the rest of the
        // rect is left empty.
        const float aspect = sprite->width / sprite->height;
        const RectTransform* rt = GetComponent<RectTransform>();
        const Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
        // The rect is wider than the sprite, so the height is kept and the width shrinks. A square
        // sprite in a 200x100 rect has aspect 1 against 2: w becomes 100, and a pivot of 0.5 moves
        // x by 50 to centre it.
        if (r.w / r.h > aspect) {
            const float w = r.h * aspect;
            r.x += (r.w - w) * pivot.x;
            r.w = w;
        } else {
            const float h = r.w / aspect;
            r.y += (r.h - h) * pivot.y;
            r.h = h;
        }
    }
    DrawQuad& q = list.AddQuad();
    q.sprite = sprite;
    frame.Corners(r, q.corners);
    q.tint = tint;
    if (type == ImageType::Filled) {
        q.filled = true;
        q.fillMethod = fillMethod;
        // The field can be written without SetFillAmount, so it is clamped again here.
        q.fillAmount = Clamp01(fillAmount);
        q.fillOrigin = fillOrigin;
        q.fillClockwise = fillClockwise;
    }
}

}  // namespace carspa
