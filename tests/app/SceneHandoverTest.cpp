// A window's scene change: the next scene is built and its art made while the one in play goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/SceneHandover.hpp"
#include "core/SceneCatalog.hpp"
#include "core/World.hpp"
#include "core/compat/Threads.hpp"
#include "platform/TextureCache.hpp"
#include "render/AssetLibrary.hpp"
#include "render/RenderTypes.hpp"
#include "render/SceneRenderer.hpp"
#include "support/HeadlessFixture.hpp"

namespace carspa::test {
namespace {

class SceneHandoverTest : public HeadlessFixture {
  protected:
    // The closed panel's art is the biggest file by far, so its source shows in the bytes kept.
    static constexpr size_t kClosedPadding = 30000;
    void SetUp() override {
        HeadlessFixture::SetUp();
        RegisterCoreTypes();
        RegisterRenderTypes();
        WriteArt("halves.svg", TwoColourSvg());
        WriteArt("badge.svg", TwoColourSvg());
        WriteArt("closed.svg", TwoColourSvg() + std::string(kClosedPadding, ' '));
        Write("scenes/build.json", R"({"format": 1, "scenes": ["old", "next"]})");
        Write("scenes/old.json", R"({"format": 1, "objects": [{"name": "Old"}]})");
        // A camera 2 units high over the 200 px screen: the 1-unit backdrop draws at 100 px.
        Write("scenes/next.json", R"({"format": 1, "objects": [
            {"name": "Main Camera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "fields": {"orthographicSize": 1}}]},
            {"name": "Backdrop", "components": [{"type": "SpriteRenderer",
                                                 "fields": {"sprite": "art/halves.svg"}}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Badge", "components": [
                    {"type": "RectTransform", "fields": {"sizeDelta": [60, 30]}},
                    {"type": "Image", "fields": {"sprite": "art/badge.svg"}},
                    {"type": "Text", "fields": {"text": "NEW", "fontSize": 20}}]},
                {"name": "Closed", "active": false, "components": [
                    {"type": "RectTransform", "fields": {"sizeDelta": [600, 600]}},
                    {"type": "Image", "fields": {"sprite": "art/closed.svg"}}]}]}]})");
        world_.screenSize = {kW, kH};
        assets_ = std::make_unique<AssetLibrary>(root_.string());
        scenes_ = std::make_unique<SceneCatalog>(world_, root_.string(), assets_.get());
        std::vector<SceneFileError> errors;
        ASSERT_TRUE(scenes_->Read(errors));
        world_.SetSceneBuilder(scenes_->Builder());
        world_.LoadScene(0);
        world_.EndFrame();
        renderer_->Textures().SetAsync(true);
    }
    void Write(const std::string& file, const std::string& text) {
        std::filesystem::create_directories((root_ / file).parent_path());
        std::ofstream(root_ / file) << text;
    }
    // One drawn frame of the scene in play.
    void Frame() {
        world_.Update(1 / 60.f);
        scene_.Build(world_, list_);
        renderer_->Render(list_);
        world_.EndFrame();
    }

    void TearDown() override {
        scenes_.reset();
        HeadlessFixture::TearDown();
    }

    World world_;
    std::unique_ptr<AssetLibrary> assets_;
    std::unique_ptr<SceneCatalog> scenes_;
    SceneRenderer scene_;
    DrawList list_;
};

