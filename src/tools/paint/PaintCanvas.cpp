/*
 * Copies pixels of a chosen reference image into the canvas under a square brush and measures how
 * much has changed. Awake loads the images, points the renderer at cur_colors and selects
 * reference 0. Pointer input from Update and tool contacts from OnTriggerStay2D both reach the
 * brush through PaintAt; it changes cur_colors, raises count and grows a dirty rectangle that
 * Publish hands to the sprite. CheckProgress then weighs count against the total from
 * GetNumberOfPixelToChange and finishes the canvas. Drawing does nothing until Awake has set
 * ready_.
 */
#include "tools/paint/PaintCanvas.hpp"

#include <algorithm>
#include <cmath>

#include "core/Camera.hpp"
#include "core/Collider2D.hpp"
#include "core/ContactSystem.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/World.hpp"
#include "level/GameManager.hpp"
#include "render/ArtPixels.hpp"
#include "render/SpriteRenderer.hpp"
#include "tools/paint/PaintToolDrag.hpp"

namespace carspa {

Color PaintCanvas::Pen_Colour{1, 0, 0, 1};
int PaintCanvas::Pen_Width = 14;
bool PaintCanvas::isColor = true;

namespace {

// Packs to 0xAARRGGBB, the layout of cur_colors. Channels are clamped first so that none spills
// into its neighbour, then rounded: 0.5 becomes 127.5 and so 128, and opaque red {1, 0, 0, 1}
// becomes 0xFFFF0000.
uint32_t Pack(Color c) {
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255.0f)); };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// Shortest time in seconds between two reports of unfinished progress to the bar.
constexpr float kBarInterval = 0.1f;

// Pixels of `sprite` at its own size; false with `error`.
bool Rasterise(const Sprite* sprite, int& w, int& h, std::vector<uint32_t>& out,
               std::string& error) {
    if (!sprite) {
        error = "no sprite";
        return false;
    }
    // The caller's old size is dropped, so LoadImages compares the size of this image and not one
    // left over from the image before.
    w = h = 0;
    return ArtPixels::Load(*sprite, w, h, out, error);
}

std::string NameOf(const Sprite* s) {
    return !s ? std::string("(none)") : (s->path.empty() ? std::string("a pixel sprite") : s->path);
}

}  // namespace

void PaintCanvas::reflect(TypeBuilder<PaintCanvas>& t) {
    t.Base<Behaviour>()
        .Field("CompletePercentage", &PaintCanvas::CompletePercentage)
        .Field("toolTip", &PaintCanvas::toolTip)
        .Field("IsRaser", &PaintCanvas::IsRaser)
        .Field("RaserTool", &PaintCanvas::RaserTool)
        .Field("IsFaceCleanerSponge", &PaintCanvas::IsFaceCleanerSponge)
        .Field("FaceCleanerSponge", &PaintCanvas::FaceCleanerSponge)
        .Field("IsHairDryer", &PaintCanvas::IsHairDryer)
        .Field("HairDryerTool", &PaintCanvas::HairDryerTool)
        .Field("IsEyebrow", &PaintCanvas::IsEyebrow)
        .Field("EyebrowTool", &PaintCanvas::EyebrowTool)
        .Field("IsEyeshade", &PaintCanvas::IsEyeshade)
        .Field("EyeshadeTool", &PaintCanvas::EyeshadeTool)
        .Field("IsEyelash", &PaintCanvas::IsEyelash)
        .Field("EyelashTool", &PaintCanvas::EyelashTool)
        .Field("isWithoutTool", &PaintCanvas::isWithoutTool)
        .Field("Drawing_Layers", &PaintCanvas::Drawing_Layers)
        .Field("Reset_Canvas_On_Play", &PaintCanvas::Reset_Canvas_On_Play)
        .Field("Reset_Colour", &PaintCanvas::Reset_Colour)
        .Field("previous_drag_position", &PaintCanvas::previous_drag_position)
        .Field("transparent", &PaintCanvas::transparent)
        .Field("mouse_was_previously_held_down", &PaintCanvas::mouse_was_previously_held_down)
        .Field("no_drawing_on_current_drag", &PaintCanvas::no_drawing_on_current_drag)
        .Field("defaultImage", &PaintCanvas::defaultImage)
        .Required()
        .Field("referenceImage", &PaintCanvas::referenceImage)
        .MinLength(1)
        .Field("totalNumOfPixels", &PaintCanvas::totalNumOfPixels)
        .Field("count", &PaintCanvas::count)
        .Field("percentage", &PaintCanvas::percentage)
        .Field("OnComplete", &PaintCanvas::OnComplete)
        .Method("ResetProgress", &PaintCanvas::ResetProgress)
        .Method("SetPenBrush", &PaintCanvas::SetPenBrush)
        .Method("ChangePenPattern", &PaintCanvas::ChangePenPattern)
        .Method("GetNumberOfPixelToChange", &PaintCanvas::GetNumberOfPixelToChange)
        .Method("ResetCanvas", &PaintCanvas::ResetCanvas)
        .Method("SetReferenceImageComplete", &PaintCanvas::SetReferenceImageComplete);
}

