#pragma once
// A UI label: UTF-8 text in one of the game's two faces, wrapped to its rect's width and
// centred vertically in it, optionally outlined. Sizes are in reference units and scale with
// the canvas and with the scale of the objects above (a pulsing panel pulses its labels).
#include <array>
#include <string>

#include "render/DrawList.hpp"
#include "render/Graphic.hpp"

namespace carspa {

template <>
struct EnumTraits<FontFace> {
    static constexpr std::array<const char*, 2> names{"Title", "Body"};
};
template <>
struct EnumTraits<TextAlign> {
    static constexpr std::array<const char*, 3> names{"Left", "Center", "Right"};
};

class Text : public Graphic {
  public:
    Text() { raycastTarget = false; }  // labels let presses through to what they sit on

    std::string text;
    FontFace font = FontFace::Body;
    float fontSize = 32;
    TextAlign alignment = TextAlign::Center;
    /// Outline width in reference units, 0 for none.
    float outline = 0;
    Color outlineColor = Color::Black();

    void SetText(const std::string& value) { text = value; }

    void Emit(DrawList& list, const UiFrame& frame) const override;

    static void reflect(TypeBuilder<Text>& t);
};

}  // namespace carspa
