#pragma once
// A small gameplay world for the tool tests: a phone-shaped screen, the game's camera, and
// helpers that drive the pointer frame by frame exactly as a finger would.
#include <gtest/gtest.h>

#include "core/BoxCollider2D.hpp"
#include "core/Camera.hpp"
#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "level/ContactTags.hpp"
#include "support/SceneParts.hpp"
#include "tools/ToolTypes.hpp"
#include "tools/drag/BasicDrag.hpp"
#include "tools/fade/SpriteFader.hpp"
#include "tools/fade/SpriteFaderDetection.hpp"

namespace carspa::test {

inline constexpr float kFrame = 1.0f / 60.0f;

class ToolFixture : public ::testing::Test {
  protected:
    ToolFixture() {
        RegisterToolTypes();
        camera = &SceneParts::GameCamera(world);
    }

    Vec2 ScreenOf(Vec3 worldPoint) const { return camera->WorldToScreenPoint(worldPoint).xy(); }

    /// One frame with the finger at `p` (world units): pressing, held or lifting.
    void Down(Vec3 p) { Frame({true, true, false, ScreenOf(p)}); }
    void HoldAt(Vec3 p) { Frame({false, true, false, ScreenOf(p)}); }
    void Up(Vec3 p) { Frame({false, false, true, ScreenOf(p)}); }
    void Idle(float seconds) {
        int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) Frame({});
    }
    void Frame(const PointerState& s) { world.Step(kFrame, s); }
    /// Holds the finger while moving it in a straight line from `a` to `b` over `seconds`.
    void DragLine(Vec3 a, Vec3 b, float seconds) {
        int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 1; i <= frames; ++i) HoldAt(Lerp(a, b, static_cast<float>(i) / frames));
    }

    /// A tool at `at` with a 1x1 body and a trigger sensor child that cleans surfaces.
    BasicDrag& MakeTool(Vec3 at, Vec2 sensor = {0.6f, 0.6f}) {
        BasicDrag& drag = SceneParts::HandTool(world, "Tool", at, sensor);
        GameObject& det = *drag.Detector;
        detection = &det.AddComponent<SpriteFaderDetection>();
        detection->BD = &drag;
        det.SetActive(false);
        return drag;
    }

    /// A dirt patch (or a clean layer) the tool's sensor reacts to.
    SpriteFader& MakeSurface(BasicDrag& bd, Vec3 at, FadeType type, float speed,
                             Vec2 size = {1, 1}) {
        GameObject& s = world.CreateStaged("Surface");
        s.SetTag(ContactTags::SpriteFade);
        s.transform().SetLocalPosition(at);
        auto& c = s.AddComponent<BoxCollider2D>();
        c.size = size;
        c.isTrigger = true;
        SpriteFader& f = s.AddComponent<SpriteFader>();
        f.BD = &bd;
        f.fadeType = type;
        f.fadeSpeed = speed;
        GameObject& hint = s.CreateChild("Hint");
        f.Indicator = &hint;
        s.SetParent(nullptr);  // into the scene: wakes with every reference set
        return f;
    }

    World world;
    Camera* camera = nullptr;
    SpriteFaderDetection* detection = nullptr;
};

}  // namespace carspa::test
