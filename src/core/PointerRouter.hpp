#pragma once
// Routes the one pointer each frame: the UI first (a widget under the pointer takes the
// press and keeps it until release), else the top-most collider under the pointer in world
// space gets OnMouseDown, then OnMouseDrag every frame while held (even off the collider),
// then OnMouseUp when the press ends, wherever the pointer is. Disabled colliders are not hit.
#include "core/Math.hpp"

namespace carspa {

class World;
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

class PointerRouter {
public:
    explicit PointerRouter(World& world) : world_(world) {}
    void Route(const PointerState& pointer);
    /// Not owned; null when the scene has no UI.
    void SetUiHandler(IUiPointerHandler* ui) { ui_ = ui; }

private:
    World& world_;
    IUiPointerHandler* ui_ = nullptr;
};

}  // namespace carspa
