/*
 * Works out the one uniform scale that fits the reference canvas to a screen, and holds the
 * world's pointer handler from enable to disable, each Retain being paired with a Release.
 */
#include "render/Canvas.hpp"

#include <algorithm>

#include "render/UiPointerHandler.hpp"

namespace carspa {

float Canvas::ScaleFactor(Vec2 screen) const {
    const float sw = referenceResolution.x > 0 ? screen.x / referenceResolution.x : 1;
    const float sh = referenceResolution.y > 0 ? screen.y / referenceResolution.y : 1;
    float s = 1;
    switch (scaleMode) {
        case CanvasScaleMode::Expand:
            s = std::min(sw, sh);
            break;
        case CanvasScaleMode::MatchWidth:
            s = sw;
            break;
        case CanvasScaleMode::MatchHeight:
            s = sh;
            break;
    }
    // A zero-sized screen would give 0 here; 1 is returned instead, so the scale is positive.
    return s > 0 ? s : 1;
}

void Canvas::OnEnable() {
    UiPointerHandler::Retain(world());
}

void Canvas::OnDisable() {
    UiPointerHandler::Release(world());
}

}  // namespace carspa
