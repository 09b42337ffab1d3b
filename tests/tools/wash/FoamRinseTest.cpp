// Foam and rinse on the virtual clock, with the sponge and the water gun moved by the finger
// over a 5 x 5 grid of bubbles, so every count comes from a real contact.
#include <functional>

#include "core/TweenManager.hpp"
#include "render/ParticleSystem.hpp"
#include "render/SpriteRenderer.hpp"
#include "support/GameplayFixture.hpp"
#include "tools/animators/ShakeObjOnCollide.hpp"
#include "tools/wash/BubbleController.hpp"
#include "tools/wash/SpongeDetection.hpp"
#include "tools/wash/WaterPumpDetector.hpp"

namespace carspa::test {
namespace {

// Moves a sponge and a water gun over bubbles and checks what the contacts count, show, lock and
// complete. The Make helpers build the bubbles and a tool, PressTool picks the tool up, and Visit
// carries it from the spot kept in finger to the next bubble. A contact changes the bubble's flags
// and the detector's bubblesDone, and the detector's OnComplete adds a time to completions.
// MakeGrid has to run before At, and the tool has to be made before PressTool. The last two tests
// look closer, at a single bubble's rise, wash and wobble.
class FoamRinseTest : public GameplayFixture {
  protected:
    FoamRinseTest() : GameplayFixture({.level = true}) {}
    /// A bubble: the tagged object carries the collider, its child the foam sprite.
    BubbleController* MakeBubble(Vec3 at, bool withController = true, const char* tag = "Bubble") {
        GameObject& g = MakeTarget("Bubble", tag, at);
        GameObject& foam = g.CreateChild("Foam");
        foam.AddComponent<SpriteRenderer>();
        // The foam starts at a fifth of its full size and grows to 1 when the bubble rises.
        foam.transform().SetLocalScale({0.2f, 0.2f, 0.2f});
        // Stays null when no controller is asked for, so such a caller must not use the result.
        BubbleController* b = nullptr;
        if (withController) {
            b = &g.AddComponent<BubbleController>();
            b->Bubble = &foam;
        }
        // Placed last, once the controller has its Bubble reference, so the object enters the
        // world complete.
        Place(g);
        return b;
    }
    /// 25 bubbles 0.8 apart, in the order a snake through the rows from the top left meets
    /// them, so going from one to the next never passes over another.
    void MakeGrid() {
        for (int row = 0; row < 5; ++row)
            for (int i = 0; i < 5; ++i) {
                // Odd rows run right to left: in row 1, i = 0 gives column 4, so index 5 sits at
                // (1.6, 0.8), straight below index 4 at (1.6, 1.6).
                int col = row % 2 ? 4 - i : i;
                bubbles.push_back(MakeBubble({-1.6f + 0.8f * static_cast<float>(col),
                                              1.6f - 0.8f * static_cast<float>(row), 0}));
            }
    }
    // Indices follow the snake, with 0 at the top left, and must be below bubbles.size().
    Vec3 At(size_t i) const { return bubbles[i]->transform().Position(); }

    ParticleSystem& MakeParticles(GameObject& parent) {
        auto& p = parent.CreateChild("Particles").AddComponent<ParticleSystem>();
        p.playOnAwake = false;
        p.Stop();  // it woke playing, before the flag was cleared
        return p;
    }
    SpongeDetection& MakeSponge(Vec3 at) {
        sponge = &MakeTool("Sponge", at);
        GameObject& sensor = SensorOf(*sponge);
        auto& d = sensor.AddComponent<SpongeDetection>();
        d.BD = sponge;
        d.particle = &MakeParticles(sponge->gameObject());
        d.Indicator = &world.CreateObject("SpongeHint");
        // Times are kept rather than a flag, so a test can check both when the tool finished and
        // that it finished once. Sponge and gun share the list, which stays clear as long as a
        // test makes only one of them.
        d.OnComplete.AddListener(d, [this] { completions.push_back(Now()); });
        // Shares the sensor with the detection, so the same contact that foams a bubble also
        // wobbles it.
        sensor.AddComponent<ShakeObjOnCollide>();
        return d;
    }
    WaterPumpDetector& MakeGun(Vec3 at) {
        gun = &MakeTool("WaterGun", at);
        auto& d = SensorOf(*gun).AddComponent<WaterPumpDetector>();
        d.BD = gun;
        d.Water = &gun->gameObject().CreateChild("Jet");
        // Off at first, so a test that later finds the jet active knows that a contact turned it
        // on.
        d.Water->SetActive(false);
        d.particleOnDone = &MakeParticles(gun->gameObject());
        d.OnComplete.AddListener(d, [this] { completions.push_back(Now()); });
        return d;
    }

