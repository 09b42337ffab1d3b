// The free-draw canvas: counting with isColor on and off, the strict 58 % threshold, finger
// and tool painting through the pointer, the leave operations and the content checks.
#include "core/ContactSystem.hpp"
#include "core/Log.hpp"
#include "tools/paint/PaintCanvas.hpp"
#include "tools/paint/PaintCanvasSettings.hpp"
#include "tools/paint/PaintFixture.hpp"
#include "tools/paint/PaintToolDrag.hpp"

namespace carspa::painttest {
namespace {

constexpr uint32_t kWet = 0xFF2050A0u, kDry = 0xFFE0E0E0u, kClear = 0x00000000u;
constexpr int kW = 100, kH = 50;  // 1 x 0.5 units, centred at the origin
constexpr int kDrawLayer = 8;

class PaintCanvasTest : public PaintFixture {
  protected:
    PaintCanvasTest() {
        PaintCanvas::Pen_Width = 2;
        PaintCanvas::isColor = true;
    }
    ~PaintCanvasTest() override {
        PaintCanvas::Pen_Width = 14;
        PaintCanvas::isColor = true;
        PaintCanvas::Pen_Colour = Color{1, 0, 0, 1};
    }

    /// The canvas (staged): sprite `own`, starting look `start`, references `refs`.
    PaintCanvas& MakeCanvas(const Sprite& own, const Sprite& start,
                            std::vector<const Sprite*> refs) {
        GameObject& g = world.CreateStaged("Canvas");
        g.SetLayer(kDrawLayer);
        g.AddComponent<SpriteRenderer>().sprite = &own;
        auto& box = g.AddComponent<BoxCollider2D>();
        box.size = {1, 0.5f};
        box.isTrigger = true;
        PaintCanvas& c = g.AddComponent<PaintCanvas>();
        c.defaultImage = &start;
        c.referenceImage = std::move(refs);
        c.Drawing_Layers = 1 << kDrawLayer;
        c.OnComplete.AddListener(c, [this] { ++completions; });
        return c;
    }