// Shared by Awake and CheckContent, so content is checked by the same rules that refuse a canvas
// at run time. It stops at the first problem, and `out` may then be partly filled, so use it only
// when the result is true.
bool PaintCanvas::LoadImages(const Sprite* own, Images& out, std::string& error) const {
    if (!Rasterise(own, out.width, out.height, out.own, error)) {
        error = "the canvas sprite: " + error;
        return false;
    }
    auto sameSize = [&](const Sprite* s, int sw, int sh, const std::string& field) {
        if (sw == out.width && sh == out.height) return true;
        error = field + " " + NameOf(s) + " is " + std::to_string(sw) + "x" + std::to_string(sh) +
                " pixels but the canvas sprite " + NameOf(own) + " is " +
                std::to_string(out.width) + "x" + std::to_string(out.height);
        return false;
    };
    // Starts at the canvas size so that the size test below passes when defaultImage is the canvas
    // sprite itself and is not rasterised again.
    int w = out.width, h = out.height;
    if (defaultImage == own) {
        out.defaults = out.own;  // the usual case: the canvas starts as its default image
    } else if (!Rasterise(defaultImage, w, h, out.defaults, error)) {
        error = "defaultImage: " + error;
        return false;
    }
    if (!sameSize(defaultImage, w, h, "defaultImage")) return false;
    if (referenceImage.empty()) {
        error = "referenceImage is empty";
        return false;
    }
    // Slot i must hold the pixels of referenceImage[i], because ChangePenPattern uses one index
    // for both lists.
    out.references.assign(referenceImage.size(), {});
    for (size_t i = 0; i < referenceImage.size(); ++i) {
        const std::string field = "referenceImage[" + std::to_string(i) + "]";
        if (!Rasterise(referenceImage[i], w, h, out.references[i], error)) {
            error = field + ": " + error;
            return false;
        }
        if (!sameSize(referenceImage[i], w, h, field)) return false;
    }
    return true;
}

// Takes the size from the renderer's sprite, so it has to run before Awake replaces that sprite
// with pixelSprite_. Null images are passed over here and left for LoadImages to report.
void PaintCanvas::MakeAhead() const {
    const auto* renderer = GetComponent<SpriteRenderer>();
    const Sprite* own = renderer ? renderer->sprite : nullptr;
    if (!own) return;
    // At the canvas sprite's own size, as LoadImages asks for every image.
    ArtPixels::Ahead(*own, 0, 0);
    const int w = static_cast<int>(std::lround(own->width));
    const int h = static_cast<int>(std::lround(own->height));
    if (defaultImage) ArtPixels::Ahead(*defaultImage, w, h);
    for (const Sprite* reference : referenceImage)
        if (reference) ArtPixels::Ahead(*reference, w, h);
}

