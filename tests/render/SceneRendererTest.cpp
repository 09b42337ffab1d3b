#include <gtest/gtest.h>

#include <algorithm>

#include "AllocationCounter.hpp"
#include "core/Behaviour.hpp"
#include "core/Camera.hpp"
#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "render/Canvas.hpp"
#include "render/Image.hpp"
#include "render/ParticleSystem.hpp"
#include "render/RectTransform.hpp"
#include "render/SceneRenderer.hpp"
#include "render/SpriteRenderer.hpp"
#include "render/Text.hpp"

namespace carspa {
namespace {

Sprite MakeSprite(float w, float h, uint32_t id) {
    Sprite s;
    s.path = "art/test" + std::to_string(id) + ".svg";
    s.width = w;
    s.height = h;
    s.id = id;
    return s;
}

// Switches a level on a moment after the scene starts, as the gameplay scene's manager does.
class Starter : public Behaviour {
  public:
    GameObject* level = nullptr;
    GameObject* piece = nullptr;  // one deeper in the scene, switched on too
    void ShowsSoon(std::vector<GameObject*>& soon) const override {
        for (GameObject* o : {level, piece})
            if (o) soon.push_back(o);
    }
};

std::vector<const DrawQuad*> Quads(const DrawList& list) {
    std::vector<const DrawQuad*> out;
    for (const DrawItem& item : list.Items())
        if (item.kind == DrawItem::Kind::Quad) out.push_back(&list.Quad(item.index));
    return out;
}

struct CameraCase {
    Vec2 screen;
    float orthographicSize;
    Vec2 cameraAt;
};

// A 200x100 sprite at 100 px per unit is 2x1 world units; its corners must land where the
// camera itself says those world points are.
TEST(SceneRendererTest, SpriteCornersFollowTheCameraAtTwoAspects) {
    const CameraCase cases[] = {
        {{1080, 1920}, 5, {0, 0}},
        {{1080, 2340}, 6.4365f, {0.5f, -1}},
    };
    for (const CameraCase& c : cases) {
        World world;
        world.screenSize = c.screen;
        GameObject& camObj = world.CreateObject("Main Camera");
        camObj.transform().SetLocalPosition({c.cameraAt.x, c.cameraAt.y, -10});
        Camera& cam = camObj.AddComponent<Camera>();
        cam.orthographicSize = c.orthographicSize;
        ASSERT_EQ(world.mainCamera, &cam);

        const Sprite sprite = MakeSprite(200, 100, 1);
        GameObject& car = world.CreateObject("Car");
        car.transform().SetLocalPosition({1, 2, 0});
        car.AddComponent<SpriteRenderer>().sprite = &sprite;

        DrawList list;
        SceneRenderer renderer;
        renderer.Build(world, list);
        const auto quads = Quads(list);
        ASSERT_EQ(quads.size(), 1u);
        const Vec3 expected[4] = {{0, 2.5f, 0}, {2, 2.5f, 0}, {2, 1.5f, 0}, {0, 1.5f, 0}};
        for (int i = 0; i < 4; ++i) {
            const Vec3 s = cam.WorldToScreenPoint(expected[i]);
            EXPECT_NEAR(quads[0]->corners[i].x, s.x, 0.01f) << "corner " << i;
            EXPECT_NEAR(quads[0]->corners[i].y, s.y, 0.01f) << "corner " << i;
        }
        if (c.screen.y == 2340) {
            // 2340 px over 12.873 units: 181.776 px per unit, centred on (0.5, -1).
            EXPECT_NEAR(quads[0]->corners[0].x, 540 - 0.5f * 181.776f, 0.02f);
            EXPECT_NEAR(quads[0]->corners[0].y, 1170 - 3.5f * 181.776f, 0.02f);
        }
        if (c.screen.y == 1920) {
            // 1920 px over 10 units: 192 px per unit, the origin at the screen's centre.
            EXPECT_NEAR(quads[0]->corners[0].x, 540, 0.01f);
            EXPECT_NEAR(quads[0]->corners[0].y, 480, 0.01f);
            EXPECT_NEAR(quads[0]->corners[2].x, 924, 0.01f);
            EXPECT_NEAR(quads[0]->corners[2].y, 672, 0.01f);
        }
    }
}

TEST(SceneRendererTest, TurnedScaledAndFlippedSprite) {
    World world;
    world.screenSize = {1000, 1000};
    world.CreateObject("Cam").AddComponent<Camera>().orthographicSize = 5;  // 100 px per unit
    const Sprite sprite = MakeSprite(100, 100, 1);
    Sprite offCentre = MakeSprite(100, 100, 2);
    offCentre.pivot = {0, 0};
    GameObject& a = world.CreateObject("A");
    a.transform().SetLocalEulerAngles({0, 0, 90});
    a.transform().SetLocalScale({2, 1, 1});
    a.AddComponent<SpriteRenderer>().sprite = &sprite;
    GameObject& b = world.CreateObject("B");
    SpriteRenderer& bsr = b.AddComponent<SpriteRenderer>();
    bsr.sprite = &offCentre;
    bsr.flipX = true;

    DrawList list;
    SceneRenderer().Build(world, list);
    const auto q = Quads(list);
    ASSERT_EQ(q.size(), 2u);
    // Turned a quarter: the local top-left (-1, 0.5) goes to world (-0.5, -1).
    EXPECT_NEAR(q[0]->corners[0].x, 450, 0.01f);
    EXPECT_NEAR(q[0]->corners[0].y, 600, 0.01f);
    // Mirrored about its pivot at the lower-left: it now reaches left of the object.
    EXPECT_TRUE(q[1]->flipX);
    EXPECT_NEAR(q[1]->corners[0].x, 400, 0.01f);
    EXPECT_NEAR(q[1]->corners[1].x, 500, 0.01f);
}

TEST(SceneRendererTest, SortsByLayerThenOrderThenDepthThenTreeOrder) {
    World world;
    world.CreateObject("Cam").AddComponent<Camera>();
    const Sprite s1 = MakeSprite(10, 10, 1), s2 = MakeSprite(10, 10, 2), s3 = MakeSprite(10, 10, 3),
                 s4 = MakeSprite(10, 10, 4), s5 = MakeSprite(10, 10, 5), s6 = MakeSprite(10, 10, 6);
    auto add = [&](GameObject& parent, const Sprite& s, const char* layer, int order) {
        GameObject& o = world.CreateObject(s.path, &parent);
        SpriteRenderer& r = o.AddComponent<SpriteRenderer>();
        r.sprite = &s;
        r.sortingLayerName = layer;
        r.sortingOrder = order;
        return &o;
    };
    GameObject& root = world.CreateObject("Level");
    add(root, s1, "Foreground", 0);
    GameObject* parent = add(root, s2, "Default", 5);
    add(*parent, s3, "Default", 5);                     // a child after its parent on a tie
    GameObject* nearer = add(root, s1, "Default", -1);  // tied with s4, earlier, but nearer
    nearer->transform().SetLocalPosition({0, 0, -1});
    add(root, s4, "Default", -1);
    const Sprite s7 = MakeSprite(10, 10, 7);
    add(root, s7, "Default", -1)->transform().SetLocalPosition({0, 0, 2});  // farther still
    add(root, s5, "NoSuchLayer", 5);                                        // sorts as Default
    add(root, s6, "Background", 100);
    GameObject* hidden = add(root, s6, "Effects", 0);
    hidden->SetActive(false);

    DrawList list;
    SceneRenderer().Build(world, list);
    std::vector<uint32_t> ids;
    for (const DrawQuad* q : Quads(list)) ids.push_back(q->sprite->id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{6, 7, 4, 1, 2, 3, 5, 1}));
}

TEST(SceneRendererTest, WorldFirstThenCanvasesInOrderParentsBeforeChildren) {
    World world;
    world.screenSize = {720, 1280};
    world.CreateObject("Cam").AddComponent<Camera>();
    const Sprite world1 = MakeSprite(10, 10, 1), ui = MakeSprite(10, 10, 2);
    GameObject& top = world.CreateObject("Top");
    top.AddComponent<Canvas>().sortingOrder = 1;
    top.AddComponent<RectTransform>();
    world.CreateObject("Panel", &top).AddComponent<Image>().color = Color::FromBytes(255, 0, 0);
    GameObject& back = world.CreateObject("Back");
    back.AddComponent<Canvas>();
    GameObject& panel = world.CreateObject("Panel", &back);
    panel.AddComponent<RectTransform>();
    panel.AddComponent<Image>().sprite = &ui;
    GameObject& label = world.CreateObject("Label", &panel);
    label.AddComponent<RectTransform>();
    label.AddComponent<Text>().text = "Coins";
    world.CreateObject("Car").AddComponent<SpriteRenderer>().sprite = &world1;

    DrawList list;
    SceneRenderer().Build(world, list);
    const auto& items = list.Items();
    ASSERT_EQ(items.size(), 3u)
        << "the red panel has no RectTransform: an empty rect draws nothing";
    EXPECT_EQ(list.Quad(items[0].index).sprite, &world1);
    EXPECT_EQ(list.Quad(items[1].index).sprite, &ui);
    EXPECT_EQ(items[2].kind, DrawItem::Kind::Text);
    EXPECT_EQ(list.Text(items[2].index).text, "Coins");
}

// What is built but not shown, for making its art ready ahead: a closed panel of an open
// canvas (laid out as it would draw) and a view a level switches to, but not what shows now,
// nor a whole part of the scene set aside at its top (another level).
TEST(SceneRendererTest, DormantListHoldsClosedPanelsAndHiddenViewsOnly) {
    World world;
    world.screenSize = {720, 1280};
    world.CreateObject("Cam").AddComponent<Camera>();
    const Sprite shown = MakeSprite(10, 10, 1), panelArt = MakeSprite(10, 10, 2),
                 viewArt = MakeSprite(100, 100, 3), otherLevel = MakeSprite(10, 10, 4);
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& open = world.CreateObject("Open", &canvas);
    open.AddComponent<RectTransform>().sizeDelta = {100, 100};
    open.AddComponent<Image>().sprite = &shown;
    GameObject& panel = world.CreateObject("Panel", &canvas);
    panel.AddComponent<RectTransform>().sizeDelta = {300, 200};
    panel.SetActive(false);
    GameObject& piece = world.CreateObject("Piece", &panel);
    piece.AddComponent<RectTransform>().sizeDelta = {300, 200};
    piece.AddComponent<Image>().sprite = &panelArt;
    GameObject& level = world.CreateObject("Level");
    GameObject& view = world.CreateObject("SecondView", &level);
    view.SetActive(false);
    world.CreateObject("Backdrop", &view).AddComponent<SpriteRenderer>().sprite = &viewArt;
    GameObject& other = world.CreateObject("OtherLevel");
    world.CreateObject("Car", &other).AddComponent<SpriteRenderer>().sprite = &otherLevel;
    other.SetActive(false);

    DrawList list;
    SceneRenderer renderer;
    renderer.BuildDormant(world, list);
    const auto quads = Quads(list);
    ASSERT_EQ(quads.size(), 2u);
    const DrawQuad& p = quads[0]->sprite == &panelArt ? *quads[0] : *quads[1];
    const DrawQuad& v = quads[0]->sprite == &viewArt ? *quads[0] : *quads[1];
    ASSERT_EQ(p.sprite, &panelArt);
    ASSERT_EQ(v.sprite, &viewArt);
    // Laid out where it will open: the canvas's scale applies.
    DrawList drawn;
    panel.SetActive(true);
    renderer.Build(world, drawn);
    const DrawQuad* open2 = nullptr;
    for (const DrawQuad* q : Quads(drawn))
        if (q->sprite == &panelArt) open2 = q;
    ASSERT_NE(open2, nullptr);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(p.corners[i].x, open2->corners[i].x, 1e-3f);
        EXPECT_NEAR(p.corners[i].y, open2->corners[i].y, 1e-3f);
    }

