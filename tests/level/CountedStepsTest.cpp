// A level of three rubbing steps — body dirt (two patches), window mud (one) and a surface
// pressed and held — played end to end by the autoplayer's step players through the pointer,
// with the real sequencer, controller, contacts and progress bar.
#include <gtest/gtest.h>

#include "autoplay/players/ToolPlayers.hpp"
#include "core/BoxCollider2D.hpp"
#include "core/Camera.hpp"
#include "core/World.hpp"
#include "game/GameTypes.hpp"
#include "level/ContactTags.hpp"
#include "level/GameManager.hpp"
#include "level/LevelManager.hpp"
#include "render/Button.hpp"
#include "render/Image.hpp"
#include "render/SpriteRenderer.hpp"
#include "support/GameplayFixture.hpp"
#include "tools/drag/BasicDrag.hpp"
#include "tools/fade/MultiFadeProgressBar.hpp"
#include "tools/fade/SpriteFadeOnMouseDown.hpp"
#include "tools/fade/SpriteFader.hpp"
#include "tools/fade/SpriteFaderDetection.hpp"

namespace carspa {
namespace {

// Builds a small level in code and drives it with simulated pointer frames to show that a step
// ends when its clearing reports reach the total. The faders call the level back through listeners
// bound by method name; the level counts those reports, retires the matching tool and moves on to
// the next step. Controller and level are both wired while inactive, and the controller is
// released last, so neither wakes half filled. Both tests first run the clock past the car's
// arrival, because no tool is on offer before then.
constexpr float kDt = 1.0f / 60.0f;

// Holds a level whose AllTools order is cloth, sponge, press, so a step's number is also its index
// there. The raw pointers are handles to objects that `world` owns; the fixture frees none of
// them.
class CountedStepsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterGameTypes();
        RegisterToolPlayers(players);
        test::GameplayFixture::GameCamera(world);

        // Staging holds the controller back while its panels and bars are filled in, and
        // SetParent(nullptr) at the end of SetUp lets it go. Released any earlier, it would wake
        // with null references.
        GameObject& gmObject = world.CreateStaged("GameManager");
        gm = &gmObject.AddComponent<GameManager>();
        gm->UI_Panel = &world.CreateObject("UI");
        gm->Complete_Panel = &world.CreateObject("Complete");
        gm->Complete_Panel->SetActive(false);
        gm->ProgressBar = &world.CreateObject("Progress");
        gm->ProgressFiller = &gm->ProgressBar->AddComponent<Image>();
        gm->ProgressBar->SetActive(false);
        gm->ViewBar = &world.CreateObject("ViewBar");
        gm->ViewFiller = &gm->ViewBar->AddComponent<Image>();
        gm->ViewBar->SetActive(false);

        GameObject& levelObject = world.CreateObject("Level1");
        // Kept inactive while it is wired, so the sequencer does not wake with empty fields; the
        // controller activates it once the world runs.
        levelObject.SetActive(false);
        level = &levelObject.AddComponent<LevelManager>();
        level->CAR = &levelObject.CreateChild("Car");
        level->RAMP = &levelObject.CreateChild("Ramp");
        level->TargetToolPOS = &levelObject.CreateChild("ToolTarget");
        level->TargetToolPOS->transform().SetLocalPosition({0, -3, -1});
        level->TargetButtonHolderPOS = &levelObject.CreateChild("HolderTarget");
        GameObject& next = world.CreateObject("Next");
        level->NextBTN = &next.AddComponent<Button>();
        next.SetActive(false);

        cloth = MakeTool(levelObject, "Cloth");
        sponge = MakeTool(levelObject, "Sponge");
        // Both patches report to the same counter, so totalBodyDirts has to match their number.
        // With a total of 3 the step would never end; with 1 it would end while a patch was still
        // dirty.
        dirt = {MakePatch(*cloth, {-1.5f, 0.5f, 0}, "BodyDirtCleared"),
                MakePatch(*cloth, {1.2f, -0.4f, 0}, "BodyDirtCleared")};
        mud = MakePatch(*sponge, {0.3f, 2.0f, 0}, "WindowsMudCleared");
        auto& bar = cloth->gameObject().AddComponent<MultiFadeProgressBar>();
        bar.AllFadeScripts = dirt;

