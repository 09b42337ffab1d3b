// Polishing's tool in and out, the automatic side brush's timeline, and the small sprite
// animators the brush and the cutter use, all on the virtual clock.
#include "core/TweenManager.hpp"
#include "render/ParticleSystem.hpp"
#include "render/Sprite.hpp"
#include "render/SpriteRenderer.hpp"
#include "support/GameplayFixture.hpp"
#include "tools/animators/ScissorAnimator.hpp"
#include "tools/animators/SpriteChanger.hpp"
#include "tools/wash/LusterController.hpp"
#include "tools/wash/SideBrushController.hpp"

namespace carspa::test {
namespace {

// Checks the timing of the polisher's entry and exit, the side brush's automatic run and two
// sprite animators. Each test builds its objects staged, fills in their references and then calls
// Place, after which the component under test runs by itself as the clock is stepped. Frames and
// Shown work as a pair: one makes sprites with known ids, the other reads back the id on screen,
// so an animation can be checked as a list of numbers. Where the order of changes matters, an
// afterFrame hook records it.
class PolishBrushTest : public GameplayFixture {
  protected:
    PolishBrushTest() : GameplayFixture({.level = true}) {}
    ParticleSystem& MakeParticles(const char* name) {
        auto& p = world.CreateObject(name).AddComponent<ParticleSystem>();
        p.playOnAwake = false;
        p.Stop();
        return p;
    }
    /// Sprite ids name the frames: 10, 11 for set 0 and so on.
    std::vector<const Sprite*> Frames(int set, int count) {
        std::vector<const Sprite*> out;
        for (int i = 0; i < count; ++i) {
            // The fixture owns the sprites and hands out plain pointers, which stay valid when the
            // vector grows because each sprite has its own allocation.
            sprites.push_back(std::make_unique<Sprite>());
            // Set 2 gives 30, 31 and so on; a set of more than ten frames would run into the ids
            // of the next.
            sprites.back()->id = static_cast<uint32_t>(10 * (set + 1) + i);
            out.push_back(sprites.back().get());
        }
        return out;
    }
    // Returns -1 when no sprite is set, which no id made by Frames equals.
    static int Shown(const SpriteRenderer& sr) {
        return sr.sprite ? static_cast<int>(sr.sprite->id) : -1;
    }
    std::vector<std::unique_ptr<Sprite>> sprites;
};

TEST_F(PolishBrushTest, ThePolisherHopsInWithTheGroupBarAndOutWhenDone) {
    GameObject& step = world.CreateStaged("PolishStep");
    LusterController& luster = step.AddComponent<LusterController>();
    luster.TOOL = &MakeTool("Polisher", {10, -2.88f, 0});
    // Parented to the step, so the tool's local positions can be compared directly with those of
    // the Work target.
    luster.TOOL->gameObject().SetParent(&step);
    luster.TOOL->gameObject().SetActive(false);
    luster.TargetToolPOS = &step.CreateChild("Work");
    luster.TargetToolPOS->transform().SetLocalPosition({1, -1, 0});
    luster.MultiProgressObj = &world.CreateObject("ShineBar");
    luster.MultiProgressObj->SetActive(false);
    luster.particleOnDone = &MakeParticles("Sparkles");
    // The bar and the tool were both switched off above, so finding them active right after this
    // call shows that the step turned them on.
    Place(step);
    GameObject& tool = luster.TOOL->gameObject();
    EXPECT_TRUE(luster.MultiProgressObj->activeSelf());
    EXPECT_TRUE(tool.activeSelf());
    Idle(0.25f);
    // The hop goes from y = -2.88 to y = -1, so a straight path would never rise above -1; only an
    // arc can pass this check halfway.
    EXPECT_GT(tool.transform().LocalPosition().y, -1.0f) << "it jumps in along an arc";
    Idle(0.3f);
    // Landed by 0.55 s, exactly on the target rather than near it.
    EXPECT_EQ(tool.transform().LocalPosition(), (Vec3{1, -1, 0}));

    luster.Done();
    EXPECT_FALSE(luster.MultiProgressObj->activeSelf());
    EXPECT_FALSE(luster.TOOL->is_dragable);
    EXPECT_FALSE(luster.TOOL->is_allowed_to_return);
    EXPECT_TRUE(luster.particleOnDone->isEmitting()) << "the sparkle starts at once";
    // Still visible at 0.45 s, while the hop out is running; by 0.55 s it is back at its starting
    // place and hidden.
    Idle(0.45f);
    EXPECT_TRUE(tool.activeSelf());
    Idle(0.1f);
    EXPECT_EQ(tool.transform().LocalPosition(), (Vec3{10, -2.88f, 0}));
    EXPECT_FALSE(tool.activeSelf()) << "hidden once it has landed off screen";
}

TEST_F(PolishBrushTest, TheSideBrushRunsItsEightSecondsAloneAndEndsTheStep) {
    // One second long, so without looping it would have ended well before the check at 4.5 s,
    // which comes about 2.5 s after it starts.
    AudioClip motor = MakeClip("side_brush", 1.0f);
    GameObject& step = world.CreateStaged("SideBrushStep");
    SideBrushController& brush = step.AddComponent<SideBrushController>();
    brush.currentLevel = level;
    brush.Brush = &step.CreateChild("Brush");
    brush.Brush->transform().SetLocalPosition({8, 0, 0});
    // Hidden at first, so the check after Place proves that the controller shows it.
    brush.Brush->SetActive(false);
    SpriteRenderer& look = brush.Brush->AddComponent<SpriteRenderer>();
    brush.SC = &brush.Brush->AddComponent<SpriteChanger>();
    brush.SC->SR = &look;
    // Only the second set is filled, as that is the one SpriteChanger plays by default.
    brush.SC->allSprites2 = Frames(1, 3);
    brush.FROM = {2, 0, 0};
    brush.TO = {-2, 0, 0};
    brush.sideBrushClip = &motor;
    brush.particleOnStart = &MakeParticles("Spray");
    brush.particleOnStart->gameObject().SetActive(false);
    brush.particleOnDone = &MakeParticles("Done");
    GameObject& dirtObject = world.CreateObject("SideDirt");
    SpriteRenderer& dirt = dirtObject.AddComponent<SpriteRenderer>();
    brush.FadeSprites = {&dirt};
    EXPECT_FLOAT_EQ(brush.duration, 3);
    // The checks use absolute times from here, so small overshoots in one step do not add up in
    // the next. The run is 2 s in, 1 s of pause, 3 s of sweep and 2 s out.
    const double t0 = Now();
    Place(step);
    EXPECT_TRUE(brush.Brush->activeSelf());
    EXPECT_FALSE(brush.SC->enabled());
    Transform& node = brush.Brush->transform();

    // Each stage is sampled just before and just after its boundary, here 1.9 and 2.05 around the
    // arrival at 2 s.
    RunUntil(t0 + 1.9);
    EXPECT_EQ(look.sprite, nullptr) << "no spin on the way in";
    EXPECT_EQ(ClipOn(1), nullptr);
    RunUntil(t0 + 2.05);
    EXPECT_EQ(node.LocalPosition(), brush.FROM);
    EXPECT_TRUE(brush.SC->enabled());
    EXPECT_TRUE(brush.particleOnStart->gameObject().activeSelf());
    EXPECT_EQ(ClipOn(1), &motor) << "the motor starts as the brush reaches the car";
    EXPECT_TRUE(am->SFX_Sources[1]->loop);
    RunUntil(t0 + 2.95);
    EXPECT_EQ(node.LocalPosition(), brush.FROM) << "a second's pause before the sweep";
    EXPECT_FLOAT_EQ(dirt.color.a, 1);
    EXPECT_NE(look.sprite, nullptr) << "spinning";
    RunUntil(t0 + 4.5);
    // Halfway through the sweep, which lasts from 3 to 6 s, both the position and the fade must
    // lie strictly between their ends, which holds whatever the easing.
    EXPECT_LT(node.LocalPosition().x, 2);
    EXPECT_GT(node.LocalPosition().x, -2);
    EXPECT_LT(dirt.color.a, 1);
    EXPECT_GT(dirt.color.a, 0);
    EXPECT_EQ(ClipOn(1), &motor) << "the loop outlasts its three-second wait";
    RunUntil(t0 + 6.1);
    EXPECT_EQ(node.LocalPosition(), brush.TO);
    EXPECT_FLOAT_EQ(dirt.color.a, 0);
    EXPECT_EQ(ClipOn(1), nullptr) << "the motor stops at the end of the sweep";
    EXPECT_FALSE(brush.particleOnStart->gameObject().activeSelf());
    RunUntil(t0 + 7.95);
    // The brush has swept and the dirt is gone, but the step is not counted until the brush has
    // left.
    EXPECT_EQ(level->toolsDone, 0);
    EXPECT_LT(node.LocalPosition().x, 12);
    RunUntil(t0 + 8.05);
    EXPECT_FLOAT_EQ(node.LocalPosition().x, 12);
    EXPECT_EQ(level->toolsDone, 1);
    EXPECT_TRUE(brush.particleOnDone->isEmitting());
    EXPECT_FALSE(brush.SC->enabled());
}

TEST_F(PolishBrushTest, SpriteChangerCyclesTheChosenSetAndFinishesAPassBeforeSwitching) {
    GameObject& g = world.CreateStaged("Light");
    SpriteRenderer& sr = g.AddComponent<SpriteRenderer>();
    SpriteChanger& sc = g.AddComponent<SpriteChanger>();
    sc.SR = &sr;
    sc.allSprites1 = Frames(0, 2);
    sc.allSprites2 = Frames(1, 3);
    Place(g);
    EXPECT_EQ(sr.sprite, nullptr) << "the cycle waits a frame";
    std::vector<int> shown;
    afterFrame = [&] {
        // Records a sprite only when it differs from the last one, so the list holds changes, not
        // frames. The expected list has no leading -1, so the first sprite must be up by the first
        // sample.
        if (shown.empty() || shown.back() != Shown(sr)) shown.push_back(Shown(sr));
    };
    Idle(0.05f);
    // Called while the second set is playing; an immediate switch would put 10 in the list before
    // 22.
    sc.SetCategory(0);  // mid-pass: the second set finishes first
    Idle(0.6f);
    // The second set (category 1 by default) to its end, then the first set.
    EXPECT_EQ(shown, (std::vector<int>{20, 21, 22, 10, 11, 10, 11}));
}

TEST_F(PolishBrushTest, SpriteChangerWithNothingToShowNeitherShowsNorBlocks) {
    // Case 0 turns looping off and leaves the default second set empty; case 1 picks a set number
    // that does not exist. Both have a filled first set, which must not be shown in its place.
    for (int c : {0, 1}) {
        SCOPED_TRACE(c);
        GameObject& g = world.CreateStaged("Light");
        SpriteRenderer& sr = g.AddComponent<SpriteRenderer>();
        SpriteChanger& sc = g.AddComponent<SpriteChanger>();
        sc.SR = &sr;
        sc.allSprites1 = Frames(0, 2);
        if (c == 0)
            sc.isLooped = false;
        else
            sc.category = 7;
        Place(g);
        // Getting through this wait also shows that a cycle with nothing to show still gives up
        // its turn each frame.
        Idle(0.5f);
        EXPECT_EQ(sr.sprite, nullptr);
        if (c == 1) {
            // The cycle has to be still running for this to work, as nothing restarts the
            // component.
            sc.SetCategory(0);  // and it comes back
            Idle(0.15f);
            EXPECT_NE(sr.sprite, nullptr);
        }
    }
}

TEST_F(PolishBrushTest, ScissorsSnapWhileHeldAndSettleOnTheOpenFrame) {
    BasicDrag& cutter = MakeTool("Cutter", {0, 0, 0});
    GameObject& blades = world.CreateStaged("Blades");
    SpriteRenderer& sr = blades.AddComponent<SpriteRenderer>();
    ScissorAnimator& snap = blades.AddComponent<ScissorAnimator>();
    snap.BD = &cutter;
    snap.SR = &sr;
    snap.sprites1 = Frames(0, 2);
    // SetCategory counts from 0, so this third set is the one chosen by 2 further down.
    snap.sprites3 = Frames(2, 2);
    Place(blades);
    EXPECT_EQ(Shown(sr), 10);
    Idle(0.3f);
    EXPECT_EQ(Shown(sr), 10) << "a resting tool stays open";

    std::vector<std::pair<double, int>> changes;
    afterFrame = [&] {
        // Keeps the time of each change, so that both the order and the spacing can be checked.
        if (changes.empty() || changes.back().second != Shown(sr))
            changes.emplace_back(Now(), Shown(sr));
    };
    Down({0, 0, 0});
    Idle(0);
    for (int i = 0; i < 30; ++i) HoldAt({0, 0, 0});
    // Four entries give at least two full intervals to measure below.
    ASSERT_GE(changes.size(), 4u);
    for (size_t i = 1; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].second, i % 2 ? 11 : 10);
        // The first entry is only the first sample, not a change, so the gap that follows it has
        // no fixed length.
        if (i > 1) {
            EXPECT_NEAR(changes[i].first - changes[i - 1].first, 0.1, kFrame + 1e-6);
        }
    }
    // Released on the closed frame: that wait runs out, then it opens and stays open.
    while (Shown(sr) != 11) HoldAt({0, 0, 0});
    Up({0, 0, 0});
    // Letting go does not cut the wait short: the closed frame is still up now and gives way
    // within 0.12 s, just over the 0.1 s step.
    EXPECT_EQ(Shown(sr), 11);
    Idle(0.12f);
    EXPECT_EQ(Shown(sr), 10);
    Idle(0.5f);
    EXPECT_EQ(Shown(sr), 10);

    // The tool is at rest, so the new set shows its open frame, 30, and does not go on to 31.
    snap.SetCategory(2);
    Idle(0.12f);
    EXPECT_EQ(Shown(sr), 30) << "the new set shows at the next change";
    snap.SetCategory(5);
    Idle(0.3f);
    EXPECT_EQ(Shown(sr), 30) << "an unknown set changes nothing";
}

}  // namespace
}  // namespace carspa::test
