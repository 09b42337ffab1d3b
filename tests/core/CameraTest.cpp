/*
 * Checks the camera's mapping between pixels and world units, and which camera the world treats as
 * its main one. Each mapping case builds its own World, compares the view's corners and centre
 * with values worked out from the inputs, then sends points to the screen and back. The second
 * test follows world.mainCamera while cameras are added, disabled, deactivated and destroyed.
 */
#include <gtest/gtest.h>

#include "core/Camera.hpp"
#include "core/GameObject.hpp"
#include "core/World.hpp"

namespace carspa {
namespace {

TEST(CameraTest, ScreenAndWorldRoundTripAtSeveralAspects) {
    struct Case {
        Vec2 screen;
        float size;
        Vec3 position;
    };
    const Case cases[] = {
        {{1080, 1920}, 6.0115f, {0, 0, -10}},
        {{1080, 2400}, 6.4875f, {1.5f, -2, -10}},
        {{1536, 2048}, 5.2125f, {0, 3, -5}},
        {{1920, 1080}, 5, {-4, 0, -10}},  // a landscape window
        {{720, 1280}, 5, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        World world;
        world.screenSize = c.screen;
        GameObject& g = world.CreateObject("Main Camera");
        g.transform().SetLocalPosition(c.position);
        Camera& cam = g.AddComponent<Camera>();
        cam.orthographicSize = c.size;
        // orthographicSize is half the view's height in world units, and the width follows from
        // the aspect: size 5 on 1920 x 1080 gives 5 * 1920 / 1080, about 8.89 to each side.
        float halfH = c.size, halfW = c.size * c.screen.x / c.screen.y;
        EXPECT_FLOAT_EQ(cam.aspect(), c.screen.x / c.screen.y);

        // Corners and centre: top-left origin, y down; the depth is added to the camera's z.
        Vec3 topLeft = cam.ScreenToWorldPoint({0, 0, 10});
        EXPECT_NEAR(topLeft.x, c.position.x - halfW, 1e-4f);
        EXPECT_NEAR(topLeft.y, c.position.y + halfH, 1e-4f);
        EXPECT_NEAR(topLeft.z, c.position.z + 10, 1e-5f);
        Vec3 bottomRight = cam.ScreenToWorldPoint({c.screen.x, c.screen.y, 0});
        EXPECT_NEAR(bottomRight.x, c.position.x + halfW, 1e-4f);
        EXPECT_NEAR(bottomRight.y, c.position.y - halfH, 1e-4f);
        Vec3 centre = cam.ScreenToWorldPoint({c.screen.x / 2, c.screen.y / 2, 0});
        EXPECT_NEAR(centre.x, c.position.x, 1e-4f);
        EXPECT_NEAR(centre.y, c.position.y, 1e-4f);
        EXPECT_NEAR(cam.PixelsPerUnit(), c.screen.y / (2 * c.size), 1e-3f);

        for (Vec3 p : {Vec3{0.3f, -1.7f, 0}, Vec3{-2, 4, 3}, Vec3{10, -10, -1}}) {
            Vec3 s = cam.WorldToScreenPoint(p);
            // Screen z carries the depth from the camera, so the way back can restore p.z: 3 seen
            // from -10 is a depth of 13.
            EXPECT_NEAR(s.z, p.z - c.position.z, 1e-5f);
            Vec3 back = cam.ScreenToWorldPoint(s);
            EXPECT_NEAR(back.x, p.x, 1e-3f);
            EXPECT_NEAR(back.y, p.y, 1e-3f);
            EXPECT_NEAR(back.z, p.z, 1e-5f);
        }
        Rect view = cam.ViewRect();
        EXPECT_NEAR(view.w / view.h, c.screen.x / c.screen.y, 1e-5f);
        EXPECT_NEAR(view.y + view.h, topLeft.y, 1e-4f);
    }
}

TEST(CameraTest, EnabledCameraIsTheMainOneUntilItGoes) {
    World world;
    EXPECT_EQ(world.mainCamera, nullptr);
    GameObject& a = world.CreateObject("A");
    Camera& first = a.AddComponent<Camera>();
    EXPECT_EQ(world.mainCamera, &first);
    GameObject& b = world.CreateObject("B");
    Camera& second = b.AddComponent<Camera>();
    EXPECT_EQ(world.mainCamera, &second) << "the one enabled last";
    first.SetEnabled(false);
    EXPECT_EQ(world.mainCamera, &second) << "another camera going leaves the main one";
    // The first camera is still disabled here, so no enabled one is left to take over.
    b.SetActive(false);
    EXPECT_EQ(world.mainCamera, nullptr);
    b.SetActive(true);
    EXPECT_EQ(world.mainCamera, &second);
    world.Destroy(b);
    // Destroy takes effect at the end of the frame, so a step must pass before the check.
    world.Step(1 / 60.0f);
    EXPECT_EQ(world.mainCamera, nullptr);

    world.screenSize = {0, 0};  // a window not laid out yet keeps the maths finite
    first.SetEnabled(true);
    // Dividing width by height would give 0 / 0 here, a NaN that would spread into the point.
    Vec3 p = first.ScreenToWorldPoint({0, 0, 0});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

}  // namespace
}  // namespace carspa
