#pragma once
// A vertical scroll view: `content` (a RectTransform, usually a child of the viewport) slides
// up and down inside `viewport` (null: this object's own rect). Dragging moves it with the
// pointer and, with `inertia`, lets it glide after release; it is always clamped so the
// content never leaves the viewport's edges.
//
// The normalised position is 1 with the content's top at the viewport's top and 0 with its
// bottom at the viewport's bottom. Content no taller than the viewport stays at the top
// (position 1). Content must not be rotated.
#include "core/Behaviour.hpp"
#include "core/Math.hpp"

namespace carspa {

class RectTransform;

class ScrollRect : public Behaviour {
  public:
    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;
    bool vertical = true;
    bool inertia = true;
    /// Fraction of the glide speed left after one second.
    float decelerationRate = 0.135f;

    float VerticalNormalizedPosition() const;
    /// Clamped to 0..1.
    void SetVerticalNormalizedPosition(float value);
    /// Glide speed after a release, in the content's parent units per second.
    float Velocity() const { return velocity_; }
    void StopMovement() { velocity_ = 0; }

    /// The pointer handler's calls; `screenDelta` is the pointer's move in screen px.
    void BeginDrag();
    void Drag(Vec2 screenDelta);
    void EndDrag();
    bool Dragging() const { return dragging_; }

    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

    static void reflect(TypeBuilder<ScrollRect>& t);

  private:
    struct Span {
        float viewTop = 0, range = 0, contentTop = 0;
    };
    /// Viewport and content tops in the content's parent space; false if not laid out.
    bool Measure(Span& s) const;
    void MoveContentTop(const Span& s, float newTop);
    float ScreenToParentY(Vec2 screenDelta) const;

    bool dragging_ = false;
    float velocity_ = 0;
    float dragMoved_ = 0;  ///< parent units moved by drags this frame (for the release speed)
};

}  // namespace carspa