    PixelArt wet{kW, kH, kWet};
    PixelArt dry{kW, kH, kDry};
    int completions = 0;
};

TEST_F(PaintCanvasTest, CountingWithIsColorOnAndOff) {
    PixelArt ref{kW, kH, kWet};
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW / 4; ++x) ref.At(x, y) = kDry;  // a quarter differs
    for (int y = 0; y < 10; ++y) ref.At(50, y) = kClear;       // 10 differ but are transparent
    PaintCanvas& c = MakeCanvas(wet.sprite, wet.sprite, {&ref.sprite});
    Place(c.gameObject());
    ASSERT_TRUE(c.Ready());
    EXPECT_EQ(c.totalNumOfPixels, kW * kH) << "isColor: every pixel";
    EXPECT_LE(c.ReachablePercentage(), 58) << "a quarter of the pixels can never reach 58 %";
    PaintCanvas::isColor = false;
    c.GetNumberOfPixelToChange();
    EXPECT_EQ(c.totalNumOfPixels, kW * kH / 4) << "only opaque pixels to change";
    // Painting the transparent ones too counts them, so the percentage can pass 100.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) c.MarkPixelToChange(x, y, Color{});
    EXPECT_EQ(c.count, kW * kH / 4 + 10);
    c.CheckProgress();
    EXPECT_GT(c.percentage, 100);
}

TEST_F(PaintCanvasTest, CompletesStrictlyAbove58PerCent) {
    PaintCanvas& c = MakeCanvas(wet.sprite, wet.sprite, {&dry.sprite});
    Place(c.gameObject());
    c.totalNumOfPixels = 100;
    c.count = 58;
    c.CheckProgress();
    EXPECT_FLOAT_EQ(c.percentage, 58);
    EXPECT_EQ(completions, 0);
    c.count = 59;
    c.CheckProgress();
    EXPECT_EQ(completions, 1);
    c.CheckProgress();
    EXPECT_EQ(completions, 1) << "raised once";
}

TEST_F(PaintCanvasTest, NothingToChangeCountsAsComplete) {
    PaintCanvas::isColor = false;
    PaintCanvas& c = MakeCanvas(wet.sprite, wet.sprite, {&wet.sprite});
    Place(c.gameObject());
    EXPECT_EQ(c.totalNumOfPixels, 0);
    c.CheckProgress();
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(c.percentage, 100);
}

TEST_F(PaintCanvasTest, ImagesOfAnotherSizeAreRefusedNamingBoth) {
    PixelArt small{kW / 2, kH, kDry};
    LogCapture log;
    PaintCanvas& c = MakeCanvas(wet.sprite, wet.sprite, {&dry.sprite, &small.sprite});
    Place(c.gameObject());
    EXPECT_FALSE(c.Ready());
    EXPECT_TRUE(
        log.Contains("referenceImage[1] a pixel sprite is 50x50 pixels but the canvas "
                     "sprite a pixel sprite is 100x50"))
        << log.Text();
    std::vector<std::string> problems;
    c.CheckContent(problems);
    ASSERT_EQ(problems.size(), 1u);
    // And a reference too close to the start image: 10 % of the pixels differ.
    PixelArt near{kW, kH, kWet};
    for (int x = 0; x < kW; ++x)
        for (int y = 0; y < 5; ++y) near.At(x, y) = kDry;
    c.referenceImage = {&near.sprite};
    problems.clear();
    c.CheckContent(problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("can never be finished"), std::string::npos) << problems[0];
    c.referenceImage = {&dry.sprite};
    problems.clear();
    c.CheckContent(problems);
    EXPECT_TRUE(problems.empty());
}

// Pixel (0, 0) stands for "no previous point": a stroke reaching the bottom-left corner
// starts afresh there instead of joining the segment.
TEST_F(PaintCanvasTest, BottomLeftCornerStartsANewSegment) {
    PaintCanvas::Pen_Width = 0;
    PaintCanvas& c = MakeCanvas(wet.sprite, wet.sprite, {&dry.sprite});
    Place(c.gameObject());
    c.PenBrush({-0.5f, -0.25f, 0});  // pixel (0, 0)
    EXPECT_EQ(c.count, 1);
    EXPECT_EQ(c.previous_drag_position, (Vec2{0, 0}));
    c.PenBrush({-0.4f, -0.25f, 0});  // pixel (10, 0): no segment from (0, 0)
    EXPECT_EQ(c.count, 2);
    c.PenBrush({-0.3f, -0.25f, 0});  // pixel (20, 0): a segment from (10, 0)
    EXPECT_EQ(c.count, 12);
    EXPECT_EQ(c.PixelAt(15, 0), kDry);
    EXPECT_EQ(c.PixelAt(5, 0), kWet);
}

// Finger mode: a drag that starts off the canvas never paints, even once it is on it, until
// the finger lifts; the next drag on it paints and completes the canvas.
TEST_F(PaintCanvasTest, FingerDragStartedOffTheCanvasNeverPaints) {
    PaintCanvas::Pen_Width = 6;
    PaintCanvas& c = MakeCanvas(wet.sprite, wet.sprite, {&dry.sprite});
    c.isWithoutTool = true;
    Place(c.gameObject());
    Down({0, 2, 0});
    DragLine({0, 2, 0}, {0, 0, 0}, 0.2f);
    DragLine({-0.5f, 0, 0}, {0.5f, 0, 0}, 0.3f);
    EXPECT_EQ(c.count, 0);
    Up({0.5f, 0, 0});
    for (float y : {-0.18f, -0.06f, 0.06f, 0.18f}) {
        Down({-0.45f, y, 0});
        DragLine({-0.45f, y, 0}, {0.45f, y, 0}, 0.3f);
        Up({0.45f, y, 0});
    }
    EXPECT_EQ(completions, 1);
}

// A dryer tool: it hands the canvas its tip, dries where the tip is while it touches the
// canvas, and leaves (home, then off to the right) when the canvas completes.
TEST_F(PaintCanvasTest, DryerPaintsAtItsTipAndLeavesWhenTheCanvasIsDone) {
    PaintCanvas::Pen_Width = 8;
    PaintCanvas& c = MakeCanvas(wet.sprite, wet.sprite, {&dry.sprite});
    c.IsHairDryer = true;
    GameObject& dryer = world.CreateStaged("HairDryerTool");
    dryer.transform().SetLocalPosition({0, -3, -1});
    dryer.AddComponent<BoxCollider2D>().size = {1, 1};
    dryer.CreateChild("Tip").transform().SetLocalPosition({0, 0.3f, 0});
    PaintToolDrag& tool = dryer.AddComponent<PaintToolDrag>();
    tool._drawable = &c;
    tool.DragSpeed = 1;
    tool.isRotate = true;
    c.HairDryerTool = &dryer;
    Place(c.gameObject());
    Place(dryer);
    ASSERT_EQ(c.toolTip, &dryer.Child(0));

    Down({0, -3, -1});
    // Tilted by 25.75 degrees, the tip sits 0.13 left of the dryer: pixel (7, 12).
    DragLine({0, -3, -1}, {-0.3f, -0.4f, -1}, 0.2f, 0.05f);
    EXPECT_GT(c.count, 0);
    EXPECT_EQ(c.PixelAt(4, 10), kDry) << "dried under the tip (8 pixels around (7, 12))";
    EXPECT_EQ(c.PixelAt(50, 40), kWet);
    for (float y : {-0.4f, -0.25f, -0.1f}) {
        DragLine(tool.transform().Position(), {-0.3f, y, -1}, 0.1f);
        DragLine({-0.3f, y, -1}, {0.6f, y, -1}, 0.4f);
    }
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(c.IsHairDryer) << "the flag is spent";
    EXPECT_EQ(c.PixelAt(99, 49), kDry) << "the canvas snapped to the reference";
    EXPECT_FALSE(tool.is_dragable);
    Up(tool.transform().Position());
    Idle(0.8f);
    EXPECT_NEAR(tool.transform().LocalPosition().y, -3, 1e-3) << "home first";
    Idle(1.3f);
    EXPECT_NEAR(tool.transform().LocalPosition().x, PaintToolDrag::kLeaveX, 1e-3);
}

TEST_F(PaintCanvasTest, SettingsSwitchSharedPenAndCounting) {
    PaintCanvas& c = MakeCanvas(wet.sprite, wet.sprite, {&dry.sprite, &wet.sprite});
    GameObject& panel = world.CreateObject("Panel");
    PaintCanvasSettings& s = panel.AddComponent<PaintCanvasSettings>();
    s.drawables = {&c};
    Place(c.gameObject());
    s.SetTransparency(0.5f);
    s.SetMarkerGreen();
    EXPECT_EQ(PaintCanvas::Pen_Colour, (Color{0, 1, 0, 0.5f}));
    s.SetMarkerWidth(7.9f);
    EXPECT_EQ(PaintCanvas::Pen_Width, 7);
    s.SetPattern(1);
    EXPECT_FALSE(PaintCanvas::isColor);
    EXPECT_EQ(c.referenceImageTexture, &wet.sprite);
    s.SetEraser();
    EXPECT_TRUE(PaintCanvas::isColor);
    EXPECT_EQ(PaintCanvas::Pen_Colour, Color::White());
    EXPECT_EQ(c.totalNumOfPixels, kW * kH) << "counted again";
}

}  // namespace
}  // namespace carspa::painttest