        GameObject& pressStep = levelObject.CreateChild("PressStep");
        pressStep.transform().SetLocalPosition({0, -3, -1});
        pressStep.AddComponent<BoxCollider2D>().size = {3, 2};
        shine = &level->CAR->CreateChild("Shine").AddComponent<SpriteRenderer>();
        press = &pressStep.AddComponent<SpriteFadeOnMouseDown>();
        press->spriteRenderer = shine;
        press->fadeSpeed = 0.5f;
        press->HandL = &pressStep.CreateChild("HandL");
        press->HandR = &pressStep.CreateChild("HandR");
        // The pressed surface is a single item, so it skips the counters and reports ToolDone
        // directly when its fade completes.
        press->OnComplete.listeners.push_back(SceneEventListener::Calling(*level, "ToolDone"));

        for (GameObject* tool : {&cloth->gameObject(), &sponge->gameObject(), &pressStep}) {
            ToolData step;
            step.Tool = tool;
            step.Indicator = &levelObject.CreateChild("Hint");
            step.ToolButtonHolder = &levelObject.CreateChild("Holder");
            level->AllTools.push_back(step);
        }
        // This step names its own landing place, equal to where the surface already stands, so
        // being selected does not carry it elsewhere.
        level->AllTools[2].overrideToolTarget = true;
        level->AllTools[2].targetPOS = {0, -3, -1};
        level->totalBodyDirts = 2;
        level->totalWindowsMud = 1;
        // The slots follow CountedKind: 0 is body dirt and 2 is window mud. Kinds this level does
        // not use stay null, while a tool in the wrong slot would keep its permission to return
        // after its step ended.
        level->BDTools = {cloth, nullptr, sponge, nullptr, nullptr};
        gm->AllLevels = {level};
        gmObject.SetParent(nullptr);
    }

    // Builds a draggable tool with two colliders: a solid one on the tool itself to grip, and a
    // trigger on a child that does the rubbing. The detector points back at the drag so that a
    // contact can be traced to its tool.
    BasicDrag* MakeTool(GameObject& parent, const char* name) {
        GameObject& tool = parent.CreateChild(name);
        tool.transform().SetLocalPosition({-8, -5, -1});
        tool.AddComponent<BoxCollider2D>().size = {1.2f, 1.2f};
        GameObject& det = tool.CreateChild("Detector");
        auto& trigger = det.AddComponent<BoxCollider2D>();
        trigger.size = {0.7f, 0.7f};
        trigger.isTrigger = true;
        trigger.offset = {0, 0.5f};  // the cloth's rubbing face sits above the grip
        BasicDrag& drag = tool.AddComponent<BasicDrag>();
        drag.Detector = &det;
        det.AddComponent<SpriteFaderDetection>().BD = &drag;
        return &drag;
    }

    // Makes a dirt patch as a child of the car, so `at` is relative to the car and the patch rides
    // along when it drives in and rises. `counter` names the LevelManager method called when the
    // fade completes.
    SpriteFader* MakePatch(BasicDrag& tool, Vec3 at, const char* counter) {
        GameObject& p = level->CAR->CreateChild("Patch");
        p.SetTag(ContactTags::SpriteFade);
        p.transform().SetLocalPosition(at);
        auto& c = p.AddComponent<BoxCollider2D>();
        c.size = {1, 0.8f};
        c.isTrigger = true;
        auto& f = p.AddComponent<SpriteFader>();
        f.BD = &tool;
        f.fadeType = FadeType::Out;
        f.fadeSpeed = 0.8f;
        f.spriteRenderer = &p.AddComponent<SpriteRenderer>();
        f.Indicator = &p.CreateChild("Hint");
        f.OnComplete.listeners.push_back(SceneEventListener::Calling(*level, counter));
        return &f;
    }

