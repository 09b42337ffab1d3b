/*
 * Runs fill, fade and scroll tweens on one world and samples their values at chosen times, then
 * checks what becomes of tweens that are killed or whose target is destroyed. Time moves only
 * through world.Advance and world.Step, and linear easing makes the midpoints easy to work out.
 */
#include <gtest/gtest.h>

#include "core/GameObject.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"
#include "render/Canvas.hpp"
#include "render/Image.hpp"
#include "render/RectTransform.hpp"
#include "render/RenderTweens.hpp"
#include "render/ScrollRect.hpp"
#include "render/SpriteRenderer.hpp"
#include "render/Text.hpp"

namespace carspa {
namespace {

TEST(RenderTweensTest, FillAlphaAndScrollOnTheVirtualClock) {
    World world;
    world.screenSize = {720, 1280};
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& bar = world.CreateObject("Bar", &canvas);
    bar.AddComponent<RectTransform>();
    Image& filler = bar.AddComponent<Image>();
    filler.type = ImageType::Filled;
    filler.fillAmount = 0;
    Text& label = bar.AddComponent<Text>();
    SpriteRenderer& dirt = world.CreateObject("Dirt").AddComponent<SpriteRenderer>();
    dirt.color = {0.2f, 0.3f, 0.4f, 1};

    GameObject& view = world.CreateObject("List", &canvas);
    view.AddComponent<RectTransform>().sizeDelta = {400, 600};
    ScrollRect& scroll = view.AddComponent<ScrollRect>();
    GameObject& content = world.CreateObject("Content", &view);
    RectTransform& crt = content.AddComponent<RectTransform>();
    // Anchored and pivoted at the top, the content's local y is the distance scrolled. Its range
    // is 1600 - 600 = 1000.
    crt.anchorMin = crt.anchorMax = crt.pivot = {0.5f, 1};
    crt.sizeDelta = {400, 1600};
    scroll.content = &crt;

    bool filled = false;
    // Runs from 1.5 s to 4.5 s, so 3 s is its midpoint.
    RenderTweens::FillAmount(filler, 1, 3)
        .SetEase(Ease::Linear)
        .SetDelay(1.5f)
        .OnComplete(filler, [&] { filled = true; });
    RenderTweens::Fade(dirt, 0, 1).SetEase(Ease::Linear);
    RenderTweens::Fade(label, 0.5f, 1).SetEase(Ease::Linear);
    RenderTweens::Fade(filler, 0.25f, 1).SetEase(Ease::Linear);
    // 1 is the top and 0 the bottom, so this scrolls all the way down.
    RenderTweens::VerticalNormalizedPosition(scroll, 0, 1).SetEase(Ease::Linear);

    // Halfway through the one-second tweens: dirt goes from 1 to 0 and is at 0.5, label goes from
    // 1 to 0.5 and is at 0.75.
    world.Advance(0.5f);
    EXPECT_NEAR(dirt.color.a, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(dirt.color.r, 0.2f) << "only the alpha moves";
    EXPECT_NEAR(label.color.a, 0.75f, 0.02f);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(filler.fillAmount, 0) << "still in its delay";
    world.Advance(2.5f);  // 3 s: half-way through the fill
    EXPECT_NEAR(filler.fillAmount, 0.5f, 0.02f);
    EXPECT_NEAR(filler.color.a, 0.25f, 1e-6f);
    EXPECT_NEAR(content.transform().LocalPosition().y, 1000, 0.01f);
    // 4.6 s in all, just past the end of the fill.
    world.Advance(1.6f);
    EXPECT_TRUE(filled);
    EXPECT_FLOAT_EQ(filler.fillAmount, 1);

    RenderTweens::Fade(dirt, 1, 1);
    EXPECT_EQ(world.Tweens().Kill(&dirt), 1) << "keyed on the component";
    RenderTweens::Fade(label, 1, 1);
    // Only the text goes; the bar and its image stay.
    world.Destroy(label);
    world.Step(1 / 60.f);
    // A finished tween is no longer listed for its target.
    EXPECT_FALSE(world.Tweens().IsTweening(static_cast<const void*>(&filler)));
    world.Advance(1.0f);  // the tween died with its text; nothing touches freed memory
}

}  // namespace
}  // namespace carspa