// The order matters: references_ must be filled before ChangePenPattern, and ready_ set before
// ResetCanvas and the counting, which otherwise return without effect. When the images are
// refused, ready_ stays false and the renderer keeps its first sprite.
void PaintCanvas::Awake() {
    current_brush = &PaintCanvas::PenBrush;
    count = 0;
    renderer_ = GetComponent<SpriteRenderer>();
    drawable_sprite = renderer_ ? renderer_->sprite : nullptr;
    std::string error;
    Images images;
    if (!renderer_ || !LoadImages(drawable_sprite, images, error)) {
        Log::Error("paint canvas '" + gameObject().Path() +
                   "' refused: " + (renderer_ ? error : std::string("no SpriteRenderer")));
        return;
    }
    width_ = images.width;
    height_ = images.height;
    cur_colors = std::move(images.own);
    defaultImageColorsArray = std::move(images.defaults);
    references_ = std::move(images.references);
    ready_ = true;
    // The renderer shows the canvas's own pixels from now on.
    pixelSprite_.width = static_cast<float>(width_);
    pixelSprite_.height = static_cast<float>(height_);
    // Keeps the sprite's size in the world when its art was rasterised at another width. A sprite
    // 200 wide at 100 pixels per unit, rasterised to 400, gets 200 per unit and still spans 2
    // units. The lower bound of 1 avoids dividing by zero.
    pixelSprite_.pixelsPerUnit = drawable_sprite->pixelsPerUnit * static_cast<float>(width_) /
                                 std::max(drawable_sprite->width, 1.0f);
    pixelSprite_.pivot = drawable_sprite->pivot;
    // The sprite points into cur_colors and holds no copy, so whatever reallocates that vector
    // must set this pointer again.
    pixelSprite_.pixels = cur_colors.data();
    pixelSprite_.pixelsRevision = Sprite::FreshRevision();
    renderer_->sprite = &pixelSprite_;
    // Redirected only now, because density and pivot above are read from the art sprite through
    // this same pointer.
    drawable_sprite = &pixelSprite_;
    ChangePenPattern(0);
    clean_colours_array.assign(cur_colors.size(), Pack(Reset_Colour));
    // Comes before the counting, which compares the reference with whatever cur_colors holds at
    // that time.
    if (Reset_Canvas_On_Play) ResetCanvas();
    StartCounting();
}

void PaintCanvas::StartCounting() {
    if (counting_) StopCoroutine(counting_);
    counting_ = StartCoroutine(Counting());
}

// Counts once, waits a frame and ends; it does not keep the total up to date afterwards.
Routine PaintCanvas::Counting() {
    GetNumberOfPixelToChange();
    co_await NextFrame{};
}

// Starts progress afresh against the current pixels and the selected reference. With isColor the
// total is the whole area: a 200x100 canvas gives 20000, so if only 15000 pixels differ from the
// reference, painting them all reaches 75 per cent.
void PaintCanvas::GetNumberOfPixelToChange() {
    totalNumOfPixels = 0;
    count = 0;
    percentage = 0;
    if (!ready_) return;
    drawableImageColorsArray = cur_colors;
    if (isColor) {
        totalNumOfPixels = width_ * height_;
        return;
    }
    // The mask picks out the alpha byte, so pixels that are fully transparent in the reference are
    // left out of the total.
    for (size_t i = 0; i < cur_colors.size(); ++i)
        if (referenceImageColorsArray[i] != cur_colors[i] &&
            (referenceImageColorsArray[i] & 0xFF000000u) != 0)
            ++totalNumOfPixels;
}

// Keeps the total and the pixels. What is already painted equals the reference, so the brush will
// not count it a second time.
void PaintCanvas::ResetProgress() {
    count = 0;
    percentage = 0;
}

void PaintCanvas::SetPenBrush() {
    current_brush = &PaintCanvas::PenBrush;
}

// Selects what the brush copies from; canvas pixels, count and total stay as they are. A bad index
// is logged and leaves the earlier choice in force, and on a refused canvas every index is bad
// because references_ is empty.
void PaintCanvas::ChangePenPattern(int index) {
    if (index < 0 || index >= static_cast<int>(references_.size())) {
        Log::Error("paint canvas '" + gameObject().Path() + "': no referenceImage " +
                   std::to_string(index));
        return;
    }
    // Tool contacts ask for their reference again on each call, and without this return each would
    // copy a whole image.
    if (index == selected_) return;  // its pixels are in place already
    selected_ = index;
    referenceImageTexture = referenceImage[static_cast<size_t>(index)];
    referenceImageColorsArray = references_[static_cast<size_t>(index)];
}

