#pragma once
// The root of a UI tree, drawn over the world in screen space. Its children are laid out on
// a reference canvas (720x1280 by default, portrait) that is scaled uniformly to the screen:
//
//   Expand (the default)  scale = min(screen.w / ref.w, screen.h / ref.h): the whole reference
//                         canvas is always on screen; on phones taller than 9:16 that is
//                         "match width" (a 1080x2340 screen gives a 720x1560 canvas)
//   MatchWidth            scale = screen.w / ref.w (the canvas is always 720 wide)
//   MatchHeight           scale = screen.h / ref.h (the canvas is always 1280 tall)
//
// The canvas rect covers the whole screen, centred, with y up. The canvas object's own
// Transform is ignored. Canvases draw in tree order; a higher `sortingOrder` draws later (on
// top) and is hit first. While a canvas is enabled the world's pointer router asks the UI
// before the colliders.
#include <array>

#include "core/Behaviour.hpp"
#include "core/Math.hpp"

namespace carspa {

enum class CanvasScaleMode : uint8_t { Expand, MatchWidth, MatchHeight };

template <>
struct EnumTraits<CanvasScaleMode> {
    static constexpr std::array<const char*, 3> names{"Expand", "MatchWidth", "MatchHeight"};
};

class Canvas : public Behaviour {
  public:
    /// Canvases from this sortingOrder up are overlays (fades, loading, panels): they draw over
    /// the world renderers lifted above the play UI (WorldRenderer::aboveUi); lower ones under.
    static constexpr int kOverlayOrder = 5;

    Vec2 referenceResolution{720, 1280};
    CanvasScaleMode scaleMode = CanvasScaleMode::Expand;
    int sortingOrder = 0;

    /// Screen pixels per reference unit for a screen of `screen` pixels.
    float ScaleFactor(Vec2 screen) const;

    void OnEnable() override;
    void OnDisable() override;

    static void reflect(TypeBuilder<Canvas>& t) {
        t.Base<Behaviour>()
            .Field("referenceResolution", &Canvas::referenceResolution)
            .Field("scaleMode", &Canvas::scaleMode)
            .Field("sortingOrder", &Canvas::sortingOrder);
    }
};

}  // namespace carspa
