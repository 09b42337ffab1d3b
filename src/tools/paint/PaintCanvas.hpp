#pragma once
// A free-draw canvas: a sprite whose pixels take the colour of a reference image (the finished
// look) wherever the brush passes, so rubbing turns it, stroke by stroke, into the reference.
// A drawing tool paints at its tip while it touches the canvas (a "HairDryerTool" dries a wet
// car, a "RaserTool" shaves with reference 1); a canvas marked `isWithoutTool` takes the finger
// instead. Once the changed pixels exceed `CompletePercentage` per cent of the total, the whole
// canvas snaps to the reference, the tools flagged for it leave, and `OnComplete` is raised
// once.
//
// Pixels are addressed from the bottom-left, index = y * width + x (the canvas keeps them top
// row first for the renderer and converts). The default image, the references and the canvas
// sprite must all have the same pixel size; a canvas whose art differs is refused when it wakes
// (logged, naming both) and paints nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Behaviour.hpp"
#include "core/Math.hpp"
#include "core/SceneEvent.hpp"
#include "render/Sprite.hpp"

namespace carspa {

class SpriteRenderer;

class PaintCanvas : public Behaviour {
  public:
    using Brush = void (PaintCanvas::*)(Vec3 worldPoint);

    float CompletePercentage = 58;  ///< per cent; completes strictly above it
    GameObject* toolTip = nullptr;  ///< where a tool paints (set by the drawing tool)
    bool IsRaser = false;
    GameObject* RaserTool = nullptr;
    bool IsFaceCleanerSponge = false;
    GameObject* FaceCleanerSponge = nullptr;
    bool IsHairDryer = false;
    GameObject* HairDryerTool = nullptr;
    bool IsEyebrow = false;
    GameObject* EyebrowTool = nullptr;
    bool IsEyeshade = false;
    GameObject* EyeshadeTool = nullptr;
    bool IsEyelash = false;
    GameObject* EyelashTool = nullptr;
    bool isWithoutTool = false;  ///< the finger paints (frame updates); otherwise only tools
    static Color Pen_Colour;     ///< shared; handed to the brush, which paints the reference
    static int Pen_Width;        ///< shared; half-width of the square brush in pixels
    Brush current_brush = &PaintCanvas::PenBrush;
    int Drawing_Layers = 0;  ///< layer mask (bit n: layer n) of colliders that lie over the canvas
    bool Reset_Canvas_On_Play = true;
    Color Reset_Colour{0, 0, 0, 0};
    const Sprite* drawable_sprite = nullptr;  ///< the canvas's own pixels (taken when created)
    Vec2 previous_drag_position{};            ///< pixels; zero means none
    std::vector<uint32_t> clean_colours_array;
    Color transparent{0, 0, 0, 0};
    std::vector<uint32_t> cur_colors;  ///< the canvas pixels (0xAARRGGBB, top row first)
    bool mouse_was_previously_held_down = false;
    bool no_drawing_on_current_drag = false;
    static bool isColor;  ///< shared; true: the total is every pixel, false: those to change
    const Sprite* defaultImage = nullptr;
    std::vector<const Sprite*> referenceImage;  ///< at least one
    const Sprite* referenceImageTexture = nullptr;
    std::vector<uint32_t> referenceImageColorsArray, defaultImageColorsArray,
        drawableImageColorsArray;
    int totalNumOfPixels = 0;
    int count = 0;
    float percentage = 0;
    SceneEvent OnComplete;  ///< raised once, the first time the canvas completes

    void SetToolTip(GameObject* tip) { toolTip = tip; }
    void ResetProgress();
    void PenBrush(Vec3 world_point);
    void BrushTemplate(Vec3 world_position);
    void SetPenBrush();
    void ChangePenPattern(int index);
    void GetNumberOfPixelToChange();
    void ResetCanvas();
    void SetReferenceImageComplete();
    void ColourPixels(Vec2 center_pixel, int pen_thickness, Color color_of_pen);
    Vec2 WorldToPixelCoordinates(Vec3 world_position) const;
    void MarkPixelsToColour(Vec2 center_pixel, int pen_thickness, Color color_of_pen);
    void MarkPixelToChange(int x, int y, Color color);
    void ColourBetween(Vec2 start_point, Vec2 end_point, int width, Color color);
    void ApplyMarkedPixelChanges();
    /// Percentage from count and total; completes above the threshold (or with nothing to change).
    void CheckProgress();

    /// Whether the canvas's art was accepted (all images the same size).
    bool Ready() const { return ready_; }
    int PixelWidth() const { return width_; }
    int PixelHeight() const { return height_; }
    /// The pixel at bottom-left coordinates (x, y).
    uint32_t PixelAt(int x, int y) const { return cur_colors[Storage(x, y)]; }
    /// The most of `totalNumOfPixels` a player can ever change, as a percentage (for checks).
    float ReachablePercentage() const;

    /// Content checks for --validate: images of different sizes, and a reference too close to
    /// the default image to ever pass the threshold.
    void CheckContent(std::vector<std::string>& problems) const override;

    void Awake() override;
    /// The canvas's images rasterised ahead (Awake reads them all).
    void MakeAhead() const override;
    void Update() override;
    void OnTriggerStay2D(Collider2D& other) override;
    static void reflect(TypeBuilder<PaintCanvas>& t);

  private:
    Routine Counting();
    void StartCounting();
    struct Images {
        int width = 0, height = 0;
        std::vector<uint32_t> own, defaults;
        std::vector<std::vector<uint32_t>> references;
    };
    /// Every image of the canvas rasterised; false with `error` naming what is wrong.
    bool LoadImages(const Sprite* own, Images& out, std::string& error) const;
    void PaintAtToolTip();
    void PaintAt(Vec3 world);
    void Publish();
    /// The whole canvas set to `image` (the default or a reference) and uploaded.
    void ShowImage(const std::vector<uint32_t>& image);
    size_t Storage(int x, int y) const {
        return static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_) +
               static_cast<size_t>(x);
    }

    SpriteRenderer* renderer_ = nullptr;
    Sprite pixelSprite_;
    std::vector<std::vector<uint32_t>> references_;  // every reference, rasterised once
    int selected_ = -1;
    int width_ = 0;
    int height_ = 0;
    bool ready_ = false;
    bool completeRaised_ = false;
    SequenceId counting_ = 0;
    double lastBarReport_ = -1;
    int lastBarCount_ = -1;
    int dirtyX0_ = 0, dirtyY0_ = 0, dirtyX1_ = -1, dirtyY1_ = -1;  // storage rows, inclusive
};

}  // namespace carspa
