/*
 * Keeps a content rect sliding inside a viewport by moving the content's local y. Measure puts
 * both rects into the space of the content's parent, and MoveContentTop clamps and writes the
 * position; dragging, gliding and jumps to a normalised position go through that pair. Drag calls
 * add up their movement in dragMoved_, Update turns the sum into velocity_ and, after EndDrag,
 * spends that velocity as a glide. LateUpdate clamps once more.
 */
#include "render/ScrollRect.hpp"

#include <cmath>

#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "render/RectTransform.hpp"
#include "render/UiLayout.hpp"

namespace carspa {

void ScrollRect::reflect(TypeBuilder<ScrollRect>& t) {
    t.Base<Behaviour>()
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("vertical", &ScrollRect::vertical)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Method("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
}

namespace {

// Top and bottom (max and min y) of `rect` under `map`.
void VerticalExtent(const Affine2& map, const Rect& r, float& top, float& bottom) {
    const Vec2 c[4] = {map.Apply({r.x, r.y}), map.Apply({r.x + r.w, r.y}),
                       map.Apply({r.x, r.y + r.h}), map.Apply({r.x + r.w, r.y + r.h})};
    top = bottom = c[0].y;
    for (const Vec2& p : c) {
        top = std::fmax(top, p.y);
        bottom = std::fmin(bottom, p.y);
    }
}

}  // namespace

// The parent's space is used because the content's local position lives there, so a difference of
// two tops can be added straight to it.
bool ScrollRect::Measure(Span& s) const {
    if (!content) return false;
    const GameObject* parent = content->gameObject().Parent();
    const GameObject& view = viewport ? viewport->gameObject() : gameObject();
    UiFrame parentFrame, viewFrame;
    if (!parent || !UiLayout::FrameOf(*parent, parentFrame) || !UiLayout::FrameOf(view, viewFrame))
        return false;
    const UiFrame contentFrame = UiLayout::ChildFrame(parentFrame, content->gameObject());
    const Affine2 toParent = parentFrame.toScreen.Inverse();
    float viewBottom = 0, contentBottom = 0;
    VerticalExtent(toParent * viewFrame.toScreen, viewFrame.rect, s.viewTop, viewBottom);
    VerticalExtent(toParent * contentFrame.toScreen, contentFrame.rect, s.contentTop,
                   contentBottom);
    // Content 900 tall in a view of 400 gives a range of 500; shorter content gives a negative
    // range, which callers treat as nothing to scroll.
    s.range = (s.contentTop - contentBottom) - (s.viewTop - viewBottom);
    return true;
}

// Needs a Span from a successful Measure, since content is not checked here. With viewTop 200 and
// range 500 the top is held within 200..700.
void ScrollRect::MoveContentTop(const Span& s, float newTop) {
    const float limit = s.viewTop + std::fmax(s.range, 0.0f);
    newTop = Clamp(newTop, s.viewTop, limit);
    const float delta = newTop - s.contentTop;
    if (delta == 0) return;
    Transform& t = content->transform();
    Vec3 p = t.LocalPosition();
    p.y += delta;
    t.SetLocalPosition(p);
}

float ScrollRect::VerticalNormalizedPosition() const {
    Span s;
    if (!Measure(s) || s.range <= 0) return 1;
    // With viewTop 200, range 500 and the content's top at 325 this is 1 - 125 / 500 = 0.75.
    return Clamp01(1 - (s.contentTop - s.viewTop) / s.range);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    Span s;
    if (!Measure(s) || std::isnan(value)) return;
    velocity_ = 0;
    MoveContentTop(s, s.viewTop + (1 - Clamp01(value)) * std::fmax(s.range, 0.0f));
}

float ScrollRect::ScreenToParentY(Vec2 screenDelta) const {
    const GameObject* parent = content ? content->gameObject().Parent() : nullptr;
    UiFrame parentFrame;
    if (!parent || !UiLayout::FrameOf(*parent, parentFrame)) return 0;
    return parentFrame.toScreen.Inverse().ApplyVector(screenDelta).y;
}

void ScrollRect::BeginDrag() {
    dragging_ = true;
    velocity_ = 0;
    dragMoved_ = 0;
}

void ScrollRect::Drag(Vec2 screenDelta) {
    if (!dragging_ || !vertical) return;
    Span s;
    if (!Measure(s)) return;
    const float dy = ScreenToParentY(screenDelta);
    const float before = s.contentTop;
    MoveContentTop(s, s.contentTop + dy);
    Span after;
    // Measured again so that only movement the clamp let through counts: pulling against an edge
    // builds up no glide.
    if (Measure(after)) dragMoved_ += after.contentTop - before;
}

void ScrollRect::EndDrag() {
    dragging_ = false;
}

void ScrollRect::Update() {
    const float dt = world().time().deltaTime;
    if (dt <= 0) return;
    // While held, speed is only estimated here; Drag has already moved the content. A pointer at
    // rest leaves dragMoved_ at 0, so the speed fades before release.
    if (dragging_) {
        // Smoothed so one uneven frame does not decide the glide.
        velocity_ = Lerp(velocity_, dragMoved_ / dt, Clamp01(dt * 10));
        dragMoved_ = 0;
        return;
    }
    if (!inertia || velocity_ == 0) return;
    Span s;
    if (!Measure(s)) return;
    const float target = s.contentTop + velocity_ * dt;
    MoveContentTop(s, target);
    const float limit = s.viewTop + std::fmax(s.range, 0.0f);
    if (target <= s.viewTop || target >= limit) velocity_ = 0;  // stopped by an edge
    // Raising the rate to dt makes the decay independent of frame rate: two steps of half a second
    // leave the same fraction as one full second.
    velocity_ *= std::pow(decelerationRate, dt);
    // Exponential decay only creeps towards zero, so a glide below 1 unit per second is ended.
    if (std::fabs(velocity_) < 1) velocity_ = 0;
}

// Content that changed size (items added or removed) is brought back within the edges.
void ScrollRect::LateUpdate() {
    Span s;
    if (Measure(s)) MoveContentTop(s, s.contentTop);
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = 0;
}

}  // namespace carspa