    /// Selects step `k` as its button would, then lets the step's player work it.
    void PlayStep(int k) {
        level->SelectTool(k);
        // A selected tool takes 1.6 s to land, so the player starts only once it is in place.
        world.Advance(1.7f);
        const ToolData& data = level->AllTools[static_cast<size_t>(k)];
        IStepPlayer* player = nullptr;
        // The first player that accepts the step wins, so the order in which they were registered
        // matters if two could handle it.
        for (auto& p : players)
            if (p->Handles(data, world)) {
                player = p.get();
                break;
            }
        // A fatal assertion leaves only this helper, not the calling test, which is why the
        // callers check toolsDone again with their own ASSERT.
        ASSERT_NE(player, nullptr);
        PointerScript script = player->Play(data, *level, world);
        // Ends as soon as the level leaves step `k`, and gives up after 3600 frames, one simulated
        // minute, so a stuck step fails instead of hanging. A script that runs out early is
        // followed by idle frames.
        for (int frame = 0; frame < 60 * 60 && level->toolsDone == k; ++frame) {
            PointerState s = script.Next() ? script.Current() : Idle();
            world.Step(kDt, s);
        }
        // The finger lifts once the step is over, as the autoplayer's next gesture would.
        world.Step(kDt, Idle());
    }

    World world;
    std::vector<std::unique_ptr<IStepPlayer>> players;
    GameManager* gm = nullptr;
    LevelManager* level = nullptr;
    BasicDrag* cloth = nullptr;
    BasicDrag* sponge = nullptr;
    std::vector<SpriteFader*> dirt;
    SpriteFader* mud = nullptr;
    SpriteRenderer* shine = nullptr;
    SpriteFadeOnMouseDown* press = nullptr;
};

TEST_F(CountedStepsTest, EachCountedStepFinishesAtItsTotalAndTheLevelCompletes) {
    world.Advance(4.7f);  // drive in, ramp up, first holder
    ASSERT_EQ(level->toolsDone, 0);

    PlayStep(0);
    ASSERT_EQ(level->toolsDone, 1);
    EXPECT_EQ(level->BodyDirtsDone, 2);
    EXPECT_TRUE(dirt[0]->isFadeComplete && dirt[1]->isFadeComplete);
    EXPECT_FALSE(cloth->is_allowed_to_return) << "the cloth stays where it was let go";
    EXPECT_TRUE(sponge->is_allowed_to_return);
    EXPECT_EQ(level->WindowsMudDone, 0) << "kinds are counted apart";
    // A stray extra report must not advance the level again.
    level->BodyDirtCleared();
    // The step finishes on the report that makes the count equal the total, so this third report
    // out of two is past that point and has no effect on the sequence.
    EXPECT_EQ(level->toolsDone, 1);
    world.Advance(1.6f);  // the cloth hops off; the next step is offered
    EXPECT_FALSE(cloth->gameObject().activeSelf());
    EXPECT_FALSE(gm->ProgressBar->activeSelf()) << "the finished group does not bring its bar back";

    PlayStep(1);
    ASSERT_EQ(level->toolsDone, 2);
    EXPECT_EQ(level->WindowsMudDone, 1);
    EXPECT_TRUE(mud->isFadeComplete);
    EXPECT_FALSE(sponge->is_allowed_to_return);
    world.Advance(1.6f);

    PlayStep(2);
    ASSERT_EQ(level->toolsDone, 3);
    EXPECT_EQ(shine->color.a, 1);
    // Completion opens its panel two seconds after the last step, so 2.5 s leaves a margin.
    world.Advance(2.5f);
    EXPECT_TRUE(gm->Complete_Panel->activeSelf());
}

TEST_F(CountedStepsTest, TheGroupBarShowsTheAverageWhileTheCarIsBeingCleaned) {
    world.Advance(4.7f);
    level->SelectTool(0);
    world.Advance(1.7f);
    dirt[0]->currentAlpha = 0.5f;  // half rubbed off
    // Reports every 0.1 s each restart the half-second fill from where the bar is, so it
    // closes in on the average (about a third of the gap per report) rather than landing.
    world.Advance(1.2f);
    EXPECT_TRUE(gm->ProgressBar->activeSelf());
    // One patch half cleared and one untouched average (0.5 + 0) / 2 = 0.25. About twelve reports
    // in 1.2 s leave roughly (2/3)^12 of the gap, under one percent, which fits well inside the
    // tolerance.
    EXPECT_NEAR(gm->ProgressFiller->fillAmount, 0.25f, 0.01f);
}

}  // namespace
}  // namespace carspa
