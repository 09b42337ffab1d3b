/*
 * Checks UI layout, buttons and scrolling in small worlds built in code. The layout tests build a
 * canvas with rects under it, render the world to a draw list and compare the resulting corners
 * and text with positions worked out by hand. The button and scroll tests feed pointer states to
 * the world one frame at a time and look at clicks, press looks and content position. Sizes and
 * anchored positions are in canvas units with y upwards, while pointer and quad positions are
 * screen pixels with y downwards, so a canvas scale of 1.5 turns 100 units into 150 pixels.
 */
#include <gtest/gtest.h>

#include "core/BoxCollider2D.hpp"
#include "core/Camera.hpp"
#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "render/Button.hpp"
#include "render/Canvas.hpp"
#include "render/Image.hpp"
#include "render/RectTransform.hpp"
#include "render/SceneRenderer.hpp"
#include "render/ScrollRect.hpp"
#include "render/Text.hpp"
#include "render/UiLayout.hpp"
#include "render/UiPointerHandler.hpp"

namespace carspa {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Adds a rect, by default centred on its parent. The anchored position is set last, so that it is
// applied with the final size, anchors and pivot in place.
RectTransform& AddRect(GameObject& o, Vec2 size, Vec2 at = {}, Vec2 anchorMin = {0.5f, 0.5f},
                       Vec2 anchorMax = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
    RectTransform& rt = o.AddComponent<RectTransform>();
    rt.sizeDelta = size;
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    rt.SetAnchoredPosition(at);
    return rt;
}

// Returns a reference into the list, so fetch it again after a rebuild. The expectation does not
// stop the test on a wrong count; on an empty list the checked at() throws instead of reading past
// the end.
const DrawQuad& OnlyQuad(const DrawList& list) {
    EXPECT_EQ(list.Items().size(), 1u);
    return list.Quad(list.Items().at(0).index);
}

// The scale is in screen pixels per canvas unit, and canvasSize is the screen divided by it:
// 1080x2340 at 1.5 gives 720x1560.
struct ScaleCase {
    Vec2 screen;
    CanvasScaleMode mode;
    float scale;
    Vec2 canvasSize;
};

TEST(UiLayoutTest, CanvasScalesTheReferenceCanvasToTheScreen) {
    // Expand takes the smaller of the two ratios to the 720x1280 reference, so the canvas is never
    // smaller than the reference. For 1080x2340 the ratios are 1.5 and about 1.83, so 1.5 wins;
    // for 1536x2048 they are about 2.13 and 1.6, so 1.6 wins. The match modes fix one side and let
    // the other shrink: matching the height at 1080x2340 leaves a width of only about 591 units.
    const ScaleCase cases[] = {
        {{720, 1280}, CanvasScaleMode::Expand, 1, {720, 1280}},
        {{1080, 1920}, CanvasScaleMode::Expand, 1.5f, {720, 1280}},
        {{1080, 2340}, CanvasScaleMode::Expand, 1.5f, {720, 1560}},  // taller phone: match width
        {{1536, 2048}, CanvasScaleMode::Expand, 1.6f, {960, 1280}},  // tablet: match height
        {{1080, 2340},
         CanvasScaleMode::MatchHeight,
         2340.0f / 1280,
         {1080 / (2340.0f / 1280), 1280}},
        {{1536, 2048}, CanvasScaleMode::MatchWidth, 1536.0f / 720, {720, 2048 / (1536.0f / 720)}},
    };
    for (const ScaleCase& c : cases) {
        World world;
        Canvas& canvas = world.CreateObject("Canvas").AddComponent<Canvas>();
        canvas.scaleMode = c.mode;
        EXPECT_NEAR(canvas.ScaleFactor(c.screen), c.scale, 1e-4f);
        const UiFrame f = UiLayout::CanvasFrame(canvas, c.screen);
        EXPECT_NEAR(f.rect.w, c.canvasSize.x, 0.01f);
        EXPECT_NEAR(f.rect.h, c.canvasSize.y, 0.01f);
        const Rect bounds = f.ScreenBounds();
        EXPECT_NEAR(bounds.x, 0, 0.01f);
        EXPECT_NEAR(bounds.w, c.screen.x, 0.01f) << "the canvas covers the whole screen";
    }
}

TEST(UiLayoutTest, AnchorsPivotAndAnchoredPositionPlaceRects) {
    World world;
    world.screenSize = {1080, 2340};  // canvas 720x1560 at 1.5 px per unit
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& panel = world.CreateObject("Panel", &canvas);
    // With stretched anchors the size is added to the span between them: 720 - 40 = 680 units wide
    // and 1560 - 40 = 1520 high, or 1020x2280 pixels at 1.5. The 20 units left at each edge are 30
    // pixels.
    AddRect(panel, {-40, -40}, {}, {0, 0}, {1, 1});  // stretched, 20 units in from each edge
    GameObject& badge = world.CreateObject("Badge", &panel);
    AddRect(badge, {100, 50}, {-10, -10}, {1, 1}, {1, 1}, {1, 1});  // top-right corner
    badge.AddComponent<Image>();

    UiFrame pf;
    ASSERT_TRUE(UiLayout::FrameOf(panel, pf));
    const Rect pb = pf.ScreenBounds();
    EXPECT_NEAR(pb.x, 30, 0.01f);
    EXPECT_NEAR(pb.y, 30, 0.01f);
    EXPECT_NEAR(pb.w, 1020, 0.01f);
    EXPECT_NEAR(pb.h, 2280, 0.01f);

    DrawList list;
    SceneRenderer().Build(world, list);
    const DrawQuad& q = OnlyQuad(list);
    // The badge's top-right is 10 units in from the panel's: screen (1050 - 15, 30 + 15).
    EXPECT_NEAR(q.corners[1].x, 1035, 0.01f);
    EXPECT_NEAR(q.corners[1].y, 45, 0.01f);
    // Corners run clockwise from the top-left, so index 3 is the bottom-left. The badge's 100x50
    // units are 150x75 pixels.
    EXPECT_NEAR(q.corners[3].x, 1035 - 150, 0.01f);
    EXPECT_NEAR(q.corners[3].y, 45 + 75, 0.01f);

    // Moving the local position is moving the anchored position (tweens rely on it).
    badge.transform().SetLocalPosition({-110, -10, 0});
    // Going from -10 to -110 moves the badge 100 units, or 150 pixels, to the left. The local
    // position therefore counts from the anchor, not from the panel's centre.
    SceneRenderer().Build(world, list);
    EXPECT_NEAR(OnlyQuad(list).corners[1].x, 1035 - 150, 0.01f);
}

TEST(UiLayoutTest, ImageFillSettingsAndAspectReachTheQuad) {
    World world;
    world.screenSize = {720, 1280};
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& bar = world.CreateObject("Bar", &canvas);
    AddRect(bar, {100, 100});
    Sprite wide;
    wide.width = 200;
    wide.height = 100;
    Image& img = bar.AddComponent<Image>();
    img.sprite = &wide;
    img.color = {1, 0.5f, 0.25f, 0.8f};
    img.type = ImageType::Filled;
    img.fillMethod = FillMethod::Radial360;
    img.fillOrigin = 2;
    img.fillClockwise = false;
    // The value is limited when the quad is made, so code that animates a bar may overshoot
    // without the renderer seeing more than 1.
    img.fillAmount = 1.7f;  // out of range: drawn full
    img.preserveAspect = true;

    DrawList list;
    SceneRenderer renderer;
    renderer.Build(world, list);
    const DrawQuad& q = OnlyQuad(list);
    EXPECT_EQ(q.sprite, &wide);
    EXPECT_TRUE(q.filled);
    EXPECT_EQ(q.fillMethod, FillMethod::Radial360);
    EXPECT_EQ(q.fillOrigin, 2);
    EXPECT_FALSE(q.fillClockwise);
    EXPECT_FLOAT_EQ(q.fillAmount, 1);
    EXPECT_EQ(q.tint, img.color);
    // 2:1 sprite in a square rect: 100x50, centred on the pivot.
    EXPECT_NEAR(q.corners[1].x - q.corners[0].x, 100, 0.01f);
    EXPECT_NEAR(q.corners[3].y - q.corners[0].y, 50, 0.01f);
    EXPECT_NEAR(q.corners[0].y, 640 - 25, 0.01f);

    // The fill settings stay on the image, but a simple image must ignore them. The native size is
    // the sprite's 200x100, and at this screen size one unit is one pixel.
    img.type = ImageType::Simple;
    img.preserveAspect = false;
    img.SetNativeSize();
    renderer.Build(world, list);
    EXPECT_FALSE(OnlyQuad(list).filled);
    EXPECT_NEAR(OnlyQuad(list).corners[1].x - OnlyQuad(list).corners[0].x, 200, 0.01f);
}

TEST(UiLayoutTest, TextScalesWithCanvasAndParents) {
    World world;
    world.screenSize = {1080, 1920};
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& panel = world.CreateObject("Panel", &canvas);
    AddRect(panel, {400, 200});
    panel.transform().SetLocalScale({1.1f, 1.1f, 1});  // mid-pulse
    GameObject& label = world.CreateObject("Label", &panel);
    AddRect(label, {300, 80});
    Text& t = label.AddComponent<Text>();
    t.text = "250";
    t.font = FontFace::Title;
    t.fontSize = 40;
    t.outline = 2;
    // No outline colour is set here, so the half alpha expected of the outline below has to come
    // from the text's own colour; a fading label takes its outline with it.
    t.color.a = 0.5f;

    DrawList list;
    SceneRenderer().Build(world, list);
    ASSERT_EQ(list.TextCount(), 1u);
    const DrawText& d = list.Text(0);
    EXPECT_EQ(d.text, "250");
    EXPECT_EQ(d.face, FontFace::Title);
    // The canvas scale and the parent's scale multiply: 1.5 x 1.1 = 1.65, so a 40-unit font is
    // drawn at 66 pixels. The outline and the box grow by the same factor, and the box stays
    // centred at 540.
    EXPECT_NEAR(d.pixelSize, 40 * 1.5f * 1.1f, 0.01f);
    EXPECT_NEAR(d.outline, 2 * 1.5f * 1.1f, 0.01f);
    EXPECT_NEAR(d.box.w, 300 * 1.5f * 1.1f, 0.05f);
    EXPECT_NEAR(d.box.x + d.box.w / 2, 540, 0.01f);
    EXPECT_FLOAT_EQ(d.outlineColor.a, 0.5f);
}

// Counts the presses that get past the UI to an object in the world.
struct Clicks : Behaviour {
    int presses = 0;
    void OnMouseDown() override { ++presses; }
};

// A 1080x1920 screen, a 200x100 button in the middle of the canvas (screen 390..690 x
// 885..1035) and a world collider right behind it.
class ButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world.screenSize = {1080, 1920};
        world.CreateObject("Cam").AddComponent<Camera>();
        GameObject& behind = world.CreateObject("Car");
        // Wide enough to stick out beside the button, so that a press at x = 200, left of the
        // button's edge at 390, still hits it.
        behind.AddComponent<BoxCollider2D>().size = {4, 4};
        car = &behind.AddComponent<Clicks>();
        GameObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        GameObject& b = world.CreateObject("Play", &canvas);
        AddRect(b, {200, 100});
        image = &b.AddComponent<Image>();
        button = &b.AddComponent<Button>();
        button->onClick.AddListener(*button, [this] { ++clicks; });
        GameObject& other = world.CreateObject("Other", &canvas);
        // 300 units above the centre is 450 pixels, which puts this image's middle at y = 960 -
        // 450 = 510. It has no button, but it still takes presses.
        AddRect(other, {100, 100}, {0, 300});
        other.AddComponent<Image>();
    }
    // Plays one press as four frames: down, held halfway, held at the end point, and released
    // there. The pointer state lists the down, held and up flags, then the position; down and up
    // are each set for a single frame.
    void Gesture(Vec2 down, Vec2 up) {
        world.Step(kDt, {true, true, false, down});
        world.Step(kDt, {false, true, false, (down + up) / 2});
        world.Step(kDt, {false, true, false, up});
        world.Step(kDt, {false, false, true, up});
    }
    World world;
    Clicks* car = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ButtonTest, ClickIsPressAndReleaseOnAnInteractableButton) {
    // The button spans 390..690 by 885..1035, so onEdge lies 5 pixels inside its lower-right
    // corner: the first case moves during the press yet still counts as a click.
    const Vec2 on{540, 960}, onEdge{685, 1030}, off{540, 1200}, other{540, 510};
    struct Case {
        const char* name;
        Vec2 down, up;
        bool interactable, enabled;
        int clicks;
    } cases[] = {
        {"press and release on it", on, onEdge, true, true, 1},
        {"released off it", on, off, true, true, 0},
        {"released on another widget", on, other, true, true, 0},
        {"pressed elsewhere, released on it", other, on, true, true, 0},
        {"not interactable", on, on, false, true, 0},
        {"button component disabled", on, on, true, false, 0},
    };
    for (const Case& c : cases) {
        clicks = 0;
        button->interactable = c.interactable;
        button->SetEnabled(c.enabled);
        Gesture(c.down, c.up);
        EXPECT_EQ(clicks, c.clicks) << c.name;
    }
    // The car's count is not reset between cases, so this covers all six gestures, including those
    // where the button is not interactable or is disabled: its image goes on blocking the world
    // behind.
    EXPECT_EQ(car->presses, 0) << "the UI takes every press on it; the world behind gets none";
    Gesture({200, 960}, {200, 960});
    EXPECT_EQ(car->presses, 1) << "beside the UI the collider is hit";
}

