// The shipped gameplay scene's loading canvas on every way out of a level: it shows, its bar
// fills and its car rolls along it above the "Loading..." label, and the scene changes when
// GameManager says.
#include <gtest/gtest.h>

#include "core/GameObject.hpp"
#include "level/GameManager.hpp"
#include "level/LoadingManager.hpp"
#include "render/Button.hpp"
#include "render/Image.hpp"
#include "render/UiLayout.hpp"
#include "support/ShippedScene.hpp"

namespace carspa {
namespace {

using testing::kGameplayScene;
using testing::kMenuScene;

// The lowest screen y of an object's rect (screen y grows down) and its highest.
void ScreenSpan(const GameObject& o, float& top, float& bottom) {
    UiFrame frame;
    ASSERT_TRUE(UiLayout::FrameOf(o, frame)) << o.Path();
    Vec2 c[4];
    frame.Corners(frame.rect, c);
    top = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
    bottom = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
}

TEST(LoadingCanvas, EveryWayOutShowsItFillingWithTheCarAboveItsLabel) {
    struct Way {
        const char* name;
        std::function<void(testing::ShippedScene&)> leave;
        float seconds;  // until the scene is replaced
        int next;
    };
    const Way ways[] = {
        {"Home button",
         [](testing::ShippedScene& s) { s.Get<Button>("/Canvas/InPlay/Home").Click(); }, 4.1f,
         kMenuScene},
        {"Restart button",
         [](testing::ShippedScene& s) { s.Get<Button>("/Canvas/InPlay/Restart").Click(); }, 5.0f,
         kGameplayScene},
        {"reward chain", [](testing::ShippedScene&) { GameManager::Instance->GotoMenu(); }, 4.1f,
         kMenuScene},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        testing::ShippedScene scene;
        scene.Load(kGameplayScene);
        scene.world.Advance(6);
        GameObject& loading = scene.Object("/Overlay/Loading");
        ASSERT_FALSE(loading.activeInHierarchy());
        way.leave(scene);
        scene.Frames(1);
        ASSERT_TRUE(loading.activeInHierarchy());

        // The bar is full, and the car at its end, before the scene changes: the screen that
        // stays up while the next scene's art is made is a finished one, not one frozen
        // mid-motion.
        const float fillTime = scene.Get<LoadingManager>("/Overlay/Loading").SplashTime;
        EXPECT_LE(fillTime, 4.0f) << "the quickest way out replaces the scene 4.1 s after it shows";
        Image& fill = scene.Get<Image>("/Overlay/Loading/Bar/Fill");
        GameObject& car = scene.Object("/Overlay/Loading/Bar/CarLane/Car");
        GameObject& label = scene.Object("/Overlay/Loading/Bar/Label");
        float lastX = car.transform().LocalPosition().x;
        EXPECT_NEAR(lastX, -110, 2);
        for (int half = 1; half <= 8; ++half) {
            scene.world.Advance(0.5f);
            if (scene.world.ActiveSceneIndex() != kGameplayScene || !loading.activeInHierarchy())
                break;
            const float t = half * 0.5f;
            EXPECT_NEAR(fill.fillAmount, std::min(1.0f, t / fillTime), 0.02f) << t << " s";
            if (t <= fillTime)
                EXPECT_GT(car.transform().LocalPosition().x, lastX) << "the car rolls along";
            else
                EXPECT_FLOAT_EQ(car.transform().LocalPosition().x, lastX) << "and stops at the end";
            lastX = car.transform().LocalPosition().x;
            float carTop, carBottom, labelTop, labelBottom;
            ScreenSpan(car, carTop, carBottom);
            ScreenSpan(label, labelTop, labelBottom);
            EXPECT_LT(carBottom, labelTop) << "the car passes above the label, not over it";
        }
        scene.world.Advance(way.seconds + 0.2f - scene.world.time().time + 6);
        EXPECT_EQ(scene.world.ActiveSceneIndex(), way.next);
        if (GameObject* again = scene.world.Find("/Overlay/Loading")) {
            EXPECT_FALSE(again->activeInHierarchy())
                << "the scene was replaced: a reloaded level starts without it";
        }
    }
}

}  // namespace
}  // namespace carspa
