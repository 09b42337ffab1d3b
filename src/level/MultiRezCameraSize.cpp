#include "level/MultiRezCameraSize.hpp"

#include <cmath>

#include "core/Camera.hpp"
#include "core/Log.hpp"
#include "core/World.hpp"

namespace carspa {

float MultiRezCameraSize::SizeFor(float width, float height, float fallback) {
    if (!(height > 0) || !std::isfinite(width) || !std::isfinite(height)) return fallback;
    // The aspect to three decimals, ties to even (nearbyint in the default rounding mode), so
    // 1080 x 1920 (0.5625) counts as 0.562.
    const float aspect = std::nearbyint(width / height * 1000.0f) / 1000.0f;
    return std::fabs(((aspect - 0.6f) / -0.2f) * 0.85f + 0.85f) + 5.0f;
}

void MultiRezCameraSize::Awake() {
    Camera* camera = GetComponent<Camera>();
    if (!camera) camera = world().mainCamera;
    if (!camera) {
        Log::Error("MultiRezCameraSize: the scene has no main camera to fit");
        return;
    }
    const Vec2 screen = world().screenSize;
    camera->orthographicSize = SizeFor(screen.x, screen.y, camera->orthographicSize);
}

// The same fit on the scene's own camera before it wakes (SizeFor gives the same size again).
void MultiRezCameraSize::FitScreen(Vec2 screen) {
    if (Camera* camera = GetComponent<Camera>())
        camera->orthographicSize = SizeFor(screen.x, screen.y, camera->orthographicSize);
}

}  // namespace carspa
