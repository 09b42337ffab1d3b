// The camera size by screen shape, against sizes worked out by hand:
// |((aspect - 0.6) / -0.2) * 0.85 + 0.85| + 5 with the aspect rounded to 3 decimals.
#include <gtest/gtest.h>

#include "core/Camera.hpp"
#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "level/MultiRezCameraSize.hpp"

namespace carspa {
namespace {

TEST(MultiRezCameraSize, SizesByScreenShape) {
    struct Case {
        float w, h, size;
    };
    const Case cases[] = {
        {1080, 1920, 6.0115f},  // 0.5625 rounds (ties to even) to 0.562
        {1080, 2340, 6.4365f},  // 0.4615.. -> 0.462
        {1080, 2400, 6.4875f},  // 0.45
        {1440, 3200, 6.4875f},  // 0.45 too
        {1536, 2048, 5.2125f},  // 3:4 tablet, 0.75
        {540, 960, 6.0115f},    // the desktop window, 9:16 like the phone
        {720, 1280, 6.0115f},
        {1200, 1000, 6.7f},  // landscape 1.2: |-3 * 0.85 + 0.85| = 1.7 (the abs)
    };
    for (const Case& c : cases)
        EXPECT_NEAR(MultiRezCameraSize::SizeFor(c.w, c.h, 0), c.size, 1e-4f) << c.w << "x" << c.h;
    EXPECT_EQ(MultiRezCameraSize::SizeFor(1080, 0, 6.5f), 6.5f) << "no screen: keep the size";
}

TEST(MultiRezCameraSize, FitsItsCameraWhenCreatedBeforeTheSceneWakes) {
    World world;
    world.screenSize = {1080, 2340};
    GameObject& cam = world.CreateStaged("Main Camera");
    Camera& camera = cam.AddComponent<Camera>();
    camera.orthographicSize = 6;
    cam.AddComponent<MultiRezCameraSize>();
    cam.SetParent(nullptr);
    EXPECT_NEAR(camera.orthographicSize, 6.4365f, 1e-4f);

    world.screenSize = {1080, 0};
    GameObject& other = world.CreateStaged("Other Camera");
    Camera& second = other.AddComponent<Camera>();
    second.orthographicSize = 5.5f;
    other.AddComponent<MultiRezCameraSize>();
    other.SetParent(nullptr);
    EXPECT_EQ(second.orthographicSize, 5.5f);
}

}  // namespace
}  // namespace carspa