// Restores pixels only. count and percentage keep their values until ResetProgress or
// GetNumberOfPixelToChange clears them.
void PaintCanvas::ResetCanvas() {
    ShowImage(defaultImageColorsArray);
}

void PaintCanvas::ShowImage(const std::vector<uint32_t>& image) {
    if (!ready_) return;
    cur_colors = image;  // same size: the buffer, and the sprite's pointer, stay in place
    pixelSprite_.pixels = cur_colors.data();
    dirtyX0_ = 0;
    dirtyY0_ = 0;
    dirtyX1_ = width_ - 1;
    dirtyY1_ = height_ - 1;
    Publish();
}

Vec2 PaintCanvas::WorldToPixelCoordinates(Vec3 world_position) const {
    // The local point already has the object's scale taken out, so pixels per local unit is
    // the sprite's own density.
    const Vec3 local = transform().InverseTransformPoint(world_position);
    const float ppu = pixelSprite_.pixelsPerUnit;
    // The pivot is a fraction of the canvas size, measured from the bottom-left. With 200x100
    // pixels, pivot (0.5, 0.5) and 100 pixels per unit, local (0.25, -0.1) gives x = 25 + 100 =
    // 125 and y = -10 + 50 = 40. The result may lie outside the canvas; the marking methods clip
    // it.
    const float x = local.x * ppu + pixelSprite_.pivot.x * static_cast<float>(width_);
    const float y = local.y * ppu + pixelSprite_.pivot.y * static_cast<float>(height_);
    return {std::nearbyint(x), std::nearbyint(y)};  // ties to even
}

void PaintCanvas::PenBrush(Vec3 world_point) {
    if (!ready_) return;
    const Vec2 p = WorldToPixelCoordinates(world_point);
    // A previous position of about zero means a new stroke, which stamps one square. Otherwise
    // squares are laid from the last point to this one, so a fast move leaves no gaps.
    if (previous_drag_position.Dot(previous_drag_position) < 1e-10f)
        MarkPixelsToColour(p, Pen_Width, Pen_Colour);
    else
        ColourBetween(previous_drag_position, p, Pen_Width, Pen_Colour);
    // The marking calls only grow the dirty rectangle; publishing once here covers the whole
    // segment.
    ApplyMarkedPixelChanges();
    previous_drag_position = p;
}

void PaintCanvas::BrushTemplate(Vec3 world_position) {
    PenBrush(world_position);
}

// Stamps a square at each pixel of distance. From (10, 10) to (14, 10) the distance is 4 and the
// step 0.25, so t runs 0, 0.25, 0.5, 0.75, 1 and five squares land at x = 10 to 14.
void PaintCanvas::ColourBetween(Vec2 start_point, Vec2 end_point, int width, Color color) {
    const float distance = Distance(start_point, end_point);
    // A pointer that has not moved gives a distance of zero, which cannot be divided by below.
    if (distance < 1e-6f) {
        MarkPixelsToColour(start_point, width, color);
        return;
    }
    // t in steps of one pixel along the segment, up to and including its end (counted, not
    // summed, so rounding never drops the last square).
    const float step = 1.0f / distance;
    for (int i = 0;; ++i) {
        const float t = static_cast<float>(i) * step;
        if (t > 1) break;
        MarkPixelsToColour(start_point + (end_point - start_point) * t, width, color);
    }
}

// The square is 2 * pen_thickness + 1 pixels wide, so a thickness of 14 covers 29. Columns off the
// canvas are skipped here, rows in MarkPixelToChange. Centres between two points can be
// fractional, and the cast cuts them towards zero.
void PaintCanvas::MarkPixelsToColour(Vec2 center_pixel, int pen_thickness, Color color_of_pen) {
    const int cx = static_cast<int>(center_pixel.x), cy = static_cast<int>(center_pixel.y);
    for (int x = cx - pen_thickness; x <= cx + pen_thickness; ++x) {
        if (x < 0 || x >= width_) continue;
        for (int y = cy - pen_thickness; y <= cy + pen_thickness; ++y)
            MarkPixelToChange(x, y, color_of_pen);
    }
}

