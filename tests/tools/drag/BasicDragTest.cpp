/*
 * Plays pointer input into small scenes frame by frame and checks how a dragged tool follows the
 * finger, glides home on release, switches its collider and is drawn over the UI. The usual path
 * through a test is a press on the tool, held frames that pull it towards the finger, a release,
 * and idle time in which the glide back runs. The order matters: a tool is caught only if its
 * collider is enabled at the press, and the collider stays off until the glide has ended.
 */
#include <cmath>

#include "core/TweenManager.hpp"
#include "render/ParticleSystem.hpp"
#include "render/SpriteRenderer.hpp"
#include "support/GameplayFixture.hpp"
#include "tools/drag/BasicDragBounds.hpp"

namespace carspa::test {
namespace {

// Adds nothing to the shared fixture; a type of its own gives these tests their own suite name.
class BasicDragTest : public GameplayFixture {};

struct SpeedCase {
    float dragSpeed;
    float afterOneFrame;  // x of a tool at 0 whose target is at 1
};

TEST_F(BasicDragTest, DragSpeedIsAClampedFractionOfTheGapPerFrame) {
    // Speeds outside 0 to 1 must act like the nearest end: -1 leaves the tool at 0 and 3 lands it
    // on 1 without overshooting. In between, the speed is the share of the gap covered, so 0.5
    // moves it from 0 to 0.5.
    for (SpeedCase c : {SpeedCase{0, 0}, {-1, 0}, {0.1f, 0.1f}, {0.5f, 0.5f}, {1, 1}, {3, 1}}) {
        SCOPED_TRACE(c.dragSpeed);
        World fresh;  // a world per case keeps the tools apart
        // A pointer, because the tool is created inside the block below and a reference could not
        // be bound afterwards.
        BasicDrag* dragPtr = nullptr;
        {
            // Rebuild the fixture's scene in this case's world.
            GameplayFixture::GameCamera(fresh);
            GameObject& tool = fresh.CreateObject("Tool");
            tool.AddComponent<BoxCollider2D>();
            dragPtr = &tool.AddComponent<BasicDrag>();
        }
        BasicDrag& drag = *dragPtr;
        drag.DragSpeed = c.dragSpeed;
        // Steps take the pointer in screen coordinates, so world points go through the camera of
        // this case's own world.
        auto screen = [&](Vec3 p) { return fresh.mainCamera->WorldToScreenPoint(p).xy(); };
        // Pressing exactly on the tool's position leaves no grab offset, so the next frame's
        // target is x = 1 and the gap is exactly 1.
        fresh.Step(kFrame, {true, true, false, screen({0, 0, 0})});
        ASSERT_TRUE(drag.holdingTool);
        fresh.Step(kFrame, {false, true, false, screen({1, 0, 0})});
        EXPECT_NEAR(drag.transform().Position().x, c.afterOneFrame, 1e-5f);
        // The flag reflects the gap found at the start of the update, not what is left after it.
        // At speed 1 the tool has already landed here, yet the flag clears only on the next frame.
        EXPECT_TRUE(drag.isDragging) << "the tool was 1 unit from its target at this update";
        fresh.Step(kFrame, {false, true, false, screen({1, 0, 0})});
        if (c.afterOneFrame == 1) {
            EXPECT_FALSE(drag.isDragging) << "landed on the target: at rest";
            EXPECT_FLOAT_EQ(drag.transform().Position().x, 1);
        } else {
            EXPECT_TRUE(drag.isDragging);
        }
    }
}

TEST_F(BasicDragTest, HeldStillTheToolKeepsClosingAndCountsAsMovingUntilWithinTheRestDistance) {
    BasicDrag& drag = MakeFadeTool({0, 0, -1});
    Down({0, 0, 0});
    HoldAt({1, 0, 0});
    // Starts at 1 because the hold above was already a moving frame.
    int framesMoving = 1;
    // The cap ends the loop if the tool never comes to rest; the count check below then fails
    // instead of the test hanging.
    while (drag.isDragging && framesMoving < 1000) {
        float before = 1 - drag.transform().Position().x;
        HoldAt({1, 0, 0});
        float after = 1 - drag.transform().Position().x;
        if (drag.isDragging) {
            EXPECT_NEAR(after, before * 0.9f, 1e-5f);
        }
        ++framesMoving;
    }
    // 0.9^n < 0.00001 first at n = 110: the tool counts as moving for almost two seconds.
    EXPECT_NEAR(framesMoving, 110, 2);
    EXPECT_NEAR(drag.transform().Position().x, 1, 1e-5f);
}

TEST_F(BasicDragTest, CatchingUpTakesTheSameTimeAtThirtyAndSixtyFramesPerSecond) {
    BasicDrag& drag = MakeFadeTool({0, 0, -1});
    Down({0, 0, 0});
    // Steps the world directly because this run needs frames of 1/30 s: 15 of them make half a
    // second, as do the 30 held frames of the second run.
    for (int i = 0; i < 15; ++i) world.Step(1.0f / 30, {false, true, false, ScreenOf({2, 0, 0})});
    float at30 = drag.transform().Position().x;
    Up({2, 0, 0});
    // Gives the glide back time to finish, so the second run starts from the same place with the
    // collider on again.
    Idle(1);
    Down({0, 0, 0});
    for (int i = 0; i < 30; ++i) HoldAt({2, 0, 0});
    float at60 = drag.transform().Position().x;
    // Half a second of following covers the same ground at either rate (the first frame of
    // each run went to the press).
    EXPECT_NEAR(at30, at60, 0.02f);
    // At 0.1 of the gap per frame, 30 frames leave 0.9^30, about 0.04, of the 2 units, so x is
    // near 1.92. Applying the same 0.1 at the lower rate would leave 0.9^15, about 0.21, and reach
    // only 1.59, which the comparison above would catch.
    EXPECT_GT(at60, 1.8f);
}

TEST_F(BasicDragTest, ReleaseGlidesBackWithTheColliderOffSoItCannotBeCaughtMidway) {
    BasicDrag& drag = MakeFadeTool({0, 0, -1});
    auto* body = drag.GetComponent<BoxCollider2D>();
    // Full speed removes the lag, so the tool is under the finger when it is let go.
    drag.DragSpeed = 1;
    Down({0, 0, 0});
    DragLine({0, 0, 0}, {2, 1, 0}, 0.2f);
    Up({2, 1, 0});
    EXPECT_FALSE(drag.holdingTool);
    EXPECT_FALSE(drag.isDragging);
    EXPECT_FALSE(body->enabled());
    Idle(0.2f);
    Vec3 midway = drag.transform().Position();
    EXPECT_GT(midway.x, 0.05f);
    // Presses right where the tool is at that moment, so a miss can only come from the disabled
    // collider.
    Down(midway);
    EXPECT_FALSE(drag.holdingTool) << "a press during the glide back finds no collider";
    Up(midway);
    Idle(0.25f);
    EXPECT_NEAR(drag.transform().LocalPosition().x, 0, 1e-5f);
    EXPECT_NEAR(drag.transform().LocalPosition().y, 0, 1e-5f);
    EXPECT_TRUE(body->enabled());
    Down({0, 0, 0});
    EXPECT_TRUE(drag.holdingTool);
}

TEST_F(BasicDragTest, ReleasedWithoutReturnItStaysWhereLetGoAndStaysTouchable) {
    BasicDrag& drag = MakeFadeTool({0, 0, -1});
    drag.is_allowed_to_return = false;
    drag.DragSpeed = 1;
    Down({0, 0, 0});
    DragLine({0, 0, 0}, {1.5f, 0, 0}, 0.1f);
    Up({1.5f, 0, 0});
    // Waits longer than a glide back takes, so a glide started by mistake would show in the
    // position.
    Idle(1);
    EXPECT_FLOAT_EQ(drag.transform().Position().x, 1.5f);
    EXPECT_TRUE(drag.GetComponent<BoxCollider2D>()->enabled());
}

TEST_F(BasicDragTest, GrabOffsetIsKeptSoTheToolDoesNotJumpUnderTheFinger) {
    BasicDrag& drag = MakeFadeTool({0, 0, -1});
    drag.DragSpeed = 1;
    Down({0.3f, -0.2f, 0});  // near the tool's corner
    // The press was 0.3 right of and 0.2 below the tool's origin. Keeping that offset, a finger at
    // (1.3, 0.8) puts the tool at (1, 1).
    HoldAt({1.3f, 0.8f, 0});
    EXPECT_NEAR(drag.transform().Position().x, 1, 1e-4f);
    EXPECT_NEAR(drag.transform().Position().y, 1, 1e-4f);
    EXPECT_NEAR(drag.transform().Position().z, -1, 1e-4f) << "depth is kept";
}

TEST_F(BasicDragTest, LockedToolRunsItsFeedbackButNeitherMovesNorRecords) {
    BasicDrag& drag = MakeFadeTool({0.5f, 0, -1});
    GameObject& graphic = drag.gameObject().CreateChild("Graphic");
    drag.changeOffset = true;
    drag.ToolToOffset = &graphic;
    drag.ToolOffset = {0, 0.5f, 0};
    drag.startOffset = {0, 0, 0};
    // A position the tool never visits, so any recording during the locked drag would overwrite it
    // visibly.
    drag.old_position = {7, 7, 0};
    drag.is_dragable = false;
    Down({0.5f, 0, 0});
    EXPECT_TRUE(drag.holdingTool);
    EXPECT_TRUE(drag.Detector->activeSelf());
    // Lasts 0.6 s so that the 0.5 s shift of the graphic is complete before it is checked.
    DragLine({0.5f, 0, 0}, {2, 0, 0}, 0.6f);
    EXPECT_FLOAT_EQ(drag.transform().Position().x, 0.5f);
    EXPECT_NEAR(graphic.transform().LocalPosition().y, 0.5f, 1e-4f)
        << "shifted graphic after 0.5 s";
    EXPECT_EQ(drag.old_position, (Vec3{7, 7, 0}));
    Up({2, 0, 0});
    EXPECT_FALSE(drag.holdingTool);
    EXPECT_FALSE(drag.Detector->activeSelf());
    Idle(0.6f);
    EXPECT_NEAR(graphic.transform().LocalPosition().y, 0, 1e-4f);
    // Still allowed to return: it glides to the last recorded position, not to where it is.
    EXPECT_NEAR(drag.transform().LocalPosition().x, 7, 1e-4f);
}

TEST_F(BasicDragTest, AGlideBackCutShortDoesNotLeaveTheToolUntouchable) {
    BasicDrag& drag = MakeFadeTool({0, 0, -1});
    drag.DragSpeed = 1;
    Down({0, 0, 0});
    DragLine({0, 0, 0}, {2, 0, 0}, 0.1f);
    Up({2, 0, 0});
    // A step taking the tool away kills its tweens, the glide among them.
    world.Tweens().Kill(drag.transform());
    // Much shorter than a full glide, which is still under way after 0.2 s, so the collider must
    // come back because of the kill and not because the glide reached its end.
    Idle(0.1f);
    EXPECT_TRUE(drag.GetComponent<BoxCollider2D>()->enabled());
}

TEST_F(BasicDragTest, DestroyingTheDragMidGlideLeavesTheToolGlidingAndNothingDangling) {
    BasicDrag& drag = MakeFadeTool({0, 0, -1});
    // Taken now because the component must not be used once it is destroyed, while the object
    // lives on.
    GameObject& tool = drag.gameObject();
    drag.DragSpeed = 1;
    Down({0, 0, 0});
    DragLine({0, 0, 0}, {2, 0, 0}, 0.1f);
    Up({2, 0, 0});
    Idle(0.1f);
    world.Destroy(drag);  // the glide's end must not reach the deleted component
    Idle(0.5f);
    EXPECT_EQ(tool.GetComponent<BasicDrag>(), nullptr);
    EXPECT_NEAR(tool.transform().LocalPosition().x, 0, 1e-5f) << "the glide ran to its end";
}

TEST_F(BasicDragTest, ResetColliderMakesTheToolUnhittable) {
    BasicDrag& drag = MakeFadeTool({0, 0, -1});
    drag.ResetCollider();
    Down({0, 0, 0});
    EXPECT_FALSE(drag.holdingTool);
}

TEST_F(BasicDragTest, BoundsClampTheTargetNotTheTool) {
    GameObject& tool = world.CreateObject("Bounded");
    tool.transform().SetLocalPosition({3, 0, 0});  // starts outside: eases in
    tool.AddComponent<BoxCollider2D>();
    auto& drag = tool.AddComponent<BasicDragBounds>();
    drag.leftBound = -1;
    drag.rightBound = 1;
    drag.bottomBound = -2;
    drag.topBound = 2;
    drag.DragSpeed = 0.5f;
    int downs = 0, moves = 0, ups = 0;
    drag.ActionDownEvent.Add(drag, [&] { ++downs; });
    drag.ActionMoveEvent.Add(drag, [&] { ++moves; });
    drag.ActionUpEvent.Add(drag, [&] { ++ups; });
    Down({3, 0, 0});
    // The finger at 3 is clamped to the right bound 1. From 3 the gap is 2, and half of it brings
    // the tool to 2, still outside the bounds.
    HoldAt({3, 0, 0});
    EXPECT_NEAR(tool.transform().Position().x, 2, 1e-4f) << "half way to the clamped target";
    for (int i = 0; i < 60; ++i) HoldAt({5, 1.5f, 0});
    EXPECT_NEAR(tool.transform().Position().x, 1, 1e-4f);
    EXPECT_NEAR(tool.transform().Position().y, 1.5f, 1e-4f) << "y still follows the finger";
    EXPECT_EQ(downs, 1);
    // One move per held frame, the first hold plus the 60 in the loop; the press itself adds none.
    EXPECT_EQ(moves, 61);
    // Locked at release: the notification still goes out and the glide back still runs.
    drag.is_dragable = false;
    Up({5, 1.5f, 0});
    EXPECT_EQ(ups, 1);
    EXPECT_FALSE(tool.GetComponent<BoxCollider2D>()->enabled());
    Idle(0.5f);
    // Home is x = 3, outside the bounds: the clamp applies to the finger's target and not to the
    // glide back.
    EXPECT_NEAR(tool.transform().LocalPosition().x, 3, 1e-4f);
    EXPECT_TRUE(tool.GetComponent<BoxCollider2D>()->enabled());
}

// The tool in the hand is drawn over the play UI, every renderer under it, from the press until
// it is let go and on through its glide back; a tool that stays where released, or is taken
// away while held, drops back under the UI at once.
TEST_F(BasicDragTest, AHeldToolIsDrawnOverThePlayUiUntilItIsBackUnderIt) {
    struct Case {
        const char* name;
        bool returns, takenAway;
        float stillAboveAfter;  // seconds after the release (or the taking away); -1: none
    };
    for (Case c : {Case{"glides back", true, false, 0.3f}, Case{"stays put", false, false, -1},
                   Case{"taken away while held", true, true, -1}}) {
        SCOPED_TRACE(c.name);
        BasicDrag& drag = MakeTool(c.name, {0, 0, -1});
        drag.is_allowed_to_return = c.returns;
        SpriteRenderer& body = drag.gameObject().AddComponent<SpriteRenderer>();
        GameObject& nozzle = world.CreateObject("Nozzle", &drag.gameObject());
        ParticleSystem& spray = nozzle.AddComponent<ParticleSystem>();
        nozzle.SetActive(false);  // shown only while spraying: lifted with the rest
        // Each call also checks that the body and the inactive child's particles agree, so one
        // returned value speaks for both renderers.
        auto above = [&] {
            EXPECT_EQ(body.aboveUi, spray.aboveUi);
            return body.aboveUi;
        };
        EXPECT_FALSE(above());
        Down({0, 0, 0});
        EXPECT_TRUE(above());
        DragLine({0, 0, 0}, {2, 1, 0}, 0.2f);
        EXPECT_TRUE(above());
        // No release follows here: switching the object off must end the hold by itself, and
        // switching it on again must not resume it.
        if (c.takenAway) {
            drag.gameObject().SetActive(false);
            EXPECT_FALSE(above());
            drag.gameObject().SetActive(true);
            EXPECT_FALSE(above()) << "back, but nobody holds it";
        } else {
            Up({2, 1, 0});
        }
        if (c.stillAboveAfter > 0) {
            Idle(c.stillAboveAfter);
            EXPECT_TRUE(above()) << "still on its way back";
            // Makes 0.5 s since the release, by which time the glide is over and the tool must be
            // back under the UI.
            Idle(0.2f);
        }
        EXPECT_FALSE(above());
        // The cases share one world and one spot, so the old tool has to go before the next press.
        // The idle frames after it also leave the pointer up for the next case.
        world.Destroy(drag.gameObject());
        Idle(0.1f);
    }
}

// Being held and being lifted are separate: a locked tool still reports the hold, but its renderer
// keeps its place.
TEST_F(BasicDragTest, ALockedToolIsNotPickedUpSoStaysUnderTheUi) {
    BasicDrag& drag = MakeTool("Tool", {0, 0, -1});
    SpriteRenderer& body = drag.gameObject().AddComponent<SpriteRenderer>();
    drag.is_dragable = false;
    Down({0, 0, 0});
    EXPECT_TRUE(drag.holdingTool);
    EXPECT_FALSE(body.aboveUi);
}

}  // namespace
}  // namespace carspa::test
