// The title screen standing in for the menu, on the virtual clock: it waits for Play (no
// timed hand-over of its own), and Play leads into the gameplay scene with the newest car.
#include <gtest/gtest.h>

#include "app/TitleScreen.hpp"
#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "persistence/PrefKeys.hpp"
#include "render/Button.hpp"
#include "render/DrawList.hpp"
#include "render/SceneRenderer.hpp"

namespace carspa {
namespace {

TEST(TitleScreen, WaitsForPlayThenLoadsTheGameplaySceneWithTheNewestCar) {
    World world;
    std::vector<int> built;
    world.SetSceneBuilder([&](World& w, int index) {
        built.push_back(index);
        // The builder is asked for both scenes but fills in scene 1 alone; scene 2 is just
        // recorded, which is enough to show that the title screen requested it.
        if (index == 1) {
            TitleScreen& t = TitleScreen::Build(w);
            t.nextScene = 2;
            t.carsInGame = 4;
        }
    });
    // The preference holds a count while SelectedCar holds a zero-based index, so 3 cars unlocked
    // out of 4 must store 2 for the newest one.
    PrefKeys::Set(world.prefs(), PrefKeys::CarsUnlocked, 3);
    world.LoadScene(1);
    world.EndFrame();
    GameObject* car = world.Find("/Title/Car");
    ASSERT_NE(car, nullptr);
    const float carX = car->transform().LocalPosition().x;

    world.Advance(10.0f);
    EXPECT_EQ(built, (std::vector<int>{1})) << "the stand-in has no timed hand-over";
    EXPECT_NE(car->transform().LocalPosition().x, carX) << "the car should drive across";
    DrawList list;
    SceneRenderer().Build(world, list);
    EXPECT_GE(list.TextCount(), 3u);  // name, tagline, Play

    GameObject* play = world.Find("/Title/Play");
    ASSERT_NE(play, nullptr);
    play->GetComponent<Button>()->Click();
    // The second click comes before the world advances, as a double tap would. The list below must
    // gain a single 2, so the scene change may not be requested twice.
    play->GetComponent<Button>()->Click();
    world.Advance(0.1f);
    EXPECT_EQ(built, (std::vector<int>{1, 2}));
    EXPECT_EQ(PrefKeys::Get(world.prefs(), PrefKeys::SelectedCar), 2);
}

TEST(TitleScreen, StoresTheLastCarOnceEveryCarIsDone) {
    World world;
    world.SetSceneBuilder([](World& w, int index) {
        if (index != 1) return;
        TitleScreen& t = TitleScreen::Build(w);
        t.nextScene = 2;
        t.carsInGame = 4;
    });
    // A count of 5 is past carsInGame, so the index is held to the last car: 4 - 1 = 3, not 5 - 1
    // = 4.
    PrefKeys::Set(world.prefs(), PrefKeys::CarsUnlocked, 5);
    world.LoadScene(1);
    world.EndFrame();
    // Play is called directly and the world is not advanced afterwards, so the selection has to be
    // stored inside the call and not when the next scene starts.
    world.SceneRoot().GetComponentInChildren<TitleScreen>()->Play();
    EXPECT_EQ(PrefKeys::Get(world.prefs(), PrefKeys::SelectedCar), 3);
}

}  // namespace
}  // namespace carspa
