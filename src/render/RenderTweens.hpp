#pragma once
// Typed tweens of the render models, on the world's tween engine. Each is keyed on the
// component it animates, so world.Tweens().Kill(&image) stops it and destroying the
// component ends it:
//
//   RenderTweens::FillAmount(*filler, 1, 3).SetDelay(1.5f);
//   RenderTweens::Fade(*fadeImg, 0, 1).OnComplete(*this, [this] { fadeImg->SetEnabled(false); });
#include "core/Tween.hpp"

namespace carspa {

class Image;
class SpriteRenderer;
class Text;
class ScrollRect;

class RenderTweens {
  public:
    /// An image's fill amount (0..1).
    static Tween FillAmount(Image& image, float end, float duration);
    /// The alpha of a colour (0..1); the other channels stay as they are.
    static Tween Fade(SpriteRenderer& sprite, float endAlpha, float duration);
    static Tween Fade(Image& image, float endAlpha, float duration);
    static Tween Fade(Text& text, float endAlpha, float duration);
    /// A scroll view's vertical normalised position (1 top, 0 bottom).
    static Tween VerticalNormalizedPosition(ScrollRect& scroll, float end, float duration);
};

}  // namespace carspa