TEST_F(ButtonTest, PressLookWhileHeldOverIt) {
    world.Step(kDt, {true, true, false, {540, 960}});
    world.Step(kDt, {false, true, false, {540, 960}});
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(image->DrawColor(), button->pressedColor);
    // The pressed look shrinks or grows the rect through a separate factor, which leaves the
    // transform's own scale alone for other code to animate.
    EXPECT_FLOAT_EQ(button->GetComponent<RectTransform>()->pressScale, button->pressedScale);
    world.Step(kDt, {false, true, false, {540, 1500}});
    EXPECT_FALSE(button->IsPressed()) << "off the button it looks released";
    world.Step(kDt, {false, false, true, {540, 1500}});
    EXPECT_EQ(image->DrawColor(), Color::White());
    button->interactable = false;
    // The flag alone does not repaint the button; the colour is read after a frame has passed.
    world.Step(kDt);
    EXPECT_EQ(image->DrawColor(), button->disabledColor);
    EXPECT_EQ(image->color, Color::White()) << "the look does not touch the saved colour";
}

TEST_F(ButtonTest, HandlerGoesWithTheLastCanvas) {
    EXPECT_NE(UiPointerHandler::For(world), nullptr);
    world.Find("Canvas")->SetActive(false);
    // A null handler is the normal answer when no canvas is active, so callers have to allow for
    // it.
    EXPECT_EQ(UiPointerHandler::For(world), nullptr);
    Gesture({540, 960}, {540, 960});
    EXPECT_EQ(car->presses, 1) << "a hidden canvas shields nothing";
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, AnOverlayCanvasShieldsTheButtonUnlessItLetsPressesThrough) {
    GameObject& overlay = world.CreateObject("Loading");  // before the button's canvas in the tree
    overlay.AddComponent<Canvas>().sortingOrder = 5;
    GameObject& fade = world.CreateObject("FadeImg", &overlay);
    // Anchors at opposite corners and a zero size make the image cover the whole canvas, so it
    // lies over the button on any screen.
    AddRect(fade, {0, 0}, {}, {0, 0}, {1, 1});
    Image& img = fade.AddComponent<Image>();
    img.color = Color::Clear();  // invisible, but still a target
    Gesture({540, 960}, {540, 960});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(car->presses, 0);
    // The image stays active and in front; only this flag decides whether a press stops at it or
    // goes on to the canvas below.
    img.raycastTarget = false;
    Gesture({540, 960}, {540, 960});
    // Still one, not two: the first gesture was swallowed by the overlay.
    EXPECT_EQ(clicks, 1);
}

