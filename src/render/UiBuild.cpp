/*
 * Shorthands for building UI objects in code: each helper adds one component, fills in its common
 * fields and returns a reference, so the caller can go on to set the rest.
 */
#include "render/UiBuild.hpp"

#include "core/GameObject.hpp"
#include "render/Image.hpp"
#include "render/RectTransform.hpp"
#include "render/Sprite.hpp"
#include "render/Text.hpp"

namespace carspa::UiBuild {

RectTransform& Layout(GameObject& o, Vec2 size, Vec2 position) {
    auto& rt = o.AddComponent<RectTransform>();
    rt.sizeDelta = size;
    o.transform().SetLocalPosition({position.x, position.y, 0});
    return rt;
}

RectTransform& Stretch(GameObject& o) {
    auto& rt = Layout(o, {0, 0});
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    return rt;
}

Image& AddImage(GameObject& o, const Sprite* sprite, Color color) {
    auto& image = o.AddComponent<Image>();
    image.sprite = sprite;
    image.color = color;
    // Images made here start out ignoring presses; a caller that wants them turns this on through
    // the returned reference.
    image.raycastTarget = false;
    return image;
}

Text& AddText(GameObject& o, const char* text, FontFace font, float size, float outline,
              Color outlineColor) {
    auto& t = o.AddComponent<Text>();
    t.text = text;
    t.font = font;
    t.fontSize = size;
    t.outline = outline;
    t.outlineColor = outlineColor;
    return t;
}

// Opens no file: the caller states the size, and id keeps its default of 0. AddImage stores only a
// pointer, so the returned value must be kept somewhere that outlives the image.
Sprite MakeSprite(const char* path, float w, float h) {
    Sprite s;
    s.path = path;
    s.width = w;
    s.height = h;
    return s;
}

}  // namespace carspa::UiBuild
