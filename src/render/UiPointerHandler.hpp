#pragma once
// The UI's side of pointer routing, one per world while any canvas is enabled (canvases
// register it with the world's pointer router). The top-most raycast target under the
// pointer takes the press, so a panel shields the world behind it; the nearest enabled
// Button above that target gets the press look and, on a release over it, the click; the
// nearest ScrollRect above it scrolls once the pointer has moved `dragThreshold` screen px,
// which cancels the button's click.
#include <vector>

#include "core/PointerRouter.hpp"
#include "core/World.hpp"

namespace carspa {

class Button;
class Canvas;
class Graphic;
class ScrollRect;

class UiPointerHandler : public IUiPointerHandler, public IDestroyListener {
  public:
    explicit UiPointerHandler(World& world);
    ~UiPointerHandler() override;
    UiPointerHandler(const UiPointerHandler&) = delete;
    UiPointerHandler& operator=(const UiPointerHandler&) = delete;

    /// Called by canvases as they are enabled and disabled: the first creates the world's
    /// handler and registers it, the last removes it.
    static void Retain(World& world);
    static void Release(World& world);
    /// The world's handler, or null while it has no enabled canvas.
    static UiPointerHandler* For(const World& world);

    /// The top-most raycast target under `screen`, or null.
    Graphic* Raycast(Vec2 screen);

    bool PointerDown(Vec2 screen) override;
    void PointerDrag(Vec2 screen) override;
    void PointerUp(Vec2 screen) override;
    void OnDestroyed(const void* target) override;

    /// Screen px the pointer must move before a press turns into a scroll.
    float dragThreshold = 12;

  private:
    bool Over(const Button& button, Vec2 screen);
    void Reset();

    World& world_;
    std::vector<Canvas*> canvases_;  // scratch, reused
    Button* pressed_ = nullptr;
    ScrollRect* scroll_ = nullptr;
    Vec2 start_{}, last_{};
    bool dragging_ = false;
};

}  // namespace carspa