// A 400x600 viewport in the middle of a 720x1280 screen with 1500 units of content.
class ScrollTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world.screenSize = {720, 1280};
        GameObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        GameObject& view = world.CreateObject("List", &canvas);
        AddRect(view, {400, 600});
        view.AddComponent<Image>();
        scroll = &view.AddComponent<ScrollRect>();
        // Without inertia the content moves exactly as far as the pointer, which lets the tests
        // compare exact distances. The inertia test switches it back on.
        scroll->inertia = false;
        GameObject& content = world.CreateObject("Content", &view);
        // Anchored and pivoted at the top, so y = 0 shows the start of the content and scrolling
        // on raises y, up to 1500 - 600 = 900 at the end.
        scroll->content = &AddRect(content, {400, 1500}, {}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
        GameObject& item = world.CreateObject("Item", &content);
        // At this screen size a unit is a pixel and the view's top edge is at y = 340, so the item
        // covers y 390..490 and x 210..510. The presses at (360, 400) land on it.
        AddRect(item, {300, 100}, {0, -50}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
        item.AddComponent<Image>();
        itemButton = &item.AddComponent<Button>();
        itemButton->onClick.AddListener(*itemButton, [this] { ++clicks; });
    }
    float ContentY() const { return scroll->content->transform().LocalPosition().y; }
    World world;
    ScrollRect* scroll = nullptr;
    Button* itemButton = nullptr;
    int clicks = 0;
};

