/*
 * Converts between screen pixels and world units for an unrotated orthographic view. Screen size
 * and camera position are read afresh on each call, so a resize or a move shows in the next
 * result.
 */
#include "core/Camera.hpp"

#include "core/GameObject.hpp"
#include "core/World.hpp"

namespace carspa {

Vec2 Camera::ScreenSize() const {
    Vec2 s = world().screenSize;
    // A window that is not laid out yet has no size; keep the maths finite until it has.
    if (!(s.x > 0) || !(s.y > 0)) return {1, 1};
    return s;
}

float Camera::aspect() const {
    Vec2 s = ScreenSize();
    return s.x / s.y;
}

float Camera::PixelsPerUnit() const {
    if (!(orthographicSize > 0)) return 0;
    return ScreenSize().y / (2 * orthographicSize);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Vec2 s = ScreenSize();
    Vec3 c = transform().Position();
    float halfH = orthographicSize, halfW = orthographicSize * (s.x / s.y);
    // Pixels become -1..1 across the view, then half extents: on a 200x100 screen with size 5,
    // pixel (150, 25) lies 5 right of and 2.5 above the centre.
    float x = c.x + (screen.x / s.x * 2 - 1) * halfW;
    float y = c.y + (1 - screen.y / s.y * 2) * halfH;
    return {x, y, c.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 p) const {
    Vec2 s = ScreenSize();
    Vec3 c = transform().Position();
    float halfH = orthographicSize, halfW = orthographicSize * (s.x / s.y);
    // A zero view height would divide by zero below, so every point maps to the screen centre.
    if (!(halfH != 0)) return {s.x / 2, s.y / 2, p.z - c.z};
    float x = ((p.x - c.x) / halfW + 1) * 0.5f * s.x;
    float y = (1 - (p.y - c.y) / halfH) * 0.5f * s.y;
    return {x, y, p.z - c.z};
}

Rect Camera::ViewRect() const {
    Vec3 c = transform().Position();
    float halfH = orthographicSize, halfW = orthographicSize * aspect();
    return {c.x - halfW, c.y - halfH, 2 * halfW, 2 * halfH};
}

void Camera::OnEnable() {
    world().mainCamera = this;
}

void Camera::OnDisable() {
    // A camera enabled later may have taken over, and its claim must stay.
    if (world().mainCamera == this) world().mainCamera = nullptr;
}

}  // namespace carspa
