/*
 * Finds the paint tool and its canvas, measures the canvas in world units and hands the motion to
 * TipSweep::Paint, along with a callback that picks the next unfinished spot. Play first waits for
 * the canvas to be ready, because its sprite and pixel arrays are read afterwards.
 */
#include "autoplay/players/CanvasRubPlayer.hpp"

#include "autoplay/players/TipSweep.hpp"
#include "core/BoxCollider2D.hpp"
#include "core/GameObject.hpp"
#include "level/ToolData.hpp"
#include "render/Sprite.hpp"
#include "render/SpriteRenderer.hpp"
#include "tools/paint/PaintCanvas.hpp"
#include "tools/paint/PaintToolDrag.hpp"

namespace carspa {

namespace {

PaintToolDrag* ToolOf(const ToolData& step) {
    return step.Tool ? step.Tool->GetComponent<PaintToolDrag>() : nullptr;
}

}  // namespace

bool CanvasRubPlayer::Handles(const ToolData& step, World&) const {
    const PaintToolDrag* tool = ToolOf(step);
    return tool && tool->_drawable && tool->GetComponent<BoxCollider2D>();
}

PointerScript CanvasRubPlayer::Play(const ToolData& step, LevelManager&, World& world) {
    PaintToolDrag* tool = ToolOf(step);
    PaintCanvas* canvas = tool ? tool->_drawable : nullptr;
    // The canvas wakes when its step comes (the wet car appears after the rinse).
    while (canvas && !canvas->Ready()) co_yield Idle();
    const SpriteRenderer* look = canvas ? canvas->GetComponent<SpriteRenderer>() : nullptr;
    if (!canvas || !look || !look->sprite || !canvas->toolTip) co_return;
    const Rect local = look->LocalBounds();
    const Transform& node = canvas->transform();
    const Rect surface = TipSweep::WorldRect(node, local);
    // The pen covers Pen_Width pixels on each side of its centre pixel, so a Pen_Width of 3 at 100
    // pixels per unit gives a stroke 0.07 wide.
    const float width =
        static_cast<float>(2 * PaintCanvas::Pen_Width + 1) / look->sprite->pixelsPerUnit;
    // The inset of 0.3 stroke is less than the half stroke the pen reaches, so a stroke along the
    // border still covers the edge.
    const Rect area{surface.x + width * 0.3f, surface.y + width * 0.3f, surface.w - width * 0.6f,
                    surface.h - width * 0.6f};
    auto next = [canvas, local, &node](Vec2 tip, Vec2& spot) {
        // The pixel nearest the tip that still differs from the finished look.
        const int w = canvas->PixelWidth();
        auto toDo = [canvas, w](int x, int row) {
            const size_t i =
                static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(x);
            // Pixels lie row by row: with w 100, x 5 in row 2 is index 205. Both arrays must share
            // this layout.
            return canvas->cur_colors[i] != canvas->referenceImageColorsArray[i];
        };
        return TipSweep::NearestToDo(node, local, w, canvas->PixelHeight(), toDo, tip, spot);
    };
    CARSPA_YIELD_ALL(TipSweep::Paint(world, *tool->GetComponent<BoxCollider2D>(),
                                     canvas->toolTip->transform(), area, width * 0.8f, next));
}

}  // namespace carspa
