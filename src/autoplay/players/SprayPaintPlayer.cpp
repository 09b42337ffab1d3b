/*
 * Picks the gun's coat, works out where the nozzle may travel and lets TipSweep::Paint do the
 * moving. The sweep asks a callback for the next spot, and the callback reads the coat's mask
 * afresh each time, so paint already revealed is not offered again.
 */
#include "autoplay/players/SprayPaintPlayer.hpp"

#include "autoplay/players/TipSweep.hpp"
#include "core/BoxCollider2D.hpp"
#include "core/GameObject.hpp"
#include "level/ToolData.hpp"
#include "render/ScratchRevealSurface.hpp"
#include "render/SpriteRenderer.hpp"
#include "tools/paint/PaintDrag.hpp"

namespace carspa {

namespace {

PaintDrag* GunOf(const ToolData& step) {
    return step.Tool ? step.Tool->GetComponent<PaintDrag>() : nullptr;
}

// Takes the first coat with a tool tip, skipping null entries; Handles and Play both use it, so
// they agree on the coat.
ScratchRevealSurface* CoatOf(const PaintDrag& gun) {
    for (ScratchRevealSurface* s : gun._paint)
        if (s && s->toolTip) return s;
    return nullptr;
}

}  // namespace

bool SprayPaintPlayer::Handles(const ToolData& step, World&) const {
    const PaintDrag* gun = GunOf(step);
    return gun && CoatOf(*gun) && gun->GetComponent<BoxCollider2D>();
}

PointerScript SprayPaintPlayer::Play(const ToolData& step, LevelManager&, World& world) {
    PaintDrag* gun = GunOf(step);
    ScratchRevealSurface* coat = gun ? CoatOf(*gun) : nullptr;
    const SpriteRenderer* look = coat ? coat->GetComponent<SpriteRenderer>() : nullptr;
    // A mask of zero width has no cells to reveal, so the script ends before pressing anything.
    if (!coat || !look || coat->Mask().Width() == 0) co_return;
    const Rect local = look->LocalBounds();
    const Rect surface = TipSweep::WorldRect(coat->transform(), local);
    // A brushSize of 1 gives a radius of 0.5 and an inset of 0.25 on each side, so the brush still
    // reaches over the edge.
    const float radius = coat->brushSize * 0.5f;
    // Rows whose strokes overlap a little, kept a brush radius inside the coat's edges.
    const Rect area{surface.x + radius * 0.5f, surface.y + radius * 0.5f, surface.w - radius,
                    surface.h - radius};
    auto next = [coat, local](Vec2 tip, Vec2& spot) {
        // The hidden paint nearest the nozzle.
        const RevealMask& m = coat->Mask();
        // A cell must be both hidden and counted to draw the nozzle.
        auto toDo = [&m](int x, int y) { return m.IsHidden(x, y) && m.Counts(x, y); };
        return TipSweep::NearestToDo(coat->transform(), local, m.Width(), m.Height(), toDo, tip,
                                     spot);
    };
    CARSPA_YIELD_ALL(TipSweep::Paint(world, *gun->GetComponent<BoxCollider2D>(),
                                     coat->toolTip->transform(), area, coat->brushSize * 0.8f,
                                     next));
}

}  // namespace carspa
