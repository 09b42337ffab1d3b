#pragma once
// Pieces of a gameplay scene that the game test fixtures build alike: the game's camera on a
// phone-shaped screen, a hand tool's body with its contact sensor, and a level's car and ramp.
#include "core/BoxCollider2D.hpp"
#include "core/Camera.hpp"
#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "level/LevelManager.hpp"
#include "tools/drag/BasicDrag.hpp"

namespace carspa::test::SceneParts {

/// A 1080 x 1920 screen and the game's camera: orthographic size 6, 10 units in front.
inline Camera& GameCamera(World& world) {
    world.screenSize = {1080, 1920};
    GameObject& cam = world.CreateObject("Main Camera");
    cam.transform().SetLocalPosition({0, 0, -10});
    Camera& camera = cam.AddComponent<Camera>();
    camera.orthographicSize = 6;
    return camera;
}

/// A hand tool `name` at `at`: a 1x1 body, and a trigger child "Detector" of size `sensor`
/// that the tool switches as its sensor. The sensor is left active for the caller to fit out
/// and then switch off.
inline BasicDrag& HandTool(World& world, const char* name, Vec3 at, Vec2 sensor) {
    GameObject& tool = world.CreateObject(name);
    tool.transform().SetLocalPosition(at);
    tool.AddComponent<BoxCollider2D>().size = {1, 1};
    GameObject& det = tool.CreateChild("Detector");
    auto& trigger = det.AddComponent<BoxCollider2D>();
    trigger.size = sensor;
    trigger.isTrigger = true;
    BasicDrag& drag = tool.AddComponent<BasicDrag>();
    drag.Detector = &det;
    return drag;
}

/// A sequencer on `levelObject` with its car (two wheels "Tire1", "Tire2") and its ramp, as
/// children; the positions are the caller's.
inline LevelManager& LevelWithCar(GameObject& levelObject) {
    LevelManager& level = levelObject.AddComponent<LevelManager>();
    level.CAR = &levelObject.CreateChild("Car");
    level.Tire1 = &level.CAR->CreateChild("Tire1");
    level.Tire2 = &level.CAR->CreateChild("Tire2");
    level.RAMP = &levelObject.CreateChild("Ramp");
    return level;
}

}  // namespace carspa::test::SceneParts
