/*
 * Exercises a press-and-hold sprite fade: two hands slide in, then holding the pointer raises a
 * sprite's alpha until it completes. The fixture constructor wires the whole scene, and the two
 * tests drive it through pointer calls and idle time. One test covers presses made before the
 * hands arrive, the other the full run from first valid press to the hands leaving. Both read the
 * component's own state as well as the objects it moves, shows or hides.
 */
#include "core/Log.hpp"
#include "core/TweenManager.hpp"
#include "render/Animator.hpp"
#include "render/SpriteRenderer.hpp"
#include "support/GameplayFixture.hpp"
#include "tools/fade/SpriteFadeOnMouseDown.hpp"

namespace carspa::test {
namespace {

class SpriteFadeOnMouseDownTest : public GameplayFixture {
  protected:
    SpriteFadeOnMouseDownTest() {
        GameObject& car = world.CreateObject("Car");
        shine = &car.AddComponent<SpriteRenderer>();
        GameObject& cover = world.CreateObject("Cover");
        coverSprite = &cover.AddComponent<SpriteRenderer>();

        // The step stays staged while its references are filled in; it is released by the
        // SetParent(nullptr) at the end, so wiring added after that call could come too late.
        GameObject& step = world.CreateStaged("PressStep");
        step.AddComponent<BoxCollider2D>().size = {3, 2};
        left = &step.CreateChild("HandL");
        right = &step.CreateChild("HandR");
        // Both hands start 10 units out and are expected to stop at x = -1.3 and 1.3.
        left->transform().SetLocalPosition({-10, -1.75f, 0});
        right->transform().SetLocalPosition({10, -1.75f, 0});
        GameObject& hands = step.CreateChild("Hands");
        hands.AddComponent<Animator>().SetEnabled(false);
        hintHolder = &step.CreateChild("HintHolder");
        hintHolder->transform().SetLocalScale({0, 0, 0});
        hintHolder->SetActive(false);
        hint = &hintHolder->CreateChild("Hint");
        press = &step.AddComponent<SpriteFadeOnMouseDown>();
        press->HandAnimator = hands.GetComponent<Animator>();
        press->HandL = left;
        press->HandR = right;
        press->indicatorParent = hintHolder;
        press->indicator = hint;
        press->spriteRenderer = shine;
        press->spritesToFadeOut = {coverSprite};
        // Alpha per second, so an uninterrupted fade from 0 to 1 takes two seconds.
        press->fadeSpeed = 0.5f;
        press->OnComplete.AddListener(*press, [this] { ++completions; });
        step.SetParent(nullptr);
    }

    SpriteRenderer* shine = nullptr;
    SpriteRenderer* coverSprite = nullptr;
    GameObject* left = nullptr;
    GameObject* right = nullptr;
    GameObject* hintHolder = nullptr;
    GameObject* hint = nullptr;
    SpriteFadeOnMouseDown* press = nullptr;
    int completions = 0;
};

TEST_F(SpriteFadeOnMouseDownTest, PressesBeforeTheHandsArriveAreIgnoredReleaseIncluded) {
    EXPECT_EQ(shine->color.a, 0);
    EXPECT_TRUE(hintHolder->activeSelf());
    Down({0, 0, 0});
    for (int i = 0; i < 30; ++i) HoldAt({0, 0, 0});
    EXPECT_FALSE(press->isFading);
    // Hidden by hand because a release that counted would show the hint again; staying hidden
    // proves this one was dropped.
    hint->SetActive(false);
    Up({0, 0, 0});
    EXPECT_TRUE(!hint->activeSelf()) << "the early release was ignored too";
    hint->SetActive(true);
    Idle(1.0f);
    EXPECT_FALSE(press->startStep);
    Down({0, 0, 0});
    EXPECT_FALSE(press->isFading);
    // The pointer went down too early and stays down while the hands arrive, so arrival alone must
    // not start the fade.
    for (int i = 0; i < 60; ++i) HoldAt({0, 0, 0});
    EXPECT_TRUE(press->startStep) << "the hands have arrived";
    EXPECT_FALSE(press->isFading) << "a press made before they arrived never counts";
    EXPECT_EQ(press->currentAlpha, 0);
    Up({0, 0, 0});
    EXPECT_NEAR(left->transform().LocalPosition().x, -1.3f, 1e-4f);
    EXPECT_NEAR(right->transform().LocalPosition().x, 1.3f, 1e-4f);
    EXPECT_TRUE(press->HandAnimator->enabled());
    EXPECT_EQ(press->HandAnimator->speed, 0);
}

TEST_F(SpriteFadeOnMouseDownTest, HoldingFadesInPausesOnReleaseAndCompletesOnce) {
    Idle(2.1f);
    ASSERT_TRUE(press->startStep);
    Down({0, 0, 0});
    EXPECT_TRUE(press->isFading);
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_EQ(press->HandAnimator->speed, 1);
    // Sixty frames are about one second: 1 x 0.5 gives alpha 0.5.
    for (int i = 0; i < 60; ++i) HoldAt({0.5f, 0, 0});
    EXPECT_NEAR(press->currentAlpha, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(shine->color.a, press->currentAlpha);
    Up({0.5f, 0, 0});
    EXPECT_TRUE(hint->activeSelf());
    float held = press->currentAlpha;
    // A release pauses the fade without resetting it, so the next press continues from the held
    // alpha.
    Idle(1);
    EXPECT_FLOAT_EQ(press->currentAlpha, held);
    LogCapture log;
    Log::SetMinLevel(LogLevel::Debug);
    Down({0, 0, 0});
    // About 1.5 seconds would add 0.75 to the held 0.5, so the exact 1 below also checks the
    // clamp.
    for (int i = 0; i < 90; ++i) HoldAt({0, 0, 0});
    // The minimum level is shared by all logging, so it is put back once the message has been
    // captured.
    Log::SetMinLevel(LogLevel::Info);
    EXPECT_EQ(press->currentAlpha, 1);
    EXPECT_TRUE(press->isFadeComplete);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(log.Contains("D Fade complete!")) << "at debug level: testers do not need it";
    EXPECT_FALSE(press->HandAnimator->enabled());
    Up({0, 0, 0});
    Idle(0.6f);
    EXPECT_NEAR(coverSprite->color.a, 0, 1e-4f);
    EXPECT_NEAR(hintHolder->transform().LocalScale().x, 0, 1e-4f);
    EXPECT_TRUE(hintHolder->activeSelf()) << "goes when the hands have left";
    Idle(1.5f);
    EXPECT_NEAR(right->transform().LocalPosition().x, 10, 1e-4f);
    EXPECT_FALSE(hintHolder->activeSelf());
    // A further press after completion must not raise OnComplete again.
    Down({0, 0, 0});
    Idle(0.5f);
    EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace carspa::test
