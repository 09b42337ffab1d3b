#pragma once
// The world camera: orthographic, looking along +z from its object's position, so a smaller
// world z is nearer the viewer. It shows `orthographicSize` world units above and below its
// centre; the width follows the screen's aspect (World::screenSize). Its rotation and scale are
// ignored.
//
// Screen points are in pixels with the origin at the top-left corner and y growing down; the
// z of a screen point is the depth in front of the camera (world z = camera z + depth).
//
// An enabled camera on an active object makes itself World::mainCamera (the one enabled last
// wins) and clears it again when it is disabled, deactivated or destroyed.
#include "core/Behaviour.hpp"
#include "core/Math.hpp"

namespace carspa {

class Camera : public Behaviour {
  public:
    /// Half the view's height in world units.
    float orthographicSize = 5;

    /// Screen width / height (1 when the screen has no size yet).
    float aspect() const;
    /// Screen pixels per world unit at the current screen height.
    float PixelsPerUnit() const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    /// The world rectangle in view: x, y of the lower-left corner, width, height.
    Rect ViewRect() const;

    static void reflect(TypeBuilder<Camera>& t) {
        t.Base<Behaviour>().Field("orthographicSize", &Camera::orthographicSize);
    }

    void OnEnable() override;
    void OnDisable() override;

  private:
    Vec2 ScreenSize() const;
};

}  // namespace carspa
