/*
 * Turns a label into one text entry of the draw list, with font size and outline multiplied by the
 * frame's scale so both grow together. Empty, fully transparent or sizeless text adds no entry.
 */
#include "render/Text.hpp"

#include "render/UiFrame.hpp"

namespace carspa {

void Text::reflect(TypeBuilder<Text>& t) {
    t.Base<Graphic>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("outline", &Text::outline)
        .Field("outlineColor", &Text::outlineColor)
        .Method("SetText", &Text::SetText);
}

void Text::Emit(DrawList& list, const UiFrame& frame) const {
    const Color c = DrawColor();
    if (text.empty() || c.a <= 0 || fontSize <= 0) return;
    const float scale = frame.Scale();
    DrawText& d = list.AddText();
    d.text.assign(text);  // keeps the buffer of earlier frames
    d.face = font;
    d.pixelSize = fontSize * scale;
    d.box = frame.ScreenBounds();
    d.align = alignment;
    d.color = c;
    d.outline = outline * scale;
    // The outline fades with the text: an outline alpha of 0.5 under a text alpha of 0.5 is drawn
    // at 0.25.
    d.outlineColor = outlineColor.WithAlpha(outlineColor.a * c.a);
}

}  // namespace carspa
