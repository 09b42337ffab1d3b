// The scratch-reveal surface in a world: strokes at the tool tip (not the pointer), joined
// within a press and broken between presses, and only the touched rectangle marked for upload.
#include <gtest/gtest.h>

#include <vector>

#include "core/Behaviour.hpp"
#include "core/Camera.hpp"
#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "render/ScratchRevealSurface.hpp"
#include "render/SpriteRenderer.hpp"

namespace carspa {
namespace {

class ScratchRevealSurfaceTest : public ::testing::Test {
  protected:
    ScratchRevealSurfaceTest() : art(400 * 200, 0xFF00FF00u) {
        world.screenSize = {1080, 1920};
        GameObject& cam = world.CreateObject("Camera");
        cam.transform().SetLocalPosition({0, 0, -10});
        camera = &cam.AddComponent<Camera>();
        camera->orthographicSize = 6;
        sprite.width = 400;  // 4 x 2 units
        sprite.height = 200;
        sprite.pixels = art.data();
        tip = &world.CreateObject("Tip");
        GameObject& g = world.CreateStaged("Coat");
        g.AddComponent<SpriteRenderer>();
        surface = &g.AddComponent<ScratchRevealSurface>();
        surface->surfaceSprite = &sprite;
        surface->toolTip = tip;
        surface->brushSize = 0.2f;  // 20 pixels
        surface->startFilled = true;
        surface->brushMode = RevealMask::BrushMode::Restore;
        surface->inputEnabled = true;
        ear = &world.CreateObject("Ear").AddComponent<Behaviour>();
        surface->AddProgressListener({*ear, [this](float f) { reports.push_back(f); }});
        g.SetParent(nullptr);
    }
    void Frame(bool down, bool held, Vec3 tipAt, Vec2 pointer = {0, 0}) {
        tip->transform().SetLocalPosition(tipAt);
        world.Step(1.0f / 60.0f, PointerState{down, held, false, pointer});
    }
    size_t Shown() const { return surface->Mask().CountedPixels() - surface->Mask().HiddenCount(); }

    World world;
    Camera* camera = nullptr;
    std::vector<uint32_t> art;
    Sprite sprite;
    GameObject* tip = nullptr;
    ScratchRevealSurface* surface = nullptr;
    Behaviour* ear = nullptr;  // owns the test's listener
    std::vector<float> reports;
};

TEST_F(ScratchRevealSurfaceTest, StrokesFollowTheTipAndUploadOnlyWhatTheyTouch) {
    const Sprite& shown = surface->PixelSprite();
    ASSERT_EQ(shown.width, 400);
    ASSERT_EQ(shown.pixels, surface->Mask().Pixels());
    EXPECT_EQ(surface->HiddenFraction(), 1);
    const uint32_t revision = shown.pixelsRevision;

    Frame(true, true, {-1, 0, 0}, {900, 100});  // the pointer is far away: the tip paints
    EXPECT_EQ(shown.pixelsRevision, revision + 1);
    EXPECT_LE(shown.dirty.w, 21);
    EXPECT_LE(shown.dirty.h, 21);
    EXPECT_FALSE(surface->Mask().IsHidden(100, 100));
    const size_t disc = Shown();

    // Held: the next frame joins a segment to the new tip position, leaving no gap.
    Frame(false, true, {1, 0, 0});
    EXPECT_FALSE(surface->Mask().IsHidden(200, 100)) << "between the two tip positions";
    EXPECT_LE(shown.dirty.w, 221);
    EXPECT_GT(Shown(), disc * 5);
    const uint32_t afterStroke = shown.pixelsRevision;

    // A new press elsewhere is a new stroke: nothing between the old and the new point.
    Frame(false, false, {1, 0, 0});
    Frame(true, true, {1, 0.8f, 0});
    EXPECT_TRUE(surface->Mask().IsHidden(300, 50)) << "not joined to the last stroke";
    EXPECT_EQ(shown.pixelsRevision, afterStroke + 1);

    // Input off: no strokes, no uploads.
    surface->inputEnabled = false;
    Frame(false, true, {-1.5f, -0.5f, 0});
    EXPECT_EQ(shown.pixelsRevision, afterStroke + 1);
    EXPECT_TRUE(surface->Mask().IsHidden(50, 150));

    ASSERT_FALSE(reports.empty());
    EXPECT_FLOAT_EQ(reports.back(), surface->HiddenFraction());
    for (size_t i = 1; i < reports.size(); ++i) EXPECT_LT(reports[i], reports[i - 1]);
}

TEST_F(ScratchRevealSurfaceTest, ListenersGoWithTheirOwner) {
    GameObject& owner = world.CreateObject("Owner");
    int heard = 0;
    surface->AddProgressListener({owner.AddComponent<Behaviour>(), [&heard](float) { ++heard; }});
    surface->ClearInstantly();
    EXPECT_EQ(heard, 1);
    world.Destroy(owner);
    world.EndFrame();
    surface->FillInstantly();
    EXPECT_EQ(heard, 1) << "a destroyed owner's listener is gone";
}

}  // namespace
}  // namespace carspa