    // The level a script switches on a moment in: listed with its own hidden view ahead, and
    // on its own, as it will show, for the loading hold; so is a panel deeper in the scene
    // that it switches on too, laid out where it opens.
    const Sprite otherView = MakeSprite(10, 10, 5);
    GameObject& hidden = world.CreateObject("OtherView", &other);
    hidden.SetActive(false);
    hidden.AddComponent<SpriteRenderer>().sprite = &otherView;
    Starter& starter = world.CreateObject("Starter").AddComponent<Starter>();
    starter.level = &other;
    starter.piece = &panel;
    auto sprites = [&](const DrawList& l) {
        std::vector<const Sprite*> out;
        for (const DrawQuad* q : Quads(l)) out.push_back(q->sprite);
        std::sort(out.begin(), out.end());
        return out;
    };
    panel.SetActive(false);
    renderer.BuildDormant(world, list);
    std::vector<const Sprite*> expected{&panelArt, &viewArt, &otherLevel, &otherView};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sprites(list), expected);
    renderer.BuildSoon(world, list);
    std::vector<const Sprite*> soon{&otherLevel, &panelArt};
    std::sort(soon.begin(), soon.end());
    EXPECT_EQ(sprites(list), soon);
    for (const DrawQuad* q : Quads(list))
        if (q->sprite == &panelArt)
            for (int i = 0; i < 4; ++i) {
                EXPECT_NEAR(q->corners[i].x, open2->corners[i].x, 1e-3f);
                EXPECT_NEAR(q->corners[i].y, open2->corners[i].y, 1e-3f);
            }
    other.SetActive(true);  // switched on: no longer coming
    panel.SetActive(true);
    renderer.BuildSoon(world, list);
    EXPECT_TRUE(list.Items().empty());
}

