// The small scene helpers on the virtual clock: delayed switches, a tool's contact sound, look
// variants and the auto-scrolling list.
#include "core/BoxCollider2D.hpp"
#include "core/Log.hpp"
#include "render/AudioSource.hpp"
#include "render/Canvas.hpp"
#include "render/RectTransform.hpp"
#include "render/ScrollRect.hpp"
#include "render/SpriteRenderer.hpp"
#include "support/GameplayFixture.hpp"
#include "tools/animators/ScrollRectMove.hpp"
#include "tools/toggles/EnableDisableColliders.hpp"
#include "tools/toggles/EnableDisableObjs.hpp"
#include "tools/toggles/SetSprite.hpp"
#include "tools/toggles/ToolAudioPlayer.hpp"

namespace carspa::test {
namespace {

// Checks delayed collider and object switches, a contact-driven tool sound, sprite selection and
// an automatic scroll run. The tests share the fixture's world and clock but not each other's
// objects. The timed ones look just before and just after a change is due, so a switch that acts
// early fails as surely as one that is late. Objects whose delays begin on entering the world are
// staged first and placed once their lists are filled.
class TogglesTest : public GameplayFixture {
  protected:
    TogglesTest() : GameplayFixture({.level = true}) {}
};

// Colliders switch at 1.5 s and objects at 0.5 s, each checked 0.05 s to either side. The clock
// has not moved before Place, so the absolute times given to RunUntil equal the delays.
TEST_F(TogglesTest, DelayedSwitchesActAfterTheirDelayAndDisablingWins) {
    GameObject& a = world.CreateObject("A");
    GameObject& b = world.CreateObject("B");
    BoxCollider2D& ca = a.AddComponent<BoxCollider2D>();
    BoxCollider2D& cb = b.AddComponent<BoxCollider2D>();
    ca.SetEnabled(false);
    GameObject& hint = world.CreateObject("Hint");
    hint.SetActive(false);
    GameObject& prop = world.CreateObject("Prop");

    GameObject& host = world.CreateStaged("Switches");
    auto& cols = host.AddComponent<EnableDisableColliders>();
    cols.startDelay = 1.5f;
    // The null entry must be passed over without stopping the work: the disable list still has to
    // take effect afterwards.
    cols.toEnable = {&ca, &cb, nullptr};
    cols.toDisable = {&cb};  // in both lists: it ends disabled
    auto& objs = host.AddComponent<EnableDisableObjs>();
    objs.startDelay = 0.5f;
    objs.toEnable = {&hint, &prop};
    // The prop starts active and is in both lists. It ends inactive, so disabling has the last
    // word for objects as it does for colliders.
    objs.toDisable = {&prop};
    Place(host);

    RunUntil(0.45);
    EXPECT_FALSE(hint.activeSelf());
    RunUntil(0.55);
    EXPECT_TRUE(hint.activeSelf());
    EXPECT_FALSE(prop.activeSelf());
    RunUntil(1.45);
    EXPECT_FALSE(ca.enabled());
    // Before the delay runs out both colliders keep their starting state, one off and one on, so
    // neither list has been applied early.
    EXPECT_TRUE(cb.enabled());
    RunUntil(1.55);
    EXPECT_TRUE(ca.enabled());
    EXPECT_FALSE(cb.enabled());

    // Empty lists switch nothing and do not fail.
    GameObject& idle = world.CreateObject("Idle");
    idle.AddComponent<EnableDisableColliders>();
    idle.AddComponent<EnableDisableObjs>();
    Idle(0.1f);
}

TEST_F(TogglesTest, AToolSoundPlaysWhileItsSensorTouchesAToolAudioObject) {
    BasicDrag& brush = MakeTool("Brush", {0, -3, 0}, {0.4f, 0.4f});
    AudioClip loop = MakeClip("side_brush", 1.0f);
    AudioSource& source = brush.gameObject().AddComponent<AudioSource>();
    // Without this the source could start by itself, and the count of one play below would no
    // longer show that the contact started it.
    source.playOnAwake = false;
    source.SetClip(&loop);
    // The player sits on the sensor, where contacts arrive, while the source is on the brush
    // itself. The field assigned next is what joins them.
    ToolAudioPlayer& player = SensorOf(brush).AddComponent<ToolAudioPlayer>();
    player.audioSource = &source;
    Place(MakeTarget("Body", "ToolAudio", {0, 0, 0}, 0.5f));
    Place(MakeTarget("Wheel", "Tyre", {2, 0, 0}, 0.5f));

    Down({0, -3, 0});
    DragLine({0, -3, 0}, {0, 0, 0}, 0.5f, 0.3f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(Plays("side_brush"), 1);
    DragLine({0, 0, 0}, {2, 0, 0}, 0.3f, 0.3f);  // off the body, onto a tyre
    EXPECT_FALSE(source.isPlaying()) << "paused when the contact ends, whatever comes next";
    EXPECT_EQ(Plays("side_brush"), 1) << "a tyre is not tagged ToolAudio";
    DragLine({2, 0, 0}, {0, 0, 0}, 0.3f, 0.3f);
    // Coming back to the body starts the sound again, and that counts as a new play, so the total
    // goes from 1 to 2.
    EXPECT_EQ(Plays("side_brush"), 2);
}

// With two sprites the valid indexes are 0 and 1. Index 2 is one past the end and -1 is below the
// start; both leave the blue sprite in place.
TEST_F(TogglesTest, SetTheSpriteShowsALookAndRefusesAnIndexOutsideTheList) {
    Sprite red, blue;
    SpriteRenderer& body = world.CreateObject("Body").AddComponent<SpriteRenderer>();
    SetSprite& looks = body.gameObject().AddComponent<SetSprite>();
    looks.SR = &body;
    looks.sprites = {&red, &blue};
    looks.SetTheSprite(1);
    EXPECT_EQ(body.sprite, &blue);
    LogCapture log;
    looks.SetTheSprite(2);
    looks.SetTheSprite(-1);
    EXPECT_EQ(body.sprite, &blue);
    EXPECT_TRUE(log.Contains("no sprite 2 (it has 2)")) << log.Text();
}

// With Speed 2 each way takes 2 s after the 0.2 s pause: down from 0.2 to 2.2, up from 2.2 to 4.2.
// The halfway checks therefore fall at 1.2 and 3.2.
TEST_F(TogglesTest, AScrollRunJumpsToTheTopThenGlidesDownAndBack) {
    world.screenSize = {720, 1280};
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& view = world.CreateObject("List", &canvas);
    view.AddComponent<RectTransform>().sizeDelta = {400, 600};
    ScrollRect& scroll = view.AddComponent<ScrollRect>();
    RectTransform& content = world.CreateObject("Content", &view).AddComponent<RectTransform>();
    content.anchorMin = content.anchorMax = content.pivot = {0.5f, 1};
    // The content is 1600 high in a view of 600, which leaves 1000 to scroll. Without that
    // overflow the position would have no range to glide through.
    content.sizeDelta = {400, 1600};
    scroll.content = &content;
    Frame();
    // Starts away from the top, so the value 1 right after DelayedCall can only come from the
    // jump.
    scroll.SetVerticalNormalizedPosition(0.3f);

    ScrollRectMove& mover = view.AddComponent<ScrollRectMove>();
    mover.scrollRect = &scroll;
    mover.Speed = 2;
    const double t0 = Now();
    mover.DelayedCall();
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1) << "to the top at once";
    RunUntil(t0 + 0.19);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1, 1e-4) << "the 0.2 s pause";
    RunUntil(t0 + 1.2);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0.5, 0.02) << "linear by default";
    RunUntil(t0 + 2.2);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0, 0.01);
    RunUntil(t0 + 3.2);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0.5, 0.02) << "and back up";
    RunUntil(t0 + 4.3);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1, 1e-4);
    RunUntil(t0 + 6);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1, 1e-4) << "one run, then it rests";
}

}  // namespace
}  // namespace carspa::test
