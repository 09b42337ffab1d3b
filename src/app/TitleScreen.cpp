#include "app/TitleScreen.hpp"

#include <algorithm>
#include <cmath>

#include "core/World.hpp"

namespace carspa {

namespace {
Sprite MakeSprite(const char* path, float w, float h, uint32_t id) {
    Sprite s;
    s.path = path;
    s.width = w;
    s.height = h;
    s.id = id;
    return s;
}
// Reference canvas; the screen scales it uniformly.
constexpr float kRefW = 720, kRefH = 1280;
constexpr float kCarW = 640, kCarH = 300;
constexpr float kDrive = 6.0f;  // seconds for the car to cross the screen
}  // namespace

TitleScreen::TitleScreen()
    : car_(MakeSprite("art/title/car.svg", kCarW, kCarH, 0xC0DE0001)),
      wheel_(MakeSprite("art/title/wheel.svg", 120, 120, 0xC0DE0002)),
      bubble_(MakeSprite("art/title/bubble.svg", 100, 100, 0xC0DE0003)),
      barBack_(MakeSprite("art/title/bar_back.svg", 560, 56, 0xC0DE0004)),
      barFill_(MakeSprite("art/title/bar_fill.svg", 548, 44, 0xC0DE0005)) {}

void TitleScreen::Update() {
    elapsed_ += world().time().deltaTime;
    if (elapsed_ < duration || loading_) return;
    if (nextScene >= 0) {
        loading_ = true;
        world().LoadScene(nextScene);
    } else {
        elapsed_ = 0;
    }
}

void TitleScreen::AddSprite(DrawList& list, const Sprite& sprite, Vec2 centre, Vec2 size,
                            float angle, Color tint) const {
    DrawQuad& q = list.AddQuad();
    q.sprite = &sprite;
    q.tint = tint;
    const float c = std::cos(angle), s = std::sin(angle);
    const Vec2 hx{c * size.x / 2, s * size.x / 2}, hy{-s * size.y / 2, c * size.y / 2};
    q.corners[0] = centre - hx - hy;
    q.corners[1] = centre + hx - hy;
    q.corners[2] = centre + hx + hy;
    q.corners[3] = centre - hx + hy;
}

void TitleScreen::Draw(DrawList& list, Vec2 screen) const {
    const float k = std::min(screen.x / kRefW, screen.y / kRefH);
    const Vec2 origin{(screen.x - kRefW * k) / 2, (screen.y - kRefH * k) / 2};
    auto at = [&](float x, float y) { return Vec2{origin.x + x * k, origin.y + y * k}; };
    list.clearColor = Color::FromBytes(120, 200, 255);

    // Road across the whole screen width, below the car.
    const float roadTop = origin.y + 860 * k;
    DrawQuad& road = list.AddQuad();
    road.tint = Color::FromBytes(86, 178, 120);
    road.corners[0] = {0, roadTop};
    road.corners[1] = {screen.x, roadTop};
    road.corners[2] = {screen.x, screen.y};
    road.corners[3] = {0, screen.y};
    DrawQuad& lane = list.AddQuad();
    lane.tint = Color::FromBytes(255, 255, 255, 150);
    lane.corners[0] = {0, roadTop + 14 * k};
    lane.corners[1] = {screen.x, roadTop + 14 * k};
    lane.corners[2] = {screen.x, roadTop + 24 * k};
    lane.corners[3] = {0, roadTop + 24 * k};

    // Bubbles drift up at their own speeds; the pattern repeats every few seconds.
    const float t = static_cast<float>(world().time().time);
    for (int i = 0; i < 9; ++i) {
        const float speed = 60 + 17.0f * static_cast<float>(i % 4);
        const float phase = std::fmod(t * speed + 173.0f * static_cast<float>(i), 1100.0f);
        const float x = 60 + std::fmod(83.0f * static_cast<float>(i * i + 3), 600.0f) +
                        18 * std::sin(t * 1.3f + static_cast<float>(i));
        const float size = (36 + 9.0f * static_cast<float>(i % 5)) * k;
        AddSprite(list, bubble_, at(x, 1060 - phase), {size, size}, 0, Color::White());
    }

    // The car drives in from the left and out to the right, then comes round again.
    const float travel = kRefW + kCarW * 0.7f * 2;
    const float u = std::fmod(t, kDrive) / kDrive;
    const float carX = -kCarW * 0.7f + travel * u;
    const float bounce = 4 * std::sin(t * 14);
    const Vec2 carSize{kCarW * 0.7f * k, kCarH * 0.7f * k};
    const Vec2 carCentre = at(carX, 760 + bounce);
    AddSprite(list, car_, carCentre, carSize, 0, Color::White());
    const float wheelSpin = t * 9;
    const float wheelR = 60 * 0.7f * k;
    for (float wx : {160.0f, 490.0f}) {
        const Vec2 c{carCentre.x + (wx - kCarW / 2) * 0.7f * k,
                     carCentre.y + (240 - kCarH / 2) * 0.7f * k - bounce * k};
        AddSprite(list, wheel_, c, {wheelR * 2, wheelR * 2}, wheelSpin, Color::White());
    }

    DrawText& title = list.AddText();
    title.text = "Car Spa";
    title.face = FontFace::Title;
    title.pixelSize = 150 * k;
    title.box = {origin.x, origin.y + 250 * k, kRefW * k, 200 * k};
    title.color = Color::White();
    title.outline = 8 * k;
    title.outlineColor = Color::FromBytes(31, 95, 139);

    DrawText& sub = list.AddText();
    sub.text = "Make every car sparkle!";
    sub.face = FontFace::Body;
    sub.pixelSize = 44 * k;
    sub.box = {origin.x, origin.y + 440 * k, kRefW * k, 70 * k};
    sub.color = Color::FromBytes(255, 255, 255);
    sub.outline = 3 * k;
    sub.outlineColor = Color::FromBytes(31, 95, 139);

    AddSprite(list, barBack_, at(360, 1130), {560 * k, 56 * k}, 0, Color::White());
    DrawQuad& fill = list.AddQuad();
    fill.sprite = &barFill_;
    const Vec2 fc = at(360, 1130);
    const Vec2 half{548 * k / 2, 44 * k / 2};
    fill.corners[0] = fc - half;
    fill.corners[1] = {fc.x + half.x, fc.y - half.y};
    fill.corners[2] = fc + half;
    fill.corners[3] = {fc.x - half.x, fc.y + half.y};
    fill.filled = true;
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillAmount = Progress();

    DrawText& loading = list.AddText();
    loading.text = "Loading...";
    loading.face = FontFace::Body;
    loading.pixelSize = 36 * k;
    loading.box = {origin.x, origin.y + 1170 * k, kRefW * k, 60 * k};
    loading.color = Color::White();
}

}  // namespace carspa