void PaintCanvas::MarkPixelToChange(int x, int y, Color /*color*/) {
    // The brush paints the reference, not the pen colour.
    if (x < 0 || x >= width_ || y < 0 || y >= height_) return;
    const size_t i = Storage(x, y);
    // Rubbing over a finished pixel must not raise count, or scrubbing one spot would complete the
    // canvas.
    if (referenceImageColorsArray[i] == cur_colors[i]) return;
    ++count;
    cur_colors[i] = referenceImageColorsArray[i];
    // The dirty rectangle is kept in storage rows, top first: on a canvas 100 high, y = 0 is row
    // 99.
    const int row = height_ - 1 - y;
    // x1 below x0 means nothing is marked yet. The first pixel sets both corners, since growing
    // from the empty values 0 and -1 would stretch the rectangle to the top-left corner.
    if (dirtyX1_ < dirtyX0_) {
        dirtyX0_ = dirtyX1_ = x;
        dirtyY0_ = dirtyY1_ = row;
        return;
    }
    dirtyX0_ = std::min(dirtyX0_, x);
    dirtyX1_ = std::max(dirtyX1_, x);
    dirtyY0_ = std::min(dirtyY0_, row);
    dirtyY1_ = std::max(dirtyY1_, row);
}

// Writes the given colour itself, not the reference, and leaves count alone. It clips the square
// beforehand and publishes at once, so no ApplyMarkedPixelChanges call is needed after it.
void PaintCanvas::ColourPixels(Vec2 center_pixel, int pen_thickness, Color color_of_pen) {
    if (!ready_) return;
    const uint32_t packed = Pack(color_of_pen);
    const int cx = static_cast<int>(center_pixel.x), cy = static_cast<int>(center_pixel.y);
    const int x0 = std::max(0, cx - pen_thickness), x1 = std::min(width_ - 1, cx + pen_thickness);
    const int y0 = std::max(0, cy - pen_thickness), y1 = std::min(height_ - 1, cy + pen_thickness);
    if (x1 < x0 || y1 < y0) return;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) cur_colors[Storage(x, y)] = packed;
    dirtyX0_ = dirtyX1_ < dirtyX0_ ? x0 : std::min(dirtyX0_, x0);
    dirtyX1_ = std::max(dirtyX1_, x1);
    // Rows flip, so y1 gives the smallest storage row and y0 the largest: with a height of 100, y
    // from 10 to 38 is rows 61 to 89.
    dirtyY0_ = std::min(dirtyY0_, height_ - 1 - y1);
    dirtyY1_ = std::max(dirtyY1_, height_ - 1 - y0);
    Publish();
}

void PaintCanvas::ApplyMarkedPixelChanges() {
    Publish();
}

// Turns the inclusive bounds into an origin and a size, hence the + 1: columns 10 to 38 are 29
// wide. With nothing marked it returns and leaves the revision unchanged.
void PaintCanvas::Publish() {
    if (dirtyX1_ < dirtyX0_) return;
    pixelSprite_.dirty = Rect{static_cast<float>(dirtyX0_), static_cast<float>(dirtyY0_),
                              static_cast<float>(dirtyX1_ - dirtyX0_ + 1),
                              static_cast<float>(dirtyY1_ - dirtyY0_ + 1)};
    ++pixelSprite_.pixelsRevision;
    // Back to the empty state, which is recognised by x1 being below x0.
    dirtyX0_ = dirtyY0_ = 0;
    dirtyX1_ = dirtyY1_ = -1;
}