TEST_F(SceneHandoverTest, TheNextSceneGoesInOnceItsArtIsInSoItsFirstFrameWaitsForNothing) {
    if (!kHaveThreads) GTEST_SKIP() << "no background rasters without threads (the browser build)";
    SceneHandover handover(world_, *scenes_, *renderer_);
    // The clock stands still, so the change waits for the art however long the threads take.
    world_.SetSceneGate([&](int index, bool asked) { return asked && handover.Ready(index, 0); });
    world_.LoadScene(1);
    int frames = 0;
    while (world_.ActiveSceneIndex() != 1) {
        ASSERT_NE(world_.Find("/Old"), nullptr) << "the scene in play goes on meanwhile";
        ASSERT_EQ(world_.Find("/Backdrop"), nullptr);
        ASSERT_LT(++frames, 1000000);
        Frame();
    }
    EXPECT_GE(handover.ReadiedFrames(), 3) << "built, its art asked for, then waited for";
    EXPECT_GT(renderer_->Textures().SourceBytes(), kClosedPadding)
        << "the closed panel's file is read too, for the art made ready ahead later";
    EXPECT_EQ(world_.Find("/Old"), nullptr);
    world_.SetSceneGate(nullptr);

    // The new scene's first frame, as the frame loop's loading hold sees it: what it shows,
    // then what it keeps closed, looked up before the old scene's rasters go.
    renderer_->Textures().WaitForRasters();  // the closed panel's too, behind the rest
    world_.Update(1 / 60.f);
    scene_.Build(world_, list_);
    const int made = renderer_->Textures().Rasterisations();
    const int texts = renderer_->Texts().Renders();
    renderer_->Textures().BeginScene();
    EXPECT_TRUE(renderer_->Prepare(list_)) << "everything it shows is ready";
    DrawList closed;
    scene_.BuildDormant(world_, closed);
    renderer_->PrepareAhead(closed);
    renderer_->Textures().LeaveOldScene();
    renderer_->Render(list_);
    EXPECT_EQ(renderer_->Textures().Rasterisations(), made) << "nothing made in its first frame";
    EXPECT_EQ(renderer_->Texts().Renders(), texts) << "its label was rendered beforehand";
    EXPECT_THAT(Pixel(60, 100), NearRgb(0xff, 0x20, 0x10, 3)) << "the backdrop's left half";
    EXPECT_THAT(Pixel(140, 100), NearRgb(0x10, 0x30, 0xff, 3)) << "and its right half";

    // The closed panel opens a few frames in: its art was made during the change.
    for (int i = 0; i < 3; ++i) Frame();
    world_.Find("/Canvas/Closed")->SetActive(true);
    Frame();
    EXPECT_EQ(renderer_->Textures().Rasterisations(), made) << "nothing made as it opens";
}

TEST_F(SceneHandoverTest, AnExpectedSceneIsReadyWhileTheLoadingScreenPlaysAndLoadsWhenAsked) {
    if (!kHaveThreads) GTEST_SKIP() << "no background rasters without threads (the browser build)";
    SceneHandover handover(world_, *scenes_, *renderer_);
    world_.SetSceneGate([&](int index, bool asked) {
        if (asked) return handover.Ready(index, 0);
        handover.Ahead(index, 0);
        return false;
    });
    world_.ExpectScene(1);
    for (int frames = 0; !handover.Prepared(1); ++frames) {
        ASSERT_LT(frames, 1000000);
        Frame();
    }
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(world_.ActiveSceneIndex(), 0) << "expected, not asked for: nothing loads";
    world_.LoadScene(1);
    Frame();
    EXPECT_EQ(world_.ActiveSceneIndex(), 1) << "asked for, it goes in at the end of that frame";
    world_.Update(1 / 60.f);
    scene_.Build(world_, list_);
    renderer_->Textures().BeginScene();
    EXPECT_TRUE(renderer_->Prepare(list_));
    world_.SetSceneGate(nullptr);
}

TEST_F(SceneHandoverTest, ASceneWhoseArtTakesTooLongLoadsAnyway) {
    SceneHandover handover(world_, *scenes_, *renderer_);
    EXPECT_FALSE(handover.Ready(1, 0));
    EXPECT_TRUE(handover.Ready(1, SceneHandover::kMaxWaitMs + 1));
    EXPECT_EQ(scenes_->StagedIndex(), 1) << "built as far as it got; Build finishes it";
    world_.LoadScene(1);
    world_.EndFrame();
    EXPECT_NE(world_.Find("/Backdrop"), nullptr);
    EXPECT_EQ(scenes_->StagedIndex(), -1);
}

}  // namespace
}  // namespace carspa::test
