// The painting step: the coat layer hidden at set-up, revealed by the gun's strokes at its
// nozzle, finished once no more than a fifth is hidden.
#include "core/Log.hpp"
#include "tools/paint/PaintFixture.hpp"
#include "tools/paint/SetupAnyScratch.hpp"

namespace carspa::painttest {
namespace {

class SetupAnyScratchTest : public PaintFixture {
  protected:
    SetupAnyScratchTest() {
        coat = &MakeCoat(red.sprite);  // 2 x 1 units at the origin, as authored: shown
        gun = &MakeGun({0, -3, -1}, {coat});
        GameObject& g = world.CreateStaged("Paint");
        setup = &g.AddComponent<SetupAnyScratch>();
        setup->_PaintManager = setup->_RevealSurface = setup->_RevealProgress = coat;
        setup->_PDTool = gun;
        label = &g.AddComponent<SpriteRenderer>();
        setup->_TargetSprite = label;
        setup->allSprites = {&red.sprite, &blue.sprite};
        setup->OnComplete.AddListener(*setup, [this] { ++completions; });
        Place(coat->gameObject());
        Place(gun->gameObject());
        Place(g);
    }
    PixelArt red{200, 100, 0xFFFF0000u};
    PixelArt blue{200, 100, 0xFF0000FFu};
    ScratchRevealSurface* coat = nullptr;
    PaintDrag* gun = nullptr;
    SetupAnyScratch* setup = nullptr;
    SpriteRenderer* label = nullptr;
    int completions = 0;
};

TEST_F(SetupAnyScratchTest, SetupHidesTheCoatHalfASecondInAndSetsTheBrushToReveal) {
    RunUntil(0.49);
    EXPECT_FLOAT_EQ(coat->HiddenFraction(), 0) << "as authored until the set-up";
    EXPECT_FALSE(setup->SetupDone());
    RunUntil(0.51);
    EXPECT_TRUE(setup->SetupDone());
    EXPECT_FLOAT_EQ(coat->HiddenFraction(), 1);
    EXPECT_EQ(coat->brushMode, RevealMask::BrushMode::Restore);
    EXPECT_FALSE(setup->isPaintCompleted);
    EXPECT_EQ(completions, 0);
}

// Reports at or below a fifth before the set-up (the layer as authored is all shown) finish
// nothing; after it, 0.21 does not finish and 0.2 does, once, whatever follows.
TEST_F(SetupAnyScratchTest, ThresholdAndOrderOfReports) {
    LogCapture log;
    setup->UpdatePaintProgress(0.0f);
    EXPECT_FALSE(setup->isPaintCompleted) << "a report before the set-up is only logged";
    RunUntil(0.6);
    setup->UpdatePaintProgress(0.21f);
    EXPECT_FALSE(setup->isPaintCompleted);
    setup->UpdatePaintProgress(0.2f);
    EXPECT_TRUE(setup->isPaintCompleted);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(coat->HiddenFraction(), 0) << "the rest shows at once";
    EXPECT_FALSE(gun->is_dragable);
    EXPECT_FALSE(gun->is_allowed_to_return);
    setup->UpdatePaintProgress(0.1f);
    setup->UpdatePaintProgress(0.9f);
    EXPECT_EQ(completions, 1) << "later reports only log";
    EXPECT_NE(log.Text().find("PaintProgress = 0.21"), std::string::npos);
    EXPECT_NE(log.Text().find("PaintProgress = 0.1"), std::string::npos);
    EXPECT_NE(log.Text().find("PaintDONE"), std::string::npos);
    Idle(0.6f);
    EXPECT_NEAR(gun->transform().LocalPosition().x, 10, 1e-4) << "the gun hops away";
    EXPECT_NEAR(gun->transform().LocalPosition().y, -4, 1e-4);
}

// Spraying through the pointer: the brush paints where the nozzle is, each press is its own
// stroke, painting over shown paint brings nothing, and 80 % shown finishes the step.
TEST_F(SetupAnyScratchTest, SprayingRevealsUnderTheNozzleUntilFourFifthsAreShown) {
    coat->brushSize = 0.4f;  // 40 mask pixels wide
    RunUntil(0.6);
    Down({0, -3, -1});
    EXPECT_FLOAT_EQ(coat->HiddenFraction(), 1) << "the nozzle is off the coat";
    // The finger grabs the gun at its centre: the nozzle (its origin) follows the finger.
    DragLine({0, -3, -1}, {-0.8f, 0.25f, -1}, 0.2f);
    const size_t hiddenAfterFirst = coat->Mask().HiddenCount();
    EXPECT_LT(hiddenAfterFirst, coat->Mask().CountedPixels());
    Vec2 tip;
    ASSERT_TRUE(coat->ToolTipPixel(tip));
    EXPECT_NEAR(tip.x, 20, 0.5);
    EXPECT_NEAR(tip.y, 25, 0.5);
    EXPECT_FALSE(coat->Mask().IsHidden(20, 25));
    HoldAt({-0.8f, 0.25f, -1});
    EXPECT_EQ(coat->Mask().HiddenCount(), hiddenAfterFirst) << "spraying shown paint again";
    Up({-0.8f, 0.25f, -1});
    Idle(1);
    // Two more passes across the coat, each its own press.
    for (float y : {0.25f, -0.25f}) {
        Vec3 from = gun->transform().Position();
        Down(from);
        DragLine(from, {-0.9f, y, -1}, 0.2f);
        DragLine({-0.9f, y, -1}, {0.9f, y, -1}, 0.6f);
        Up({0.9f, y, -1});
        Idle(1);
    }
    EXPECT_EQ(completions, 1) << "rows of 0.4 over a 1-unit high coat show more than 80 %";
    EXPECT_EQ(coat->Mask().HiddenCount(), 0u);
}

TEST_F(SetupAnyScratchTest, SetSpriteChangesTheCoatAndTheLabel) {
    RunUntil(0.6);
    setup->SetSprite(1);
    EXPECT_EQ(label->sprite, &blue.sprite);
    EXPECT_EQ(coat->surfaceSprite, &blue.sprite);
    EXPECT_FLOAT_EQ(coat->HiddenFraction(), 1) << "the mask stays";
    coat->ClearInstantly();  // completes the step
    EXPECT_EQ(coat->Mask().Pixels()[0], 0xFF0000FFu) << "the shown coat is the chosen one";
    LogCapture log;
    setup->SetSprite(2);
    EXPECT_EQ(label->sprite, &blue.sprite);
    EXPECT_NE(log.Text().find("no coat 2"), std::string::npos);
}

}  // namespace
}  // namespace carspa::painttest
