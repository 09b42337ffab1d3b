// The paint gun: it drives its coats' brush input with its hold, takes over effect source 0
// for the spray, and keeps the scene's touch sparkles off while it is held.
#include "tools/paint/PaintFixture.hpp"

namespace carspa::painttest {
namespace {

class PaintDragTest : public PaintFixture {
  protected:
    PaintDragTest() {
        coat = &MakeCoat(art.sprite);
        Place(coat->gameObject());
        gun = &MakeGun({0, -3, -1}, {coat});
        gun->isDragSound = true;
        gun->isParticle = true;
        gun->isRotate = true;
        gun->_clip = &spray;
        Place(gun->gameObject());
    }
    PixelArt art{200, 100, 0xFFFF0000u};
    AudioClip spray = test::MakeClip("spray", 1);
    ScratchRevealSurface* coat = nullptr;
    PaintDrag* gun = nullptr;
};

TEST_F(PaintDragTest, HoldSwitchesBrushSprayAndSparklesAndReleaseUndoesThem) {
    Down({0, -3, -1});
    EXPECT_TRUE(coat->inputEnabled);
    EXPECT_FALSE(gm->canShowParticles);
    EXPECT_EQ(ClipOn(0), &spray);
    EXPECT_TRUE(am->SFX_Sources[0]->loop);
    EXPECT_TRUE(am->SFX_Sources[0]->isPlaying());
    EXPECT_TRUE(gun->_particle->gameObject().activeSelf());
    EXPECT_TRUE(gun->_particle->isEmitting());
    DragLine({0, -3, -1}, {0, -1, -1}, 0.3f, 0.2f);
    EXPECT_NEAR(gun->transform().LocalEulerAngles().z, PaintDrag::kTiltDegrees, 1e-3);
    Up({0, -1, -1});
    EXPECT_FALSE(coat->inputEnabled);
    EXPECT_TRUE(gm->canShowParticles);
    EXPECT_FALSE(am->SFX_Sources[0]->isPlaying());
    EXPECT_FALSE(gun->_particle->isEmitting());
    Idle(PaintDrag::kReturnTime + 0.05f);
    EXPECT_NEAR(gun->transform().LocalPosition().y, -3, 1e-4) << "glided home in 0.75 s";
    EXPECT_NEAR(gun->transform().LocalEulerAngles().z, 0, 1e-3);
}

TEST_F(PaintDragTest, LockedGunStillTogglesSparklesButNotTheBrush) {
    gun->is_dragable = false;
    Down({0, -3, -1});
    EXPECT_FALSE(coat->inputEnabled);
    EXPECT_FALSE(am->SFX_Sources[0]->isPlaying());
    EXPECT_FALSE(gm->canShowParticles);
    HoldAt({0, 0, -1});
    EXPECT_NEAR(gun->transform().LocalPosition().y, -3, 1e-4) << "a locked gun does not follow";
    coat->inputEnabled = true;  // switched on by something else: the release switches it off
    Up({0, 0, -1});
    EXPECT_FALSE(coat->inputEnabled);
    EXPECT_TRUE(gm->canShowParticles);
}

// Any contact ending stops the spray while the gun is still held; the next "Vibration"
// contact restarts it with the source's loop flag as it is, and gives a haptic pulse.
TEST_F(PaintDragTest, ContactsStopAndRestartTheSpraySound) {
    GameObject& buzz = MakeTarget("Bonnet", "Vibration", {0, 0, 0}, 0.3f);
    Place(buzz);
    Down({0, -3, -1});
    DragLine({0, -3, -1}, {0, 0, -1}, 0.2f, 0.1f);  // onto the bonnet
    EXPECT_TRUE(am->SFX_Sources[0]->isPlaying());
    DragLine({0, 0, -1}, {0, 3, -1}, 0.2f, 0.1f);  // off it, still held
    EXPECT_FALSE(am->SFX_Sources[0]->isPlaying()) << "the contact's end stops the spray";
    am->SFX_Sources[0]->SetLoop(false);
    DragLine({0, 3, -1}, {0, 0, -1}, 0.2f, 0.1f);
    EXPECT_TRUE(am->SFX_Sources[0]->isPlaying());
    EXPECT_FALSE(am->SFX_Sources[0]->loop) << "the loop flag is left as it was";
    Up({0, 0, -1});
}

TEST_F(PaintDragTest, SprayColoursAndHomeBeforeAnyPress) {
    const Color start = gun->_particle->startColor;
    gun->ChangeParticleColor(3);
    EXPECT_EQ(gun->_particle->startColor, start);
    struct Case {
        int number;
        Color colour;
    } cases[] = {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}, {2, {0, 0, 0, 1}}, {-1, {0, 0, 0, 1}}};
    for (const Case& c : cases) {
        gun->ChangeParticleColor(c.number);
        EXPECT_EQ(gun->_particle->startColor, c.colour) << c.number;
    }
    // Home is known from the start: sending the gun home before any press keeps it in place.
    gun->MoveToInitialPosition();
    Idle(1);
    EXPECT_NEAR(gun->transform().LocalPosition().y, -3, 1e-4);
    EXPECT_NEAR(gun->transform().LocalPosition().x, 0, 1e-4);
}

}  // namespace
}  // namespace carspa::painttest
