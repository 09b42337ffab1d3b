#pragma once
// A panel's switches for a group of free-draw canvases: the shared pen colour, width and
// transparency, the counting mode and the reference pattern.
#include <vector>

#include "core/Behaviour.hpp"
#include "core/Math.hpp"

namespace carspa {

class PaintCanvas;

class PaintCanvasSettings : public Behaviour {
  public:
    static bool isCursorOverUI;  ///< shared
    float Transparency = 1;
    std::vector<PaintCanvas*> drawables;

    /// The pen colour; counting by every pixel; every canvas counts again.
    void SetMarkerColour(Color new_color);
    /// Counting by the pixels to change; every canvas selects reference `patternIndex`.
    void SetPattern(int patternIndex);
    void IsColor(bool colorVal);
    void SetMarkerWidth(int new_width);
    /// Truncates toward zero.
    void SetMarkerWidth(float new_width);
    void SetTransparency(float amount);
    void SetMarkerRed();
    void SetMarkerGreen();
    void SetMarkerBlue();
    void SetEraser();
    void PartialSetEraser();

    static void reflect(TypeBuilder<PaintCanvasSettings>& t);
};

}  // namespace carspa
