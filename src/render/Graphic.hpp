#pragma once
// Base of everything a UI canvas draws (Image, Text): a colour and whether the pointer can
// hit it. Draws in the canvas walk, parents before children, components in their order.
#include "core/Behaviour.hpp"
#include "core/Math.hpp"

namespace carspa {

class DrawList;
struct UiFrame;

class Graphic : public Behaviour {
  public:
    /// Multiplies the sprite; alpha 0..1 blends.
    Color color = Color::White();
    /// Hit by the pointer (the top-most target under the pointer takes the press), whatever
    /// its alpha: a transparent full-screen image still blocks what is behind it.
    bool raycastTarget = true;

    /// Set by a Button for its press and disabled looks; multiplies `color` when drawn.
    Color stateTint = Color::White();

    Color DrawColor() const {
        return {color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b,
                color.a * stateTint.a};
    }

    /// Adds this graphic's quads or text to `list`; `frame` places its rect on screen.
    virtual void Emit(DrawList& list, const UiFrame& frame) const = 0;

    static void reflect(TypeBuilder<Graphic>& t) {
        t.Base<Behaviour>()
            .Field("color", &Graphic::color)
            .Field("raycastTarget", &Graphic::raycastTarget);
    }
};

}  // namespace carspa
