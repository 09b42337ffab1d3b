// The stand-in title screen on the virtual clock: the bar fills over its duration, then the
// next scene loads (or the bar starts over when there is none).
#include <gtest/gtest.h>

#include "app/TitleScreen.hpp"
#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "render/Image.hpp"
#include "render/SceneRenderer.hpp"

namespace carspa {
namespace {

TEST(TitleScreen, FillsItsBarThenLoadsTheNextScene) {
    World world;
    std::vector<int> built;
    world.SetSceneBuilder([&](World& w, int index) {
        built.push_back(index);
        if (index == 0) TitleScreen::Build(w).nextScene = 1;
    });
    world.LoadScene(0);
    world.EndFrame();
    TitleScreen* title = world.SceneRoot().GetComponentInChildren<TitleScreen>();
    ASSERT_NE(title, nullptr);
    GameObject* car = world.Find("/Title/Car");
    ASSERT_NE(car, nullptr);
    const float carX = car->transform().LocalPosition().x;

    world.Advance(2.5f);
    EXPECT_NEAR(title->Progress(), 0.5f, 0.01f);
    EXPECT_NEAR(world.Find("/Title/Bar/Fill")->GetComponent<Image>()->fillAmount, 0.5f, 0.01f);
    EXPECT_GT(car->transform().LocalPosition().x, carX + 100) << "the car should drive across";

    DrawList list;
    SceneRenderer().Build(world, list);
    EXPECT_GT(list.Items().size(), 15u);
    EXPECT_GE(list.TextCount(), 3u);

    world.Advance(2.6f);
    EXPECT_EQ(built, (std::vector<int>{0, 1}));
}

TEST(TitleScreen, WithoutANextSceneTheBarStartsOver) {
    World world;
    world.SetSceneBuilder([](World& w, int) { TitleScreen::Build(w); });
    world.LoadScene(0);
    world.EndFrame();
    TitleScreen* title = world.SceneRoot().GetComponentInChildren<TitleScreen>();
    world.Advance(6.0f);
    EXPECT_EQ(world.ActiveSceneIndex(), 0);
    EXPECT_LT(title->Progress(), 0.5f);
}

}  // namespace
}  // namespace carspa