// Needs an up-to-date total and count. With a total of 20000 and a threshold of 58, a count of
// 11600 is exactly 58 per cent and goes on, while 11601 completes.
void PaintCanvas::CheckProgress() {
    if (!ready_) return;
    // A canvas with nothing to change is complete rather than a division by zero.
    const bool nothingToChange = totalNumOfPixels <= 0;
    percentage = nothingToChange
                     ? 100.0f
                     : static_cast<float>(static_cast<double>(count) /
                                          static_cast<double>(totalNumOfPixels) * 100.0);
    if (!nothingToChange && !(percentage > CompletePercentage)) {
        GameManager* gm = GameManager::Instance;
        const double now = world().time().time;
        // Reports are limited by time and skipped while count is unchanged. A count of zero is not
        // sent, so a reset does not pull the bar back. A negative lastBarReport_ lets the first
        // report through at once.
        if (gm && count > 0 && (lastBarReport_ < 0 || now - lastBarReport_ >= kBarInterval) &&
            count != lastBarCount_) {
            lastBarReport_ = now;
            lastBarCount_ = count;
            // The bar is full at the threshold, not at 100 per cent: 29 per cent with a threshold
            // of 58 shows as 0.5.
            gm->UpdateProgressBar(Clamp01(percentage / CompletePercentage), true);
        }
        return;
    }
    SetReferenceImageComplete();
    if (completeRaised_) return;
    // Set before the event is raised, so a listener that leads back here cannot raise it again.
    // Later calls still above the threshold stop at the test above.
    completeRaised_ = true;
    if (GameManager::Instance) GameManager::Instance->UpdateProgressBar(1, true);
    OnComplete.Invoke();
}

// Handles each tool whose flag is set: clears the flag, sends the tool away, shows the full
// reference and zeroes count. With no flag set it changes nothing. The table ties each flag to its
// tool and its leaving method, so a new kind of tool needs one more row.
void PaintCanvas::SetReferenceImageComplete() {
    struct Leave {
        bool PaintCanvas::*flag;
        GameObject* PaintCanvas::*tool;
        void (PaintToolDrag::*leave)();
    };
    static constexpr Leave kLeaves[] = {
        {&PaintCanvas::IsRaser, &PaintCanvas::RaserTool, &PaintToolDrag::MoveBackRaser},
        {&PaintCanvas::IsFaceCleanerSponge, &PaintCanvas::FaceCleanerSponge,
         &PaintToolDrag::MoveBackFaceCleaner},
        {&PaintCanvas::IsHairDryer, &PaintCanvas::HairDryerTool, &PaintToolDrag::MoveBackHairDryer},
        {&PaintCanvas::IsEyebrow, &PaintCanvas::EyebrowTool, &PaintToolDrag::MoveBackEyebrowTool},
        {&PaintCanvas::IsEyeshade, &PaintCanvas::EyeshadeTool,
         &PaintToolDrag::MoveBackEyeShadeTool},
        {&PaintCanvas::IsEyelash, &PaintCanvas::EyelashTool, &PaintToolDrag::MoveBackEyeLashesTool},
    };
    for (const Leave& l : kLeaves) {
        if (!(this->*l.flag)) continue;
        this->*l.flag = false;
        // A missing tool or PaintToolDrag only skips the departure; the picture is finished all
        // the same.
        if (GameObject* tool = this->*l.tool)
            if (auto* drag = tool->GetComponent<PaintToolDrag>()) (drag->*l.leave)();
        ShowImage(referenceImageColorsArray);
        count = 0;
    }
}

// The point must lie over a collider on Drawing_Layers to be painted. `this->` is needed because
// the parameter hides the world() method.
void PaintCanvas::PaintAt(Vec3 world) {
    if (this->world().Contacts().OverlapPoint(world.xy(), static_cast<uint32_t>(Drawing_Layers))) {
        (this->*current_brush)(world);
        return;
    }
    // Forgetting the last point keeps a stroke that leaves and comes back from drawing a line
    // across the gap.
    previous_drag_position = Vec2{};
    // A press that begins off the canvas is ignored until release. Only Update reads this flag, so
    // tools are not held back by it.
    if (!mouse_was_previously_held_down) no_drawing_on_current_drag = true;
}

void PaintCanvas::Update() {
    if (!isWithoutTool) return;
    const PointerState& pointer = world().pointer();
    if (pointer.held) {
        if (!no_drawing_on_current_drag && world().mainCamera) {
            const Vec3 at = world().mainCamera->ScreenToWorldPoint(
                Vec3{pointer.position.x, pointer.position.y, 0});
            PaintAt(at);
        }
    } else {
        previous_drag_position = Vec2{};
        no_drawing_on_current_drag = false;
    }
    // Stored after painting, because PaintAt needs the state of the frame before to tell a new
    // press from a continued one.
    mouse_was_previously_held_down = pointer.held;
    CheckProgress();
}

