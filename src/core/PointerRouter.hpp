#pragma once
// Routes the one pointer each frame: the UI first (a widget under the pointer takes the
// press and keeps it until release), else the top-most collider under the pointer in world
// space gets OnMouseDown, then OnMouseDrag every frame while held (even off the collider),
// then OnMouseUp when the press ends, wherever the pointer is. Disabled colliders are not hit.
//
// Frames: the frame the pointer goes down delivers only the press; each later frame while it
// is held delivers a drag update (moving or not); the frame it comes up delivers only the
// release. A press and release within one frame deliver both.
//
// Top-most: the collider whose object is nearest the camera (smallest world z); on equal z the
// object that comes later in the scene tree (depth first, parent before children, siblings in
// order, persistent objects after the scene's), as a painter walking the tree would draw it
// last; on one object the later collider. Triggers can be pressed too.
//
// The press belongs to the pressed object, not to its collider: a tool whose collider is
// disabled or resized mid-press still gets its drag updates and its release. If the object
// itself is deactivated or destroyed the press ends quietly (no release).
//
// Messages go to every behaviour of the object that is awake and not destroyed, enabled or not.
#include <vector>

#include "core/Math.hpp"
#include "core/World.hpp"

namespace carspa {

class Collider2D;
class GameObject;
struct PointerState;

/// Implemented by the UI layer (render/): hit tests widgets in screen pixels.
class IUiPointerHandler {
  public:
    virtual ~IUiPointerHandler() = default;
    /// True when a widget under `screen` takes this press.
    virtual bool PointerDown(Vec2 screen) = 0;
    virtual void PointerDrag(Vec2 screen) = 0;
    virtual void PointerUp(Vec2 screen) = 0;
};

class PointerRouter : public IDestroyListener {
  public:
    explicit PointerRouter(World& world) : world_(world) {}
    PointerRouter(const PointerRouter&) = delete;
    PointerRouter& operator=(const PointerRouter&) = delete;

    void Route(const PointerState& pointer);
    /// Not owned; null when the scene has no UI. Replacing it drops a press the UI holds.
    void SetUiHandler(IUiPointerHandler* ui);

    /// The collider a press at `screen` would land on (null without a main camera or a hit).
    Collider2D* HitTest(Vec2 screen) const;
    /// The object holding the current press (null when none, or when the UI holds it).
    GameObject* PressedObject() const { return pressed_; }
    bool UiHoldsPress() const { return uiPress_; }

    void OnDestroyed(const void* target) override;

  private:
    enum class Message { Down, Drag, Up };
    void Press(Vec2 screen);
    void Drag(Vec2 screen);
    void Release(Vec2 screen);
    bool Pressing() const { return uiPress_ || pressed_; }
    static void Send(GameObject& object, Message message);

    World& world_;
    IUiPointerHandler* ui_ = nullptr;
    GameObject* pressed_ = nullptr;
    bool uiPress_ = false;
    mutable std::vector<Collider2D*> hits_;
};

}  // namespace carspa
