#include "app/TitleScreen.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "persistence/PrefKeys.hpp"
#include "render/Button.hpp"
#include "render/Canvas.hpp"
#include "render/Image.hpp"
#include "render/RectTransform.hpp"
#include "render/Text.hpp"
#include "render/UiBuild.hpp"

namespace carspa {

namespace {

// Layout in reference units of the 720x1280 canvas, y up, from the canvas centre.
constexpr float kCarW = 640 * 0.7f, kCarH = 300 * 0.7f;
constexpr float kCarY = -120;
constexpr float kRoadTop = -220;
constexpr float kDrive = 6.0f;  // seconds for the car to cross the screen
constexpr float kTravel = 720 + kCarW * 2;

using UiBuild::AddImage;
using UiBuild::AddText;
using UiBuild::Layout;
using UiBuild::MakeSprite;

}  // namespace

TitleScreen& TitleScreen::Build(World& world) {
    GameObject& root = world.CreateObject("Title");
    root.AddComponent<Canvas>();
    auto& title = root.AddComponent<TitleScreen>();
    title.car_ = MakeSprite("art/title/car.svg", 640, 300);
    title.wheel_ = MakeSprite("art/title/wheel.svg", 120, 120);
    title.bubble_ = MakeSprite("art/title/bubble.svg", 100, 100);
    title.play_ = MakeSprite("art/ui/btn_pill_green.svg", 300, 110);

    // Sky over the whole canvas, whatever the screen's shape.
    GameObject& sky = root.CreateChild("Sky");
    UiBuild::Stretch(sky);
    AddImage(sky, nullptr, Color::FromBytes(120, 200, 255));

    // The road from the bottom edge up to a fixed height below the centre.
    GameObject& road = root.CreateChild("Road");
    auto& roadRect = Layout(road, {0, kRoadTop});
    roadRect.anchorMin = {0, 0};
    roadRect.anchorMax = {1, 0.5f};
    roadRect.pivot = {0.5f, 0};
    AddImage(road, nullptr, Color::FromBytes(86, 178, 120));
    GameObject& lane = road.CreateChild("Lane");
    auto& laneRect = Layout(lane, {0, 10}, {0, -14});
    laneRect.anchorMin = {0, 1};
    laneRect.anchorMax = {1, 1};
    laneRect.pivot = {0.5f, 1};
    AddImage(lane, nullptr, Color::FromBytes(255, 255, 255, 150));

    for (size_t i = 0; i < title.bubbles_.size(); ++i) {
        GameObject& b = root.CreateChild("Bubble" + std::to_string(i));
        const float size = 36 + 9.0f * static_cast<float>(i % 5);
        Layout(b, {size, size});
        AddImage(b, &title.bubble_);
        title.bubbles_[i] = &b.transform();
    }

    GameObject& car = root.CreateChild("Car");
    Layout(car, {kCarW, kCarH}, {-kTravel / 2, kCarY});
    AddImage(car, &title.car_);
    title.carTransform_ = &car.transform();
    const Vec2 wheelAt[2] = {{(160 - 320) * 0.7f, -(240 - 150) * 0.7f},
                             {(490 - 320) * 0.7f, -(240 - 150) * 0.7f}};
    for (size_t i = 0; i < 2; ++i) {
        GameObject& w = car.CreateChild(i == 0 ? "BackWheel" : "FrontWheel");
        Layout(w, {84, 84}, wheelAt[i]);
        AddImage(w, &title.wheel_);
        title.wheels_[i] = &w.transform();
    }

    GameObject& name = root.CreateChild("Name");
    Layout(name, {720, 200}, {0, 290});
    AddText(name, "Car Spa", FontFace::Title, 150, 8);
    GameObject& tagline = root.CreateChild("Tagline");
    Layout(tagline, {720, 70}, {0, 165});
    AddText(tagline, "Make every car sparkle!", FontFace::Body, 44, 3);

    GameObject& play = root.CreateChild("Play");
    Layout(play, {300, 110}, {0, -480});
    AddImage(play, &title.play_).raycastTarget = true;
    play.AddComponent<Button>().onClick.AddListener(title, [&title] { title.Play(); });
    GameObject& label = play.CreateChild("Label");
    Layout(label, {300, 100}, {0, 4});
    AddText(label, "Play", FontFace::Title, 60, 4);

    title.Place();
    return title;
}

void TitleScreen::Update() {
    Place();
}

void TitleScreen::Play() {
    if (loading_ || nextScene < 0) return;
    loading_ = true;
    if (carsInGame > 0) {
        IPrefs& prefs = world().prefs();
        const int newest = PrefKeys::Get(prefs, PrefKeys::CarsUnlocked) - 1;
        PrefKeys::Set(prefs, PrefKeys::SelectedCar, std::clamp(newest, 0, carsInGame - 1));
    }
    world().LoadScene(nextScene);
}

void TitleScreen::Place() {
    const float t = static_cast<float>(world().time().time);

    // The car drives in from the left and out to the right, bobbing on its springs, then
    // comes round again; its wheels turn at the speed it rolls.
    const float u = std::fmod(t, kDrive) / kDrive;
    const float bounce = 4 * std::sin(t * 14);
    carTransform_->SetLocalPosition({-kTravel / 2 + kTravel * u, kCarY + bounce, 0});
    const float degrees = -std::fmod(t * 9, 2 * kPi) * kRadToDeg;
    for (Transform* w : wheels_) {
        Vec3 p = w->LocalPosition();
        p.y = -(240 - 150) * 0.7f - bounce;  // the body bobs, the wheels stay on the road
        w->SetLocalPosition(p);
        w->SetLocalEulerAngles({0, 0, degrees});
    }

    // Bubbles drift up at their own speeds; the pattern repeats every few seconds.
    for (size_t i = 0; i < bubbles_.size(); ++i) {
        const float fi = static_cast<float>(i);
        const float speed = 60 + 17.0f * static_cast<float>(i % 4);
        const float rise = std::fmod(t * speed + 173.0f * fi, 1100.0f);
        const float x = 60 + std::fmod(83.0f * static_cast<float>(i * i + 3), 600.0f) +
                        18 * std::sin(t * 1.3f + fi);
        bubbles_[i]->SetLocalPosition({x - 360, -420 + rise, 0});
    }
}

}  // namespace carspa