// Update returns early on a canvas painted by tools, so progress is checked here, even when no tip
// is set.
void PaintCanvas::PaintAtToolTip() {
    if (toolTip) PaintAt(toolTip->transform().Position());
    CheckProgress();
}

// The tool is recognised by its tag or exact object name, so renaming the object stops it
// painting. isWithoutTool is not consulted, and a contact also paints on a canvas meant for the
// finger.
void PaintCanvas::OnTriggerStay2D(Collider2D& other) {
    const GameObject& tool = other.gameObject();
    if (tool.CompareTag("ScratchTool")) {
        Log::Error("paint canvas '" + gameObject().Path() + "': touched by a ScratchTool ('" +
                   tool.name() + "'), painting reference 0");
        ChangePenPattern(0);
        PaintAtToolTip();
    } else if (tool.name() == "RaserTool") {
        // Needs a second reference image; without one the call logs an error and the tool paints
        // the reference already selected.
        ChangePenPattern(1);
        PaintAtToolTip();
    }
    if (tool.name() == "HairDryerTool") {
        ChangePenPattern(0);
        PaintAtToolTip();
    }
}

// Measured from the pixels as they are now, so painted ones no longer count. With 5000 still
// different out of a total of 20000 it gives 25.
float PaintCanvas::ReachablePercentage() const {
    if (totalNumOfPixels <= 0) return 100;
    size_t reachable = 0;
    for (size_t i = 0; i < cur_colors.size() && i < referenceImageColorsArray.size(); ++i)
        reachable += referenceImageColorsArray[i] != cur_colors[i];
    return static_cast<float>(static_cast<double>(reachable) /
                              static_cast<double>(totalNumOfPixels) * 100.0);
}

// Works from the content alone and loads its own images, so the canvas need not have been through
// Awake.
void PaintCanvas::CheckContent(std::vector<std::string>& problems) const {
    const SpriteRenderer* sr = GetComponent<SpriteRenderer>();
    if (!sr || !sr->sprite) {
        problems.push_back("PaintCanvas: needs a SpriteRenderer with the canvas sprite");
        return;
    }
    // Without the platform's rasteriser art files have no pixels to look at.
    auto isFile = [](const Sprite* s) { return s && !s->pixels; };
    if (!ArtPixels::Rasterizer() &&
        (isFile(sr->sprite) || isFile(defaultImage) ||
         std::any_of(referenceImage.begin(), referenceImage.end(), isFile)))
        return;
    Images images;
    std::string error;
    if (!LoadImages(sr->sprite, images, error)) {
        problems.push_back("PaintCanvas: " + error);
        return;
    }
    // Counted as the canvas counts when it is created, with the shared counting mode as it is.
    const std::vector<uint32_t>& start = Reset_Canvas_On_Play ? images.defaults : images.own;
    for (size_t r = 0; r < images.references.size(); ++r) {
        const std::vector<uint32_t>& ref = images.references[r];
        // `reachable` takes every differing pixel, as the brush's count does, while `total`
        // follows GetNumberOfPixelToChange. With isColor, 10000 differing pixels of 20000 give 50
        // per cent, which is reported against a threshold of 58.
        size_t total = isColor ? start.size() : 0, reachable = 0;
        for (size_t i = 0; i < start.size(); ++i) {
            if (ref[i] == start[i]) continue;
            ++reachable;
            if (!isColor && (ref[i] & 0xFF000000u)) ++total;
        }
        if (total == 0) continue;  // nothing to change: complete at once
        const double best = static_cast<double>(reachable) / static_cast<double>(total) * 100.0;
        // The same strict comparison as in CheckProgress, so a reference that reaches exactly the
        // threshold is reported too.
        if (best > CompletePercentage) continue;
        problems.push_back("PaintCanvas.referenceImage[" + std::to_string(r) +
                           "]: " + NameOf(referenceImage[r]) + " differs from the start image in " +
                           std::to_string(static_cast<int>(best)) + "% of the counted pixels, " +
                           "never above CompletePercentage " +
                           std::to_string(static_cast<int>(CompletePercentage)) +
                           "%: the canvas can never be finished");
    }
}

}  // namespace carspa
