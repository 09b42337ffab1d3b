/*
 * Builds float tweens for render components by handing the world's tween engine a getter, a
 * setter, an end value and a duration. The lambdas hold a bare pointer to the component, so they
 * depend on the tween ending no later than the component does.
 */
#include "render/RenderTweens.hpp"

#include "core/TweenManager.hpp"
#include "render/Image.hpp"
#include "render/ScrollRect.hpp"
#include "render/SpriteRenderer.hpp"
#include "render/Text.hpp"

namespace carspa {

namespace {
// One body for the three Fade overloads: T needs only world() and a color with a member a. The
// setter writes that channel alone, so other code may change the rest mid-fade.
template <class T>
Tween FadeColor(T& c, float endAlpha, float duration) {
    T* p = &c;
    return c.world().Tweens().FloatTo(
        p, [p] { return p->color.a; }, [p](float a) { p->color.a = a; }, endAlpha, duration);
}
}  // namespace

Tween RenderTweens::FillAmount(Image& image, float end, float duration) {
    Image* p = &image;
    return image.world().Tweens().FloatTo(
        p, [p] { return p->fillAmount; }, [p](float v) { p->fillAmount = v; }, end, duration);
}

Tween RenderTweens::Fade(SpriteRenderer& sprite, float endAlpha, float duration) {
    return FadeColor(sprite, endAlpha, duration);
}

Tween RenderTweens::Fade(Image& image, float endAlpha, float duration) {
    return FadeColor(image, endAlpha, duration);
}

Tween RenderTweens::Fade(Text& text, float endAlpha, float duration) {
    return FadeColor(text, endAlpha, duration);
}

Tween RenderTweens::VerticalNormalizedPosition(ScrollRect& scroll, float end, float duration) {
    ScrollRect* p = &scroll;
    return scroll.world().Tweens().FloatTo(
        p, [p] { return p->VerticalNormalizedPosition(); },
        [p](float v) { p->SetVerticalNormalizedPosition(v); }, end, duration);
}

}  // namespace carspa
