/*
 * Builds the world-to-screen map from the camera's centre and half height, scaling both axes
 * alike.
 */
#include "render/WorldView.hpp"

#include "core/Camera.hpp"
#include "core/Transform.hpp"
#include "core/World.hpp"

namespace carspa {

WorldView WorldView::Orthographic(Vec2 centre, float orthographicSize, Vec2 screen) {
    WorldView v;
    const float size = orthographicSize > 0 ? orthographicSize : 5.0f;
    v.pixelsPerUnit = screen.y / (2 * size);
    const float p = v.pixelsPerUnit;
    // For 720x1280 and size 5, p is 128; a centre of (1, 2) gives offsets 232 and 896, so that
    // point lands on (360, 640), mid-screen.
    v.worldToScreen = {p, 0, 0, -p, screen.x * 0.5f - centre.x * p, screen.y * 0.5f + centre.y * p};
    return v;
}

WorldView WorldView::Of(const World& world) {
    if (const Camera* cam = world.mainCamera)
        return Orthographic(cam->transform().Position().xy(), cam->orthographicSize,
                            world.screenSize);
    return Orthographic({0, 0}, 5, world.screenSize);
}

}  // namespace carspa
