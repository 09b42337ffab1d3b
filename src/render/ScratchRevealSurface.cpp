/*
 * Lets a held pointer rub a sprite away, or back in, under a tool tip, and tells listeners how
 * much is hidden. Awake loads the art, sizes the mask and points the renderer at pixels_, a sprite
 * over the mask's own composed buffer. While the pointer is held, LateUpdate stamps the mask at
 * the tip, then Publish passes on the changed rectangle and Report calls the listeners. The
 * instant fill and clear end in the same two steps.
 */
#include "render/ScratchRevealSurface.hpp"

#include <algorithm>
#include <cmath>

#include "core/Camera.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/World.hpp"
#include "render/ArtPixels.hpp"
#include "render/SpriteRenderer.hpp"

namespace carspa {

void ScratchRevealSurface::reflect(TypeBuilder<ScratchRevealSurface>& t) {
    t.Base<Behaviour>()
        .Field("surfaceSprite", &ScratchRevealSurface::surfaceSprite)
        .Required()
        .Field("toolTip", &ScratchRevealSurface::toolTip)
        .Field("brushSize", &ScratchRevealSurface::brushSize)
        .Field("brushMode", &ScratchRevealSurface::brushMode)
        .Field("inputEnabled", &ScratchRevealSurface::inputEnabled)
        .Field("startFilled", &ScratchRevealSurface::startFilled)
        .Field("resolution", &ScratchRevealSurface::resolution)
        .Method("FillInstantly", &ScratchRevealSurface::FillInstantly)
        .Method("ClearInstantly", &ScratchRevealSurface::ClearInstantly)
        .Method("SetInputEnabled", &ScratchRevealSurface::SetInputEnabled);
}

// Publishes without reporting, so a surface that starts filled tells listeners nothing until a
// stroke or an instant call reaches Report.
void ScratchRevealSurface::Awake() {
    renderer_ = GetComponent<SpriteRenderer>();
    if (!renderer_) renderer_ = &gameObject().AddComponent<SpriteRenderer>();
    LoadArt(surfaceSprite, false);
    if (startFilled) mask_.Fill();
    Publish();
}

// Art of 200 x 101 at resolution 0.5 gives 100 x 51, as lround takes halves away from zero; a
// resolution of 10 counts as 4.
ScratchRevealSurface::Size ScratchRevealSurface::NewMaskSize(const Sprite& art) const {
    const float scale = std::clamp(resolution, 0.25f, 4.0f);
    return {static_cast<int>(std::lround(art.width * scale)),
            static_cast<int>(std::lround(art.height * scale))};
}

void ScratchRevealSurface::MakeAhead() const {
    if (surfaceSprite) MakeAhead(*surfaceSprite);
}

void ScratchRevealSurface::MakeAhead(const Sprite& sprite) const {
    // The size LoadArt will ask for: the mask's once made (it is kept), before that the size
    // the surface's own art gives it.
    const Size size = mask_.Width() > 0 ? Size{mask_.Width(), mask_.Height()}
                                        : NewMaskSize(surfaceSprite ? *surfaceSprite : sprite);
    ArtPixels::Ahead(sprite, size.x, size.y);
}

void ScratchRevealSurface::LoadArt(const Sprite* art, bool keepMask) {
    if (!art) {
        Log::Error("scratch surface '" + gameObject().Path() + "': no surfaceSprite");
        return;
    }
    // A kept mask dictates the size, because SetArt copies exactly as many pixels as the mask
    // already holds.
    const Size size = keepMask ? Size{mask_.Width(), mask_.Height()} : NewMaskSize(*art);
    int w = size.x, h = size.y;
    std::string error;
    if (w <= 0 || h <= 0 || !ArtPixels::Load(*art, w, h, art_, error)) {
        Log::Error("scratch surface '" + gameObject().Path() +
                   "': " + (error.empty() ? art->path + " has no size" : error));
        return;
    }
    if (keepMask) {
        mask_.SetArt(art_.data());
    } else {
        mask_.Reset(w, h, art_.data());
        pixels_.width = static_cast<float>(w);
        pixels_.height = static_cast<float>(h);
        // Scaled with the mask so the world size stays put: art 200 wide at 100 per unit with a
        // mask 100 wide gives 50, still 2 units across.
        pixels_.pixelsPerUnit = art->pixelsPerUnit * static_cast<float>(w) / art->width;
        pixels_.pivot = art->pivot;
        // Reset may move the mask's buffer, so the pointer is taken again here; SetArt writes in
        // place and leaves it valid.
        pixels_.pixels = mask_.Pixels();
        pixels_.pixelsRevision = Sprite::FreshRevision();
    }
    renderer_->sprite = &pixels_;
    localBounds_ = renderer_->LocalBounds();
}

void ScratchRevealSurface::SetSurfaceSprite(const Sprite* sprite) {
    surfaceSprite = sprite;
    if (!renderer_ || !sprite) return;  // not awake yet: the art is loaded when it wakes
    LoadArt(sprite, mask_.Width() > 0);
    Publish();
}

void ScratchRevealSurface::FillInstantly() {
    mask_.Fill();
    Publish();
    Report();
}

void ScratchRevealSurface::ClearInstantly() {
    mask_.Clear();
    Publish();
    Report();
}

// A mask 100 wide over bounds of 2 units at scale 0.5 gives 100 pixels per unit. Without width or
// scale the result is 0, and the mask ignores a stamp of radius 0.
float ScratchRevealSurface::PixelsPerWorldUnit() const {
    if (localBounds_.w <= 0) return 0;
    const float scale = std::fabs(transform().LossyScale().x);
    return scale > 0 ? static_cast<float>(mask_.Width()) / (localBounds_.w * scale) : 0;
}

bool ScratchRevealSurface::WorldToPixel(Vec3 world, Vec2& out) const {
    if (localBounds_.w <= 0 || localBounds_.h <= 0) return false;
    Vec3 onSurface = world;
    if (const Camera* camera = this->world().mainCamera) {
        // Where the camera sees the point, taken down to the layer's own depth.
        const Vec3 screen = camera->WorldToScreenPoint(world);
        const float depth = transform().Position().z - camera->transform().Position().z;
        onSurface = camera->ScreenToWorldPoint(Vec3{screen.x, screen.y, depth});
    }
    const Vec3 local = transform().InverseTransformPoint(onSurface);
    out.x = (local.x - localBounds_.x) / localBounds_.w * static_cast<float>(mask_.Width());
    // Local y grows upward but mask rows grow downward: with bounds from -1 to 1 and 100 rows,
    // local y 0.5 lands at 25. Nothing is clamped, so a tip off the surface still yields a point
    // and the mask clips the stroke.
    out.y = (localBounds_.y + localBounds_.h - local.y) / localBounds_.h *
            static_cast<float>(mask_.Height());
    return true;
}

bool ScratchRevealSurface::ToolTipPixel(Vec2& out) const {
    return toolTip && WorldToPixel(toolTip->transform().Position(), out);
}

void ScratchRevealSurface::LateUpdate() {
    const PointerState& pointer = world().pointer();
    if (pointer.down) strokeActive_ = false;  // each press is a new stroke
    Vec2 at;
    if (!inputEnabled || !pointer.held || !ToolTipPixel(at)) {
        // Ending the stroke here makes the next contact start with a single disc instead of a line
        // drawn across the gap.
        strokeActive_ = false;
        return;
    }
    // brushSize is a diameter in world units: 0.4 at 100 pixels per unit is a radius of 20 pixels.
    const float radius = 0.5f * brushSize * PixelsPerWorldUnit();
    if (strokeActive_)
        mask_.StampSegment(lastPoint_, at, radius, brushMode);
    else
        mask_.Stamp(at, radius, brushMode);
    lastPoint_ = at;
    strokeActive_ = true;
    Publish();
    Report();
}

void ScratchRevealSurface::Publish() {
    // The revision moves only when there is a rectangle to go with it, so a stroke over pixels
    // already in the wanted state publishes nothing.
    if (!mask_.HasDirty()) return;
    pixels_.dirty = mask_.TakeDirty();
    ++pixels_.pixelsRevision;
}

void ScratchRevealSurface::Report() {
    if (mask_.HiddenCount() == reportedHidden_) return;
    // Stored before the callbacks run, so a listener that fills or clears the surface starts a
    // nested report only if the count changed again.
    reportedHidden_ = mask_.HiddenCount();
    const float fraction = mask_.HiddenFraction();
    const ListenerId last = lastId_;
    // Goes by index because a callback may add a listener and make the vector reallocate. Ids rise
    // in list order, so with last at 3 a newcomer gets 4 and stops the loop.
    for (size_t i = 0; i < listeners_.size(); ++i) {
        if (listeners_[i].id > last) break;  // added by a listener: from the next report
        const ProgressListener callback = listeners_[i].callback;  // may remove itself
        callback(fraction);
    }
}

ScratchRevealSurface::ListenerId ScratchRevealSurface::AddProgressListener(
    ProgressListener listener) {
    // Listeners whose callback is no longer live are dropped on each add, which keeps them from
    // piling up. Ids come from a counter that only rises, so removing an old id cannot hit a newer
    // listener.
    std::erase_if(listeners_, [](const Listener& l) { return !l.callback.Live(); });
    listeners_.push_back({++lastId_, std::move(listener)});
    return lastId_;
}

void ScratchRevealSurface::RemoveProgressListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

}  // namespace carspa
