// The rubbing player plays as one continuous stroke. When a level lets a tool land on the very
// surface it cleans, a resting contact never counts and the player has to step off and come
// back; it does, but says so ("autoplay: retry"), and that line fails the autoplay runs.
#include "autoplay/players/FadeScrubPlayer.hpp"
#include "core/Log.hpp"
#include "level/ToolData.hpp"
#include "support/GameplayFixture.hpp"
#include "tools/fade/SpriteFader.hpp"
#include "tools/fade/SpriteFaderDetection.hpp"

namespace carspa::test {
namespace {

class FadeScrubPlayerTest : public GameplayFixture {
  protected:
    FadeScrubPlayerTest() : GameplayFixture({.level = true}) {}
    /// A cloth resting at `toolAt` and one dirt patch at (0, 1); plays the step to its end.
    bool Rub(Vec3 toolAt) {
        BasicDrag& cloth = MakeTool("Cloth", toolAt, {0.4f, 0.4f});
        SpriteFaderDetection& sensor = SensorOf(cloth).AddComponent<SpriteFaderDetection>();
        sensor.BD = &cloth;
        GameObject& dirt = world.CreateStaged("Dirt");
        dirt.SetTag("SpriteFade");
        dirt.transform().SetLocalPosition({0, 1, 0});
        auto& box = dirt.AddComponent<BoxCollider2D>();
        box.size = {1.0f, 1.0f};
        box.isTrigger = true;
        patch = &dirt.AddComponent<SpriteFader>();
        patch->BD = &cloth;
        patch->fadeSpeed = 1.0f;
        dirt.SetParent(&level->gameObject());
        // As in the level: the tool has landed and its sensor is live while it rests.
        SensorOf(cloth).SetActive(true);
        Idle(0.2f);

        ToolData step;
        step.Tool = &cloth.gameObject();
        FadeScrubPlayer player;
        EXPECT_TRUE(player.Handles(step, world));
        PointerScript script = player.Play(step, *level, world);
        const double limit = Now() + 60;
        while (script.Next() && Now() < limit) Frame(script.Current());
        return patch->isFadeComplete;
    }
    SpriteFader* patch = nullptr;
};

TEST_F(FadeScrubPlayerTest, AToolThatLandsBesideItsSurfaceCleansItInOneStroke) {
    LogCapture log;
    EXPECT_TRUE(Rub({2.0f, -2.0f, 0}));
    EXPECT_FALSE(log.Contains("autoplay: retry")) << log.Text();
}

TEST_F(FadeScrubPlayerTest, AToolThatLandsOnItsSurfaceIsReportedAsARetry) {
    LogCapture log;
    EXPECT_TRUE(Rub({0, 1.0f, 0})) << "the player still gets the patch clean";
    EXPECT_TRUE(log.Contains("autoplay: retry: stepped off /Level/Dirt")) << log.Text();
}

}  // namespace
}  // namespace carspa::test
