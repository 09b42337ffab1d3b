#include "core/Log.hpp"
#include "support/GameplayFixture.hpp"
#include "tools/fade/MultiFadeProgressBar.hpp"

namespace carspa::test {
namespace {

// The tool rests at the origin; the patch sits to its right, so the sensor meets it only
// when the player moves the tool over it.
class SpriteFaderTest : public GameplayFixture {
  protected:
    void SetUp() override {
        tool = &MakeFadeTool({0, 0, -1});
        tool->DragSpeed = 0.5f;
    }
    /// Press the tool and scrub back and forth over x = centre for `seconds`.
    void Scrub(float centre, float seconds) {
        int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) HoldAt({centre + ((i / 6) % 2 ? 0.2f : -0.2f), 0, 0});
    }
    BasicDrag* tool = nullptr;
};

TEST_F(SpriteFaderTest, AScrubbedPatchFadesAtItsSpeedOnlyWhileTheToolMoves) {
    SpriteFader& dirt = MakeSurface(*tool, {3, 0, 0}, FadeType::Out, 0.1f);
    EXPECT_FLOAT_EQ(dirt.currentAlpha, 1);
    Down({0, 0, 0});
    DragLine({0, 0, 0}, {3, 0, 0}, 0.5f);
    EXPECT_TRUE(dirt.canStartFading);
    Scrub(3, 5);
    EXPECT_NEAR(dirt.currentAlpha, 0.5f, 0.05f) << "0.1 per second: five seconds of scrubbing";
    // The finger stops on the patch: once the tool has caught up the fade holds.
    for (int i = 0; i < 120; ++i) HoldAt({3, 0, 0});
    ASSERT_FALSE(tool->isDragging);
    float resting = dirt.currentAlpha;
    for (int i = 0; i < 120; ++i) HoldAt({3, 0, 0});
    EXPECT_FLOAT_EQ(dirt.currentAlpha, resting);
    EXPECT_TRUE(dirt.canStartFading) << "still in contact";
    // Moving again resumes the fade without a new contact.
    Scrub(3, 1);
    EXPECT_LT(dirt.currentAlpha, resting - 0.05f);
    EXPECT_FALSE(dirt.isFadeComplete);
}

TEST_F(SpriteFaderTest, TheFadeCountsFromTheContactStepNotTheFrameItFellIn) {
    SpriteFader& dirt = MakeSurface(*tool, {3, 0, 0}, FadeType::Out, 1.0f);
    Down({0, 0, 0});
    DragLine({0, 0, 0}, {3, 0, 0}, 0.5f);
    ASSERT_TRUE(dirt.canStartFading);
    ASSERT_TRUE(tool->isDragging) << "still moving, so it has faded all along";
    // Counted from the frame's start, the first frame would add up to a frame's worth.
    EXPECT_NEAR(1 - dirt.currentAlpha, world.time().time - dirt.fadingSince, 1e-4);
}

// In long frames the sensor comes on and goes off a patch at contact steps part-way through
// them: the patch fades for just that stretch, so a pass over it cleans as much at 30 fps as
// at 144.
TEST_F(SpriteFaderTest, APassOverAPatchFadesItForTheTimeTheSensorWasOnIt) {
    SpriteFader& dirt = MakeSurface(*tool, {1.5f, 0, 0}, FadeType::Out, 0.5f, {0.5f, 0.5f});
    Down({0, 0, 0});
    constexpr float kLong = 1.0f / 30;
    for (int i = 1; i <= 24; ++i)
        world.Step(kLong, {false, true, false, ScreenOf({0.15f * static_cast<float>(i), 0, 0})});
    ASSERT_FALSE(dirt.canStartFading) << "the sensor has passed the patch";
    ASSERT_GT(dirt.fadingStopped, dirt.fadingSince);
    EXPECT_NEAR(1 - dirt.currentAlpha, 0.5 * (dirt.fadingStopped - dirt.fadingSince), 1e-4);
}

TEST_F(SpriteFaderTest, ARestingToolThatMeetsAPatchDoesNotCleanItUntilItComesBackMoving) {
    // A patch right under the resting tool: the press switches the sensor on over it while
    // the tool is still.
    SpriteFader& dirt = MakeSurface(*tool, {0, 0, 0}, FadeType::Out, 1);
    Down({0, 0, 0});
    HoldAt({0, 0, 0});
    EXPECT_FALSE(tool->isDragging);
    EXPECT_FALSE(dirt.canStartFading);
    // Rubbing without ever leaving the patch changes nothing: the contact did not count.
    Scrub(0, 1);
    EXPECT_FLOAT_EQ(dirt.currentAlpha, 1);
    // Off the patch and back on while moving: now it cleans.
    DragLine({0, 0, 0}, {2.5f, 0, 0}, 0.5f);
    DragLine({2.5f, 0, 0}, {0, 0, 0}, 0.5f);
    EXPECT_TRUE(dirt.canStartFading);
    Scrub(0, 0.5f);
    EXPECT_LT(dirt.currentAlpha, 0.8f);
}

TEST_F(SpriteFaderTest, ReleasingTheToolEndsTheContactSoNothingFadesAtTheNextPress) {
    SpriteFader& dirt = MakeSurface(*tool, {2, 0, 0}, FadeType::Out, 0.5f);
    Down({0, 0, 0});
    DragLine({0, 0, 0}, {2, 0, 0}, 0.5f);
    ASSERT_TRUE(dirt.canStartFading);
    Up({2, 0, 0});
    EXPECT_FALSE(dirt.canStartFading) << "the sensor goes off with the release";
    Idle(1);
    float alpha = dirt.currentAlpha;
    Down({0, 0, 0});
    DragLine({0, 0, 0}, {0, 2, 0}, 0.5f);  // moving, but nowhere near the patch
    EXPECT_FLOAT_EQ(dirt.currentAlpha, alpha);
}

struct BigFrameCase {
    FadeType type;
    float endAlpha;
};

TEST_F(SpriteFaderTest, ABigFrameCannotOvershootAndCompletionHappensOnce) {
    for (BigFrameCase c : {BigFrameCase{FadeType::Out, 0}, {FadeType::In, 1}}) {
        SCOPED_TRACE(c.type == FadeType::Out ? "Out" : "In");
        // No fade on the way in, so the one long frame is the whole fade.
        SpriteFader& s = MakeSurface(*tool, {2, 0, 0}, c.type, 0);
        int completions = 0;
        s.OnComplete.AddListener(s, [&] { ++completions; });
        s.changeIndicatorState = true;
        s.Indicator->SetActive(true);
        Down({0, 0, 0});
        DragLine({0, 0, 0}, {2, 0, 0}, 0.3f);
        ASSERT_TRUE(s.canStartFading);
        ASSERT_TRUE(tool->isDragging);
        s.fadeSpeed = 5;  // 1.5 of alpha in the next frame
        world.Step(0.3f, {false, true, false, ScreenOf({1.8f, 0, 0})});
        EXPECT_EQ(s.currentAlpha, c.endAlpha);
        EXPECT_TRUE(s.isFadeComplete);
        EXPECT_FALSE(s.canStartFading);
        EXPECT_FALSE(s.Indicator->activeSelf());
        EXPECT_EQ(completions, 1);
        Scrub(2, 1);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(s.GetComponent<Collider2D>(), nullptr) << "a clean patch loses its collider";
        EXPECT_EQ(s.currentAlpha, c.endAlpha);
        Up({2, 0, 0});
        Idle(0.5f);
        s.gameObject().SetActive(false);  // out of the way of the next case
    }
}

TEST_F(SpriteFaderTest, TheHintGoesAfterThirtyPercentOfEitherFade) {
    SpriteFader& out = MakeSurface(*tool, {2, 0, 0}, FadeType::Out, 0.5f, {2, 2});
    SpriteFader& in = MakeSurface(*tool, {2, 0, 0}, FadeType::In, 0.5f, {2, 2});
    for (SpriteFader* s : {&out, &in}) {
        s->changeIndicatorState = true;
        s->Indicator->SetActive(true);
    }
    Down({0, 0, 0});
    DragLine({0, 0, 0}, {2, 0, 0}, 0.3f);
    ASSERT_TRUE(out.canStartFading && in.canStartFading);
    float fromContact = in.currentAlpha;
    Scrub(2, 0.6f - fromContact * 2 - 0.05f);  // 0.3 of alpha at 0.5 per second
    EXPECT_TRUE(out.Indicator->activeSelf());
    EXPECT_TRUE(in.Indicator->activeSelf());
    Scrub(2, 0.2f);
    EXPECT_FALSE(out.Indicator->activeSelf());
    EXPECT_FALSE(in.Indicator->activeSelf());
}

TEST_F(SpriteFaderTest, HintsAppearWhenTheirToolComesOutAndGoWhenThePatchIsClean) {
    tool->gameObject().SetActive(false);  // the step has not been chosen yet
    SpriteFader& dirt = MakeSurface(*tool, {2, 0, 0}, FadeType::Out, 4);
    Idle(0.5f);
    EXPECT_FALSE(dirt.Indicator->activeSelf());
    tool->gameObject().SetActive(true);
    Idle(kFrame);
    EXPECT_TRUE(dirt.Indicator->activeSelf());
    Down({0, 0, 0});
    DragLine({0, 0, 0}, {2, 0, 0}, 0.3f);
    Scrub(2, 0.5f);
    ASSERT_TRUE(dirt.isFadeComplete);
    EXPECT_FALSE(dirt.Indicator->activeSelf());
    Up({2, 0, 0});
    tool->gameObject().SetActive(false);
    tool->gameObject().SetActive(true);
    Idle(0.1f);
    EXPECT_FALSE(dirt.Indicator->activeSelf()) << "a clean patch needs no hint";
}

TEST_F(SpriteFaderTest, GroupBarAveragesInAndOutSurfacesAndUpdatesEveryTenthOfASecond) {
    SpriteFader& in = MakeSurface(*tool, {4, 0, 0}, FadeType::In, 1);
    SpriteFader& out = MakeSurface(*tool, {-4, 0, 0}, FadeType::Out, 1);
    GameObject& holder = world.CreateStaged("Bar");
    auto& bar = holder.AddComponent<MultiFadeProgressBar>();
    bar.AllFadeScripts = {&in, &out};
    holder.SetParent(nullptr);
    EXPECT_FLOAT_EQ(bar.progress, 0);
    in.currentAlpha = 0.5f;
    out.currentAlpha = 0.25f;
    Idle(0.1f);
    EXPECT_FLOAT_EQ(bar.progress, 1.25f) << "0.5 + 0.75; the bar is shown (0.5 + 0.75) / 2";
    // Deactivated, the repeat ends and does not come back with the object.
    holder.SetActive(false);
    in.currentAlpha = 1;
    Idle(0.3f);
    holder.SetActive(true);
    Idle(0.3f);
    EXPECT_FLOAT_EQ(bar.progress, 1.25f);
}

TEST_F(SpriteFaderTest, GroupBarStopsReportingOnceTheWholeGroupIsClean) {
    SpriteFader& a = MakeSurface(*tool, {4, 0, 0}, FadeType::Out, 1);
    GameObject& holder = world.CreateStaged("Bar");
    auto& bar = holder.AddComponent<MultiFadeProgressBar>();
    bar.AllFadeScripts = {&a};
    holder.SetParent(nullptr);
    a.currentAlpha = 0;
    a.isFadeComplete = true;
    Idle(0.2f);
    float last = bar.progress;
    a.currentAlpha = 0.5f;  // would read as half done if it were still being reported
    Idle(0.3f);
    EXPECT_FLOAT_EQ(bar.progress, last);
}

TEST_F(SpriteFaderTest, AnEmptyGroupIsAContentErrorNotACrash) {
    LogCapture log;
    GameObject& holder = world.CreateStaged("Bar");
    holder.AddComponent<MultiFadeProgressBar>();
    holder.SetParent(nullptr);
    Idle(0.3f);
    EXPECT_TRUE(log.Contains("AllFadeScripts")) << log.Text();
}

}  // namespace
}  // namespace carspa::test