    /// Takes the held tool from wherever the finger is to `to`: a short move, then a rest
    /// while the tool settles there.
    void Visit(Vec3 to) {
        DragLine(finger, to, 0.15f, 0.25f);
        // Updated even when a locked tool no longer follows, because the next stroke must start
        // where the finger is, not where the tool is.
        finger = to;
    }
    void PressTool(BasicDrag& tool) {
        finger = tool.transform().Position();
        Down(finger);
    }

    std::vector<BubbleController*> bubbles;
    std::vector<double> completions;
    BasicDrag* sponge = nullptr;
    BasicDrag* gun = nullptr;
    Vec3 finger{};
};

TEST_F(FoamRinseTest, FoamNeedsAllButTwoBubblesAndTheSeventhHidesTheHint) {
    MakeGrid();
    // Starting left of the top row at the same height, the first stroke runs straight into index
    // 0.
    SpongeDetection& foam = MakeSponge({-3, 1.6f, 0});
    PressTool(*sponge);
    for (size_t i = 0; i < bubbles.size(); ++i) {
        SCOPED_TRACE("bubble " + std::to_string(i + 1));
        Visit(At(i));
        // The count stops at 23: i = 21 expects 22 and no completion, i = 22 expects 23 and one,
        // and i = 24 still expects 23 and one.
        const int raised = static_cast<int>(std::min<size_t>(i + 1, 23));
        EXPECT_EQ(foam.bubblesDone, raised);
        EXPECT_EQ(foam.Indicator->activeSelf(), raised < 7) << "the hint goes at the 7th bubble";
        EXPECT_EQ(completions.size(), i + 1 >= 23 ? 1u : 0u);
    }
    EXPECT_TRUE(foam.bubblesCompleted);
    // With this flag off the finger goes on to the last two bubbles alone; the other flag matters
    // on release, checked at the end.
    EXPECT_FALSE(sponge->is_dragable);
    EXPECT_FALSE(sponge->is_allowed_to_return);
    EXPECT_TRUE(bubbles[23]->canPopUpBubble) << "bubbles beyond the 23rd are never raised";
    EXPECT_TRUE(bubbles[24]->canPopUpBubble);
    EXPECT_FLOAT_EQ(foam.temp2, 23);
    EXPECT_FLOAT_EQ(foam.temp3, 1);
    // Gives the bar time to fill before it is read.
    Idle(0.6f);
    EXPECT_FLOAT_EQ(gm->ProgressFiller->fillAmount, 1);
    // Released, the locked sponge stays where it finished.
    Vec3 there = sponge->transform().Position();
    Up(finger);
    Idle(0.5f);
    EXPECT_EQ(sponge->transform().Position(), there);
}

// What one sponge contact with a bubble-like object does, the sponge moving unless stated.
struct SpongeContactCase {
    const char* name;
    bool moving;
    bool controller;
    const char* tag;
    bool alreadyRaised;
    // Of the moving contacts, those with a tagged object report, but only one whose controller can
    // still raise its bubble counts.
    bool counts;
    bool reports;  // the bar is shown and the foam spray starts
};

class SpongeContactTest : public FoamRinseTest,
                          public ::testing::WithParamInterface<SpongeContactCase> {};

TEST_P(SpongeContactTest, CountsReportsAndSprays) {
    const SpongeContactCase& c = GetParam();
    BubbleController* bubble = MakeBubble({0, 0, 0}, c.controller, c.tag);
    // Raised by a direct call before the sponge exists, so the contact finds canPopUpBubble
    // already false.
    if (c.alreadyRaised) bubble->PopUpBubble();
    SpongeDetection& foam = MakeSponge(c.moving ? Vec3{-2, 0, 0} : Vec3{0, 0, 0});
    PressTool(*sponge);
    if (c.moving) Visit({0, 0, 0});
    // Fifteen more frames in contact show that one touch counts once, not once a frame.
    for (int i = 0; i < 15; ++i) HoldAt(finger);
    EXPECT_EQ(foam.bubblesDone, c.counts ? 1 : 0);
    EXPECT_EQ(gm->ProgressBar->activeSelf(), c.reports);
    EXPECT_EQ(foam.particle->isEmitting(), c.reports);
    // Without a controller the pointer is null. Otherwise Fresh and AlreadyRaised expect false
    // here, and Untagged expects true.
    if (c.controller) {
        EXPECT_EQ(bubble->canPopUpBubble, !(c.counts || c.alreadyRaised));
    }
    // Leaving any bubble stops the spray.
    Visit({0, 2, 0});
    EXPECT_FALSE(foam.particle->isEmitting());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpongeContactTest,
    ::testing::Values(SpongeContactCase{"Fresh", true, true, "Bubble", false, true, true},
                      SpongeContactCase{"AlreadyRaised", true, true, "Bubble", true, false, true},
                      SpongeContactCase{"NoController", true, false, "Bubble", false, false, true},
                      SpongeContactCase{"Untagged", true, true, "Untagged", false, false, false}),
    [](const ::testing::TestParamInfo<SpongeContactCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(FoamRinseTest, ARestingSpongePressedOnABubbleRaisesNothing) {
    BubbleController& bubble = *MakeBubble({0, 0, 0});
    SpongeDetection& foam = MakeSponge({0, 0, 0});
    PressTool(*sponge);
    // The sponge lies on the bubble from the start and the finger stays put, so only movement is
    // lacking compared with the Fresh case.
    for (int i = 0; i < 30; ++i) HoldAt(finger);
    EXPECT_TRUE(bubble.canPopUpBubble);
    EXPECT_EQ(foam.bubblesDone, 0);
    EXPECT_FALSE(gm->ProgressBar->activeSelf()) << "an ignored contact reports nothing";
    EXPECT_FALSE(foam.particle->isEmitting());
}

TEST_F(FoamRinseTest, RinseWashesOnlyRaisedBubblesAndFinishesOneAndAHalfSecondsAfterTheLast) {
    MakeGrid();
    // Direct calls raise 24 bubbles without a sponge. Indices 1 to 23 are then the 23 washes
    // needed, and index 24 is the spare.
    for (size_t i = 1; i < bubbles.size(); ++i)
        bubbles[i]->PopUpBubble();  // the first one never foamed
    WaterPumpDetector& rinse = MakeGun({-3, 1.6f, 0});
    PressTool(*gun);
    Visit(At(0));
    EXPECT_EQ(rinse.bubblesDone, 0) << "a bubble that was never raised is not washed";
    EXPECT_FALSE(bubbles[0]->canCleanBubble);
    EXPECT_TRUE(rinse.waterShown);
    EXPECT_TRUE(rinse.Water->activeSelf()) << "the jet shows from the first contact";

    double last = -1;
    // The 23rd wash falls somewhere inside a Visit, so the count is sampled by this hook; the test
    // on last keeps the first time only.
    afterFrame = [&] {
        if (last < 0 && rinse.bubblesDone >= 23) last = Now();
    };
    for (size_t i = 1; i < 24 && last < 0; ++i) Visit(At(i));
    ASSERT_GT(last, 0) << "23 washed bubbles";
    // Set as soon as the count is reached, whereas OnComplete follows 1.5 s later. In between, the
    // gun can still be dragged but washes nothing more.
    EXPECT_TRUE(rinse.bubblesCompleted);
    // The 24th bubble, reached before the rinse completes, is left alone.
    Visit(At(24));
    // A visit is a 0.15 move and a 0.25 rest, so the end of the previous one plus this one takes
    // about 0.8 at most, well inside the 1.5.
    EXPECT_LT(Now(), last + 1.5);
    EXPECT_TRUE(bubbles[24]->canCleanBubble);
    EXPECT_EQ(rinse.bubblesDone, 23);
    EXPECT_TRUE(completions.empty());
    EXPECT_TRUE(gun->is_dragable) << "the gun is locked only when the rinse completes";
    while (completions.empty() && Now() < last + 2) HoldAt(finger);
    // The wait gives up at last + 2, so a rinse that does not complete fails here instead of
    // looping for ever, and completions[0] is read only if it exists.
    ASSERT_EQ(completions.size(), 1u);
    // One frame of slack, because the virtual clock is seen only at frame steps.
    EXPECT_NEAR(completions[0], last + 1.5, kFrame + 1e-6);
    EXPECT_FALSE(gun->is_dragable);
    EXPECT_FALSE(gun->is_allowed_to_return);
    EXPECT_FALSE(rinse.Water->activeSelf());
    EXPECT_TRUE(rinse.particleOnDone->isEmitting());
    Idle(2);
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(FoamRinseTest, ABubbleRisesOnceWithItsSoundAndWashesAwayOnlyAfterRising) {
    BubbleController& bubble = *MakeBubble({0, 0, 0});
    Transform& foam = bubble.Bubble->transform();
    SpriteRenderer& sprite = *bubble.Bubble->GetComponent<SpriteRenderer>();
    bubble.CleanBubble();
    // Longer than the one-second fade, so a wash that had wrongly begun would show in the alpha by
    // now.
    Idle(1.1f);
    EXPECT_FLOAT_EQ(sprite.color.a, 1) << "a hidden bubble cannot be washed";
    EXPECT_EQ(foam.LocalPosition(), Vec3{});

    bubble.PopUpBubble();
    EXPECT_EQ(ClipOn(0), &bubbleClip);
    EXPECT_FALSE(bubble.canPopUpBubble);
    EXPECT_TRUE(bubble.canCleanBubble);
    Idle(0.2f);
    EXPECT_GT(foam.LocalScale().x, 0.2f);
    // Brings the time since the rise to 0.35 s, just past the 0.3 s cut. The sound must be gone
    // before the second call, or a replay could not be told from the first sound.
    Idle(0.15f);
    EXPECT_EQ(ClipOn(0), nullptr) << "the bubble sound is cut after 0.3 s";
    bubble.PopUpBubble();
    EXPECT_EQ(ClipOn(0), nullptr) << "a raised bubble does not rise again";
    // By 0.55 s after the first call the growth is over, and the second call has not restarted it.
    Idle(0.2f);
    EXPECT_NEAR(foam.LocalScale().x, 1, 1e-4);

    bubble.CleanBubble();
    EXPECT_FALSE(bubble.canCleanBubble);
    Idle(0.5f);
    EXPECT_NEAR(foam.LocalPosition().x, -0.25f, 1e-4);
    EXPECT_NEAR(foam.LocalPosition().z, 1, 1e-4);
    EXPECT_GT(sprite.color.a, 0.1f) << "the fade takes a second";
    // 1.05 s after the wash began, just past the end of the fade; the drift was already over at
    // half a second.
    Idle(0.55f);
    EXPECT_NEAR(sprite.color.a, 0, 1e-4);
}

TEST_F(FoamRinseTest, TouchedBubblesWobbleAndSettleBackOnTheirSpot) {
    BubbleController& bubble = *MakeBubble({0, 0, 0});
    SpongeDetection& foam = MakeSponge({-2, 0, 0});
    (void)foam;
    const Vec3 home = bubble.transform().LocalPosition();
    PressTool(*sponge);
    double moved = 0;
    // No rest is given after the move, so the loop below samples the wobble from the moment of
    // arrival.
    DragLine(finger, {0, 0, 0}, 0.15f);
    finger = {0, 0, 0};
    Collider2D& sensor = *SensorOf(*sponge).GetComponent<Collider2D>();
    for (int i = 0; i < 12; ++i) {
        HoldAt(finger);
        moved = std::max<double>(moved, (bubble.transform().LocalPosition() - home).Length());
        // The contact ends and begins again mid-wobble (a sensor flicking over the bubble's edge).
        if (i == 4) sensor.SetEnabled(false);
        // The sensor is off for a single held frame, so a second contact starts while the first
        // wobble may still run. If that wobble took the shifted position as its home, the bubble
        // would end off its spot.
        if (i == 5) sensor.SetEnabled(true);
    }
    EXPECT_GT(moved, 0.001);
    // The upper bound would also catch two wobbles adding up to a larger shift.
    EXPECT_LE(moved, 0.021);
    Idle(0.5f);
    EXPECT_EQ(bubble.transform().LocalPosition(), home) << "no drift from overlapping wobbles";
}

}  // namespace
}  // namespace carspa::test