TEST_F(ScrollTest, NormalisedPositionIsClamped) {
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);
    const struct {
        // Position 1 is the top and 0 the bottom, so the content's y is (1 - position) x 900: 0.5
        // gives 450. Values outside 0..1 act as the nearer end.
        float set, position, contentY;
    } cases[] = {{0, 0, 900}, {0.5f, 0.5f, 450}, {2, 1, 0}, {-1, 0, 900}, {1, 1, 0}};
    for (const auto& c : cases) {
        scroll->SetVerticalNormalizedPosition(c.set);
        EXPECT_NEAR(scroll->VerticalNormalizedPosition(), c.position, 1e-4f) << c.set;
        EXPECT_NEAR(ContentY(), c.contentY, 0.01f) << c.set;
    }
    scroll->content->sizeDelta.y = 300;  // shorter than the view: it stays at the top
    world.Step(kDt);
    EXPECT_NEAR(ContentY(), 0, 0.01f);
    // With 300 units of content in a 600-unit view there is nothing to scroll, so the request for
    // the bottom is ignored and the position reads 1.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);
    EXPECT_NEAR(ContentY(), 0, 0.01f);
}

TEST_F(ScrollTest, DraggingScrollsWithinTheEdgesAndCancelsTheClick) {
    // Press on the first item and pull up by 300 px: the content follows, no click.
    Vec2 p{360, 400};
    world.Step(kDt, {true, true, false, p});
    for (int i = 0; i < 10; ++i) {
        // Screen y falls as the finger goes up, while the content's y rises. Ten moves of 30
        // pixels must give the full 300: no part of the first move is lost to recognising the
        // drag.
        p.y -= 30;
        world.Step(kDt, {false, true, false, p});
    }
    EXPECT_NEAR(ContentY(), 300, 0.01f);
    EXPECT_FALSE(itemButton->IsPressed());
    // Far past the bottom edge: held at the end.
    p.y -= 5000;
    // The pointer is now far off the screen, but the drag goes on and the content is held at its
    // limit of 900.
    world.Step(kDt, {false, true, false, p});
    world.Step(kDt, {false, false, true, p});
    EXPECT_NEAR(ContentY(), 900, 0.01f);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0);
    EXPECT_EQ(clicks, 0);
    // Pulling down from the top cannot go above it.
    scroll->SetVerticalNormalizedPosition(1);
    world.Step(kDt, {true, true, false, {360, 700}});
    world.Step(kDt, {false, true, false, {360, 1200}});
    world.Step(kDt, {false, false, true, {360, 1200}});
    EXPECT_NEAR(ContentY(), 0, 0.01f);
    // A tap (no move) on the item is still a click.
    world.Step(kDt, {true, true, false, {360, 400}});
    // Released 2 pixels away on each axis: a small slip of the finger must not count as a drag and
    // cancel the click.
    world.Step(kDt, {false, false, true, {362, 402}});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollTest, InertiaGlidesAfterAFlickAndStopsAtTheEdge) {
    scroll->inertia = true;
    Vec2 p{360, 600};
    world.Step(kDt, {true, true, false, p});
    for (int i = 0; i < 5; ++i) {
        // 20 pixels a frame at 60 frames a second is a flick of 1200 pixels per second.
        p.y -= 20;
        world.Step(kDt, {false, true, false, p});
    }
    world.Step(kDt, {false, false, true, p});
    const float released = ContentY();
    world.Advance(0.3f);
    EXPECT_GT(ContentY(), released + 10) << "it glides on after the release";
    world.Advance(10);
    // The speed must become exactly zero, not merely fade towards it. The content may come to rest
    // before the edge, so only the upper limit of 900 is checked.
    EXPECT_FLOAT_EQ(scroll->Velocity(), 0);
    EXPECT_LE(ContentY(), 900.01f);
}

}  // namespace
}  // namespace carspa