// What the finger holds draws over the play canvases (the HUD, trays, captions), in its own
// world order, and under the overlays (fades, panels); with no overlay up, over all the UI.
TEST(SceneRendererTest, LiftedWorldRenderersDrawOverThePlayUiAndUnderTheOverlays) {
    World world;
    world.screenSize = {720, 1280};
    world.CreateObject("Cam").AddComponent<Camera>();
    const Sprite car = MakeSprite(10, 10, 1), tool = MakeSprite(10, 10, 2),
                 nozzle = MakeSprite(10, 10, 3), hud = MakeSprite(10, 10, 4),
                 tray = MakeSprite(10, 10, 5), fade = MakeSprite(10, 10, 6);
    auto canvas = [&](const char* name, int order, const Sprite& sprite) -> GameObject& {
        GameObject& root = world.CreateObject(name);
        root.AddComponent<Canvas>().sortingOrder = order;
        root.AddComponent<RectTransform>();
        GameObject& image = world.CreateObject("Image", &root);
        image.AddComponent<RectTransform>().sizeDelta = {10, 10};
        image.AddComponent<Image>().sprite = &sprite;
        return root;
    };
    GameObject& overlay = canvas("Overlay", Canvas::kOverlayOrder, fade);
    canvas("Level", 1, tray);
    canvas("HUD", 0, hud);
    auto sprite = [&](const char* name, const Sprite& s, const char* layer, bool lifted) {
        auto& r = world.CreateObject(name).AddComponent<SpriteRenderer>();
        r.sprite = &s;
        r.sortingLayerName = layer;
        r.aboveUi = lifted;
    };
    sprite("Tool", tool, "Effects", true);
    sprite("Car", car, "Car", false);
    sprite("Nozzle", nozzle, "Tools", true);

    DrawList list;
    auto order = [&] {
        SceneRenderer().Build(world, list);
        std::vector<uint32_t> ids;
        for (const DrawQuad* q : Quads(list)) ids.push_back(q->sprite ? q->sprite->id : 0);
        return ids;
    };
    EXPECT_EQ(order(), (std::vector<uint32_t>{1, 4, 5, 3, 2, 6}));
    overlay.SetActive(false);
    EXPECT_EQ(order(), (std::vector<uint32_t>{1, 4, 5, 3, 2}));
}

