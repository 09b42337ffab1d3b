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

ScratchRevealSurface* CoatOf(const PaintDrag& gun) {
    for (ScratchRevealSurface* s : gun._paint)
        if (s && s->toolTip) return s;
    return nullptr;
}

// The coat's rectangle in its own units and the world point of a mask pixel.
Vec2 PixelToWorld(const ScratchRevealSurface& coat, Rect local, int x, int y) {
    const RevealMask& m = coat.Mask();
    const float lx = local.x + (static_cast<float>(x) + 0.5f) / m.Width() * local.w;
    const float ly = local.y + local.h - (static_cast<float>(y) + 0.5f) / m.Height() * local.h;
    return coat.transform().TransformPoint(Vec3{lx, ly, 0}).xy();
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
    if (!coat || !look || coat->Mask().Width() == 0) co_return;
    const Rect local = look->LocalBounds();
    const Vec2 low = coat->transform().TransformPoint(Vec3{local.x, local.y, 0}).xy();
    const Vec2 high =
        coat->transform().TransformPoint(Vec3{local.x + local.w, local.y + local.h, 0}).xy();
    const float radius = coat->brushSize * 0.5f;
    // Rows whose strokes overlap a little, kept a brush radius inside the coat's edges.
    const Rect area{low.x + radius * 0.5f, low.y + radius * 0.5f, high.x - low.x - radius,
                    high.y - low.y - radius};
    auto next = [coat, local](Vec2 tip, Vec2& spot) {
        // The hidden paint nearest the nozzle, looked at every few pixels.
        const RevealMask& m = coat->Mask();
        constexpr int kStride = 4;
        float best = -1;
        for (int y = kStride / 2; y < m.Height(); y += kStride)
            for (int x = kStride / 2; x < m.Width(); x += kStride) {
                if (!m.IsHidden(x, y) || !m.Counts(x, y)) continue;
                const Vec2 w = PixelToWorld(*coat, local, x, y);
                const float d = Distance(w, tip);
                if (best < 0 || d < best) best = d, spot = w;
            }
        return best >= 0;
    };
    CARSPA_YIELD_ALL(TipSweep::Paint(world, *gun->GetComponent<BoxCollider2D>(),
                                     coat->toolTip->transform(), area, coat->brushSize * 0.8f,
                                     next));
}

}  // namespace carspa
