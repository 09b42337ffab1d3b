// A tool held by the autoplayer's finger and taken along a path with corners is at the same
// place at the same game time at 30, 60 and 144 fps, and meets what it passes at the same
// contact step: the finger's turns reach the game inside the frame they fall in, and the tool
// follows the finger's path through every frame and every contact step in it.
#include <gtest/gtest.h>

#include <vector>

#include "autoplay/Gestures.hpp"
#include "autoplay/players/PlayerGeometry.hpp"
#include "core/Behaviour.hpp"
#include "core/BoxCollider2D.hpp"
#include "core/Camera.hpp"
#include "core/World.hpp"
#include "tools/drag/BasicDrag.hpp"

namespace carspa {
namespace {

using PlayerGeometry::Glide;

struct Met : Behaviour {
    double at = -1;
    void OnTriggerEnter2D(Collider2D&) override {
        if (at < 0) at = world().time().eventTime;
    }
};

// Press on the tool, glide through two corners, hold still a moment, glide on.
PointerScript Stroke(World& world, Vec2* finger) {
    co_yield Gestures::PressWhenFree(world, PlayerGeometry::ToScreen(world, *finger));
    CARSPA_YIELD_ALL(Glide(world, finger, {1.3f, 0.4f}));
    CARSPA_YIELD_ALL(Glide(world, finger, {-0.7f, 1.9f}));
    const double until = Gestures::HandTime(world) + 0.2;
    const Vec2 still = PlayerGeometry::ToScreen(world, *finger);
    while (Gestures::MoveTime(world) <= until) co_yield Hold(still);
    Gestures::HandAt(world, until);
    Gestures::TurnAt(world, until, still);
    CARSPA_YIELD_ALL(Glide(world, finger, {0.2f, -1.1f}));
    const double rest = Gestures::HandTime(world) + 0.5;
    while (world.time().time < rest) co_yield Hold(PlayerGeometry::ToScreen(world, *finger));
}

struct StrokeRun {
    std::vector<Vec3> path;  // where the tool is every sixth of a second (a frame end at each rate)
    double met = -1;         // when it first touched the post it passes
};

StrokeRun Stroke(int fps) {
    World world;
    world.screenSize = {1080, 1920};
    GameObject& cam = world.CreateObject("Main Camera");
    cam.transform().SetLocalPosition({0, 0, -10});
    cam.AddComponent<Camera>().orthographicSize = 6;
    GameObject& tool = world.CreateObject("Tool");
    tool.AddComponent<BoxCollider2D>().size = {1, 1};
    tool.AddComponent<BasicDrag>().DragSpeed = 0.3f;
    // Met while the tool still gathers speed on the first stretch, where its path through a
    // frame is furthest from a straight line.
    GameObject& post = world.CreateObject("Post");
    post.transform().SetLocalPosition({0.75f, 0.25f, 0});
    auto& body = post.AddComponent<BoxCollider2D>();
    body.size = {0.2f, 0.2f};
    body.isTrigger = true;
    Met& met = post.AddComponent<Met>();

    const float dt = 1.0f / static_cast<float>(fps);
    const int framesPerSample = fps / 6;
    // The hand arrives on a running game, at the same moment at every rate.
    for (int frame = 0; frame < framesPerSample; ++frame) world.Step(dt);
    Vec2 finger{0, 0};
    StrokeRun run;
    auto script = Stroke(world, &finger);
    for (int frame = 1; script.Next(); ++frame) {
        world.Step(dt, Gestures::WithTurn(world, script.Current()));
        if (frame % framesPerSample == 0) run.path.push_back(tool.transform().Position());
    }
    run.met = met.at;
    return run;
}

TEST(HeldToolPath, TheSameAtTheSameGameTimeAt30_60And144Fps) {
    const StrokeRun reference = Stroke(60);
    ASSERT_GE(reference.path.size(), 9u);  // about 1.6 s of stroke
    ASSERT_GT(reference.met, 0) << "the tool passes the post";
    for (int fps : {30, 144}) {
        const StrokeRun run = Stroke(fps);
        EXPECT_NEAR(run.met, reference.met, 1e-9) << fps << " fps";
        ASSERT_EQ(run.path.size(), reference.path.size()) << fps << " fps";
        for (size_t i = 0; i < run.path.size(); ++i) {
            const Vec3 at = run.path[i], want = reference.path[i];
            EXPECT_NEAR(at.x, want.x, 1e-4f) << fps << " fps at " << (i + 2) / 6.0 << " s";
            EXPECT_NEAR(at.y, want.y, 1e-4f) << fps << " fps at " << (i + 2) / 6.0 << " s";
        }
    }
}

}  // namespace
}  // namespace carspa
