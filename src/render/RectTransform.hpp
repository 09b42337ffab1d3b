#pragma once
// The UI layout of an object under a Canvas, in reference units (the 720x1280 canvas), y up.
//
// The rect is placed relative to the parent's rect: the anchors pick two points of the
// parent's rect (0..1 from its lower-left corner), the rect spans them plus `sizeDelta`, and
// its pivot sits at the anchors' reference point (Lerp(min, max, pivot)) plus the anchored
// position. The anchored position is the Transform's local position (x, y), so the ordinary
// local-position tweens and the scene's local placement move UI; the Transform's local
// rotation (z) and scale turn and scale the rect about its pivot.
//
// An object under a canvas without a RectTransform is a point at its local position
// (an empty rect), and its children lay out against that empty rect.
#include "core/Component.hpp"
#include "core/Math.hpp"

namespace carspa {

class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    /// Size added to the anchors' span; with both anchors at one point it is the size.
    Vec2 sizeDelta{100, 100};

    /// A Button's press look: scales the rect about its pivot while held (not saved).
    float pressScale = 1;

    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);

    /// The rect in its own space (origin at the pivot) inside a parent rect of `parentSize`.
    Rect LocalRect(Vec2 parentSize) const {
        const Vec2 size{(anchorMax.x - anchorMin.x) * parentSize.x + sizeDelta.x,
                        (anchorMax.y - anchorMin.y) * parentSize.y + sizeDelta.y};
        return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    }

    static void reflect(TypeBuilder<RectTransform>& t) {
        t.Field("anchorMin", &RectTransform::anchorMin)
            .Field("anchorMax", &RectTransform::anchorMax)
            .Field("pivot", &RectTransform::pivot)
            .Field("sizeDelta", &RectTransform::sizeDelta);
    }
};

}  // namespace carspa
