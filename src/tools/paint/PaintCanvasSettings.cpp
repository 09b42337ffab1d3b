/*
 * Passes a panel's pen choices on to the free-draw canvases. Colour, width and counting mode are
 * static members of PaintCanvas, so one write reaches every canvas at once; the drawables list
 * only decides which canvases recount or switch pattern. The colour presets all go through
 * SetMarkerColour, and red, green and blue take their alpha from the stored Transparency.
 */
#include "tools/paint/PaintCanvasSettings.hpp"

#include "tools/paint/PaintCanvas.hpp"

namespace carspa {

bool PaintCanvasSettings::isCursorOverUI = false;

// Colour and mode are written before the loop, so each recount runs with the new values in place.
void PaintCanvasSettings::SetMarkerColour(Color new_color) {
    PaintCanvas::Pen_Colour = new_color;
    PaintCanvas::isColor = true;
    for (PaintCanvas* canvas : drawables)
        if (canvas) canvas->GetNumberOfPixelToChange();
}

void PaintCanvasSettings::SetPattern(int patternIndex) {
    PaintCanvas::isColor = false;
    for (PaintCanvas* canvas : drawables)
        if (canvas) canvas->ChangePenPattern(patternIndex);
}

void PaintCanvasSettings::IsColor(bool colorVal) {
    PaintCanvas::isColor = colorVal;
}
void PaintCanvasSettings::SetMarkerWidth(int new_width) {
    PaintCanvas::Pen_Width = new_width;
}
void PaintCanvasSettings::SetMarkerWidth(float new_width) {
    PaintCanvas::Pen_Width = static_cast<int>(new_width);
}

// Keeps the alpha for later presets and applies it to the current pen, without a recount. After
// SetTransparency(0.5), SetMarkerRed gives {1, 0, 0, 0.5}.
void PaintCanvasSettings::SetTransparency(float amount) {
    Transparency = amount;
    PaintCanvas::Pen_Colour.a = amount;
}

void PaintCanvasSettings::SetMarkerRed() {
    SetMarkerColour(Color{1, 0, 0, Transparency});
}
void PaintCanvasSettings::SetMarkerGreen() {
    SetMarkerColour(Color{0, 1, 0, Transparency});
}
void PaintCanvasSettings::SetMarkerBlue() {
    SetMarkerColour(Color{0, 0, 1, Transparency});
}
// Opaque white whatever Transparency holds; the stored value is untouched, so the next red, green
// or blue preset uses it again.
void PaintCanvasSettings::SetEraser() {
    SetMarkerColour(Color{1, 1, 1, 1});
}
void PaintCanvasSettings::PartialSetEraser() {
    SetMarkerColour(Color{1, 1, 1, 1});
}

void PaintCanvasSettings::reflect(TypeBuilder<PaintCanvasSettings>& t) {
    // SetMarkerWidth is overloaded, so the typed pointer picks the int version to register.
    void (PaintCanvasSettings::*widthInt)(int) = &PaintCanvasSettings::SetMarkerWidth;
    t.Base<Behaviour>()
        .Field("Transparency", &PaintCanvasSettings::Transparency)
        .Field("drawables", &PaintCanvasSettings::drawables)
        .Method("SetPattern", &PaintCanvasSettings::SetPattern)
        .Method("IsColor", &PaintCanvasSettings::IsColor)
        .Method("SetMarkerWidth", widthInt)
        .Method("SetTransparency", &PaintCanvasSettings::SetTransparency)
        .Method("SetMarkerRed", &PaintCanvasSettings::SetMarkerRed)
        .Method("SetMarkerGreen", &PaintCanvasSettings::SetMarkerGreen)
        .Method("SetMarkerBlue", &PaintCanvasSettings::SetMarkerBlue)
        .Method("SetEraser", &PaintCanvasSettings::SetEraser)
        .Method("PartialSetEraser", &PaintCanvasSettings::PartialSetEraser);
}

}  // namespace carspa
