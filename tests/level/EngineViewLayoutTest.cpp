// The shipped engine view on the screen shapes we ship for: the bay keeps clear of the camera
// and gallery column and its "Snap it!" hint, and stays whole on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "core/Camera.hpp"
#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "level/LevelManager.hpp"
#include "persistence/PrefKeys.hpp"
#include "render/SpriteLibrary.hpp"
#include "render/SpriteRenderer.hpp"
#include "render/UiLayout.hpp"
#include "support/ShippedScene.hpp"

namespace carspa::testing {
namespace {

// Loads the real gameplay scene at several screen sizes, switches it to the engine view and
// compares boxes in screen pixels. UI boxes come from the layout, while the bay's box is projected
// through the main camera from its image size, so both end up in the same space. Boxes that merely
// touch along an edge do not count as overlapping, since the comparisons are strict.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// A path without a frame is recorded as a failure that names the path, but the test runs on with
// the bounds of a default frame.
Rect UiBox(ShippedScene& scene, const std::string& path) {
    UiFrame frame;
    EXPECT_TRUE(UiLayout::FrameOf(scene.Object(path), frame)) << path;
    return frame.ScreenBounds();
}

// The screen box of a sprite's whole image (its SVG size at 100 pixels a unit, centred).
Rect SpriteBox(const World& world, const SpriteRenderer& sr) {
    // Sprite paths are relative to the content folder named by CARSPA_CONTENT, which must be set
    // before the test runs.
    std::ifstream in(std::string(std::getenv("CARSPA_CONTENT")) + "/" + sr.sprite->path);
    std::stringstream text;
    text << in.rdbuf();
    float w = 0, h = 0;
    std::string why;
    EXPECT_TRUE(SpriteLibrary::ReadSvgSize(text.str(), w, h, why)) << why;
    const Transform& t = sr.transform();
    // The limits start inverted, so the first corner replaces all four.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    // Half the size at 100 pixels a unit gives the corners: a 200-pixel width runs from -1 to 1.
    // All four are projected, so a rotated or mirrored sprite still gets a box that encloses it.
    for (Vec3 c : {Vec3{-w, -h, 0}, Vec3{w, -h, 0}, Vec3{w, h, 0}, Vec3{-w, h, 0}}) {
        const Vec3 s = world.mainCamera->WorldToScreenPoint(t.TransformPoint(c * (0.5f / 100)));
        x0 = std::min(x0, s.x);
        x1 = std::max(x1, s.x);
        y0 = std::min(y0, s.y);
        y1 = std::max(y1, s.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

TEST(ShippedEngineView, TheBayKeepsClearOfTheCameraColumnOnEveryScreenShape) {
    struct Screen {
        float w, h;
    };
    // Car indexes count from zero, so these are the third and seventh cars.
    for (int car : {2, 6}) {
        for (Screen s : {Screen{540, 960}, Screen{1080, 2340}, Screen{1080, 2400},
                         Screen{1200, 1920}, Screen{1536, 2048}}) {
            SCOPED_TRACE("car " + std::to_string(car + 1) + " at " +
                         std::to_string(static_cast<int>(s.w)) + "x" +
                         std::to_string(static_cast<int>(s.h)));
            ShippedScene scene;
            // The screen size and chosen car are set before Load, so the scene starts up with them
            // already in place.
            scene.world.screenSize = {s.w, s.h};
            PrefKeys::Set(scene.world.prefs(), PrefKeys::SelectedCar, car);
            scene.Load(kGameplayScene);
            scene.Frames(300);
            LevelManager* level = LevelManager::instance;
            ASSERT_NE(level, nullptr);
            ASSERT_NE(scene.world.mainCamera, nullptr);
            // The engine view as the level swaps it in.
            for (GameObject* g : level->EngineObjs) g->SetActive(true);
            for (GameObject* g : level->OtherObjs) g->SetActive(false);

            const std::string base = level->gameObject().Path();
            const Rect bay =
                SpriteBox(scene.world, scene.Get<SpriteRenderer>(base + "/Engine/Bay"));
            EXPECT_FALSE(Overlap(bay, UiBox(scene, "/Canvas/InPlay/CameraBtn")));
            EXPECT_FALSE(Overlap(bay, UiBox(scene, "/Canvas/InPlay/GalleryBtn")));
            EXPECT_FALSE(Overlap(bay, UiBox(scene, "/Canvas/InPlay/SnapHint")));
            EXPECT_GE(bay.x, 0) << "the bay is cut by the screen's edge";
            EXPECT_LE(bay.x + bay.w, s.w) << "the bay is cut by the screen's edge";
        }
    }
}

}  // namespace
}  // namespace carspa::testing