TEST(SceneRendererTest, SteadyFramesDrawWithoutAllocating) {
    World world;
    world.CreateObject("Cam").AddComponent<Camera>();
    const Sprite sprite = MakeSprite(64, 64, 1);
    for (int i = 0; i < 200; ++i) {
        GameObject& o = world.CreateObject("S" + std::to_string(i));
        o.transform().SetLocalPosition({i * 0.01f, 0, 0});
        SpriteRenderer& r = o.AddComponent<SpriteRenderer>();
        r.sprite = &sprite;
        r.sortingOrder = i % 7;
    }
    ParticleSystem& ps = world.CreateObject("Sparks").AddComponent<ParticleSystem>();
    ps.loop = true;
    ps.burstCount = 50;
    ps.emissionRate = 0;
    ps.startLifetime = 100;
    ps.Stop();  // it started on waking, before the burst was set
    ps.Play();
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    for (int i = 0; i < 20; ++i) {
        GameObject& o = world.CreateObject("Row", &canvas);
        o.AddComponent<RectTransform>();
        o.AddComponent<Image>().type = ImageType::Filled;
        o.AddComponent<Text>().text = "Row number " + std::to_string(i) + " of the list";
    }
    DrawList list;
    SceneRenderer renderer;
    {
        test::AllocationCounter warmUp;  // the lists grow to their size: the counter sees it
        renderer.Build(world, list);
        EXPECT_GT(warmUp.Count(), 0u);
    }
    renderer.Build(world, list);
    const size_t expected = list.Items().size();
    test::AllocationCounter count;
    for (int frame = 0; frame < 10; ++frame) renderer.Build(world, list);
    EXPECT_EQ(count.Count(), 0u);
    EXPECT_EQ(list.Items().size(), expected);
    EXPECT_EQ(expected, 200u + 50u + 40u);
}

}  // namespace
}  // namespace carspa
