#pragma once
// The map from world units (y up) to screen pixels (y down) for one drawn frame.
#include "core/Math.hpp"

namespace carspa {

class Camera;
class World;

struct WorldView {
    Affine2 worldToScreen;
    float pixelsPerUnit = 1;

    /// Through the world's main camera; without one, an orthographic size of 5 at the origin.
    static WorldView Of(const World& world);
    /// A camera of `orthographicSize` centred on `centre` over a screen of `screen` px.
    static WorldView Orthographic(Vec2 centre, float orthographicSize, Vec2 screen);
};

}  // namespace carspa
