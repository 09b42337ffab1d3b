/*
 * Plays a simulated rewarded video: an animated scene made of UI objects, a countdown, a progress
 * bar and a close button. Show stores the request before Build, because Build reads its network
 * name and duration, then lowers the game's sound and makes the overlay current. Update adds frame
 * time to elapsed_, reports completion once, and has Animate set the picture from elapsed_ and
 * finished_. Close restores the sound and runs onClosed whether or not the video has finished;
 * after an early close onCompleted has not run.
 */
#include "ads/RewardedVideoOverlay.hpp"

#include <cmath>
#include <string>

#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "render/AudioOutput.hpp"
#include "render/Button.hpp"
#include "render/Image.hpp"
#include "render/RectTransform.hpp"
#include "render/Text.hpp"
#include "render/UiBuild.hpp"

namespace carspa {

namespace {

using UiBuild::AddImage;
using UiBuild::AddText;
using UiBuild::Layout;
using UiBuild::MakeSprite;

constexpr float kCarW = 640 * 0.62f, kCarH = 300 * 0.62f;
constexpr float kCarY = -150;
// A point 240 down the 300-high sprite lies 90 below its middle, which gives -55.8 at the car's
// scale.
constexpr float kWheelY = -(240 - 150) * 0.62f;
constexpr std::array<const char*, 3> kSlogans{"Bubble Blast!", "Shine in seconds!",
                                              "Get yours today!"};

}  // namespace

RewardedVideoOverlay& RewardedVideoOverlay::Show(World& world, Request request) {
    GameObject& root = MakeScreenRoot(world, "RewardedVideo", kSortingOrder);
    auto& overlay = root.AddComponent<RewardedVideoOverlay>();
    overlay.request_ = std::move(request);
    overlay.Build();
    overlay.Duck(true);
    overlay.BecomeCurrent();
    return overlay;
}

void RewardedVideoOverlay::Build() {
    car_ = MakeSprite("art/ads/promo_car.svg", 640, 300);
    wheel_ = MakeSprite("art/ads/promo_wheel.svg", 120, 120);
    bubble_ = MakeSprite("art/fx/soap_bubble.svg", 64, 64);
    sparkle_ = MakeSprite("art/fx/sparkle.svg", 64, 64);
    badge_ = MakeSprite("art/ui/btn_pill_yellow.svg", 300, 110);
    closeSprite_ = MakeSprite("art/ui/btn_close.svg", 90, 90);
    barBack_ = MakeSprite("art/ui/progress_bg.svg", 480, 60);
    barFill_ = MakeSprite("art/ui/progress_fill.svg", 456, 34);
    panel_ = MakeSprite("art/ui/panel.svg", 620, 820);
    GameObject& root = gameObject();
    UiBuild::Stretch(root);

    // Black behind everything, taking every press that misses the close button.
    GameObject& backdrop = root.CreateChild("Backdrop");
    UiBuild::Stretch(backdrop);
    AddImage(backdrop, nullptr, Color::Black()).raycastTarget = true;

    // The commercial: a car rolls in under rising bubbles and sparkles, slogans change.
    GameObject& video = root.CreateChild("Video");
    UiBuild::Stretch(video);
    sky_ = &AddImage(video, nullptr, Color::FromBytes(63, 169, 245));
    GameObject& floor = video.CreateChild("Floor");
    auto& floorRect = Layout(floor, {0, -260});
    floorRect.anchorMin = {0, 0};
    floorRect.anchorMax = {1, 0.5f};
    floorRect.pivot = {0.5f, 0};
    AddImage(floor, nullptr, Color::FromBytes(61, 217, 160));
    for (size_t i = 0; i < bubbles_.size(); ++i) {
        GameObject& b = video.CreateChild("Bubble" + std::to_string(i));
        const float size = 40 + 12.0f * static_cast<float>(i % 4);
        Layout(b, {size, size});
        AddImage(b, &bubble_);
        bubbles_[i] = &b.transform();
    }
    GameObject& car = video.CreateChild("Car");
    Layout(car, {kCarW, kCarH}, {-700, kCarY});
    AddImage(car, &car_);
    carTransform_ = &car.transform();
    // Measured from the middle of the 640-wide sprite: -99.2 for the back wheel, 105.4 for the
    // front one.
    const float wheelX[2] = {(160 - 320) * 0.62f, (490 - 320) * 0.62f};
    for (size_t i = 0; i < 2; ++i) {
        GameObject& w = car.CreateChild(i == 0 ? "BackWheel" : "FrontWheel");
        Layout(w, {74, 74}, {wheelX[i], kWheelY});
        AddImage(w, &wheel_);
        wheels_[i] = &w.transform();
    }
    for (size_t i = 0; i < sparkles_.size(); ++i) {
        GameObject& s = video.CreateChild("Sparkle" + std::to_string(i));
        Layout(s, {70, 70});
        AddImage(s, &sparkle_);
        sparkles_[i] = &s.transform();
    }
    GameObject& slogan = video.CreateChild("Slogan");
    Layout(slogan, {700, 160}, {0, 230});
    slogan_ = &AddText(slogan, kSlogans[0], FontFace::Title, 66, 6, kScreenInk);

    // What marks it as an ad, the countdown and the close button, along the top.
    GameObject& badge = root.CreateChild("AdMark");
    auto& badgeRect = Layout(badge, {104, 44}, {70, -50});
    badgeRect.anchorMin = badgeRect.anchorMax = {0, 1};
    AddImage(badge, &badge_);
    GameObject& badgeText = badge.CreateChild("Label");
    UiBuild::Stretch(badgeText);
    AddText(badgeText, "Ad", FontFace::Title, 30).color = kScreenInk;
    GameObject& sponsor = root.CreateChild("Sponsor");
    auto& sponsorRect = Layout(sponsor, {460, 40}, {248, -100});
    sponsorRect.anchorMin = sponsorRect.anchorMax = {0, 1};
    Text& sponsorText = AddText(sponsor, "", FontFace::Body, 26, 2, kScreenInk);
    sponsorText.text = "Sponsored video - " + request_.network;
    sponsorText.alignment = TextAlign::Left;

    GameObject& countdown = root.CreateChild("Countdown");
    auto& countdownRect = Layout(countdown, {280, 50}, {-250, -50});
    countdownRect.anchorMin = countdownRect.anchorMax = {1, 1};
    countdown_ = &AddText(countdown, "", FontFace::Title, 32, 3, kScreenInk);
    countdown_->alignment = TextAlign::Right;

    GameObject& close = root.CreateChild("Close");
    auto& closeRect = Layout(close, {80, 80}, {-55, -50});
    closeRect.anchorMin = closeRect.anchorMax = {1, 1};
    closeImage_ = &AddImage(close, &closeSprite_);
    closeImage_->raycastTarget = true;
    close_ = &close.AddComponent<Button>();
    close_->targetGraphic = closeImage_;
    close_->onClick.AddListener(*this, [this] { Close(); });

    // How far the video has played, along the bottom.
    GameObject& bar = root.CreateChild("Progress");
    auto& barRect = Layout(bar, {480, 40}, {0, 60});
    barRect.anchorMin = barRect.anchorMax = {0.5f, 0};
    AddImage(bar, &barBack_);
    GameObject& fill = bar.CreateChild("Fill");
    Layout(fill, {456, 22});
    fill_ = &AddImage(fill, &barFill_);
    fill_->type = ImageType::Filled;
    fill_->fillMethod = FillMethod::Horizontal;
    fill_->fillAmount = 0;

    // Shown when the video has played out.
    endCard_ = &root.CreateChild("EndCard");
    Layout(*endCard_, {560, 420}, {0, 120});
    AddImage(*endCard_, &panel_);
    GameObject& earned = endCard_->CreateChild("Earned");
    Layout(earned, {520, 110}, {0, 90});
    AddText(earned, "Reward earned!", FontFace::Title, 64, 5, kScreenInk).color =
        Color::FromBytes(255, 201, 60);
    GameObject& hint = endCard_->CreateChild("Hint");
    Layout(hint, {500, 120}, {0, -60});
    AddText(hint, "Close the video to get back to your car", FontFace::Body, 36).color = kScreenInk;
    endCard_->SetActive(false);

    Animate();
}

void RewardedVideoOverlay::Update() {
    if (closed_) return;
    elapsed_ += world().time().deltaTime;
    // finished_ makes onCompleted run once; the overlay then stays up, still animating, until it
    // is closed. A duration of 0 or less finishes on the first Update.
    if (!finished_ && elapsed_ >= request_.duration) {
        finished_ = true;
        endCard_->SetActive(true);
        slogan_->gameObject().SetActive(false);
        if (request_.onCompleted) request_.onCompleted();
    }
    Animate();
}

void RewardedVideoOverlay::Animate() {
    const float t = elapsed_;
    const float d = request_.duration > 0 ? request_.duration : 1;
    fill_->SetFillAmount(t / d);
    // Rounding up keeps the count at 1 or more until the end: with a duration of 30, 0.5 s in
    // shows 30 and 29.5 s in shows 1. The text is rebuilt only when this number changes.
    const int left = finished_ ? 0 : static_cast<int>(std::ceil(d - t));
    if (left != shownSecond_) {
        shownSecond_ = left;
        countdown_->text = finished_ ? "" : "Reward in " + std::to_string(left) + " s";
    }
    // The close button is there all along, quieter until the reward is earned; then it pulses.
    const float pulse = finished_ ? 1 + 0.12f * std::sin(t * 8) : 1;
    close_->transform().SetLocalScale({pulse, pulse, 1});
    closeImage_->color.a = finished_ ? 1 : 0.55f;

    // Each slogan gets a third of the duration: at 12 of 30 s, 1.2 truncates to 1. Time runs on
    // past the end, so the cap at 2 keeps the index inside the array.
    const int slogan = std::min(static_cast<int>(t / d * 3), 2);
    if (slogan != shownSlogan_) {
        shownSlogan_ = slogan;
        slogan_->text = kSlogans[static_cast<size_t>(slogan)];
    }
    const float pop = 1 + 0.08f * std::sin(t * 6);
    slogan_->transform().SetLocalScale({pop, pop, 1});

    // The sky shifts between two blues; the car rolls in, then bobs on the spot.
    const float shift = 0.5f + 0.5f * std::sin(t * 1.7f);
    sky_->color = Color{(63 + 40 * shift) / 255.0f, (169 + 30 * shift) / 255.0f, 245 / 255.0f, 1};
    const float arrive = std::min(t / 1.6f, 1.0f);
    // Eases out over 1.6 s: at 0.8 s arrive is 0.5 and eased is 0.75, so x is -175; from 1.6 s on
    // x stays 0.
    const float eased = 1 - (1 - arrive) * (1 - arrive);
    const float x = -700 + 700 * eased;
    const float bob = 5 * std::sin(t * 12);
    carTransform_->SetLocalPosition({x, kCarY + bob, 0});
    // The spin stops at -960 degrees, the angle reached at 1.6 s, so the wheels do not jump when
    // the car halts.
    const float spin = arrive < 1 ? -t * 600 : -1.6f * 600;
    for (Transform* w : wheels_) {
        Vec3 p = w->LocalPosition();
        // The wheels are children of the car and inherit its bob; taking it off again keeps them
        // at a constant height while the body moves.
        p.y = kWheelY - bob;
        w->SetLocalPosition(p);
        w->SetLocalEulerAngles({0, 0, spin});
    }
    for (size_t i = 0; i < bubbles_.size(); ++i) {
        const float fi = static_cast<float>(i);
        // Each bubble climbs at 90, 113 or 136 units a second and wraps after 1300, from y 660
        // back to -640. Bubble 4 at 10 s: 1130 + 524 = 1654, which wraps to 354 and gives y -286.
        const float rise =
            std::fmod(t * (90 + 23.0f * static_cast<float>(i % 3)) + 131 * fi, 1300.0f);
        // Scatters the columns between -330 and 330 without random numbers, then sways them by up
        // to 20: bubble 4 gives 2037, 57 after the remainder, so its column is -273.
        const float bx = std::fmod(97.0f * static_cast<float>(i * i + 5), 660.0f) - 330 +
                         20 * std::sin(t * 1.5f + fi);
        bubbles_[i]->SetLocalPosition({bx, -640 + rise, 0});
    }
    for (size_t i = 0; i < sparkles_.size(); ++i) {
        const float fi = static_cast<float>(i);
        const float phase = std::fmod(t * 1.3f + fi * 0.37f, 1.0f);
        // Zero until the car has arrived. After that the scale goes from 0 to 1 and back in each
        // phase, so phase wraps while the sparkle has no size; the 0.37 step keeps neighbours out
        // of time.
        const float s = arrive < 1 ? 0 : std::sin(phase * kPi);
        sparkles_[i]->SetLocalScale({s, s, 1});
        sparkles_[i]->SetLocalPosition({-170 + 85 * fi, kCarY + 40 + 60 * std::sin(fi * 2.1f), 0});
    }
}

void RewardedVideoOverlay::Close() {
    if (closed_) return;
    closed_ = true;
    // Done before onClosed, so that a video opened from that callback saves the full levels and
    // not the lowered ones.
    Duck(false);
    StopBeingCurrent();
    world().Destroy(gameObject());
    if (request_.onClosed) request_.onClosed();
}

void RewardedVideoOverlay::Duck(bool on) {
    // Repeated calls with the same value do nothing; a second lowering would otherwise save the
    // lowered levels as the originals.
    if (on == ducked_) return;
    IAudioBackend& audio = AudioOutput::Backend();
    if (on) {
        savedMusicDb_ = audio.GroupDecibels(MixerGroup::Music);
        savedSfxDb_ = audio.GroupDecibels(MixerGroup::Sfx);
        audio.SetGroupDecibels(MixerGroup::Music, std::max(-80.0f, savedMusicDb_ - kDuckDecibels));
        audio.SetGroupDecibels(MixerGroup::Sfx, std::max(-80.0f, savedSfxDb_ - kDuckDecibels));
    } else {
        // The saved levels are put back rather than the cut added: a level of -75 stopped by the
        // -80 floor could not be recovered by adding.
        audio.SetGroupDecibels(MixerGroup::Music, savedMusicDb_);
        audio.SetGroupDecibels(MixerGroup::Sfx, savedSfxDb_);
    }
    ducked_ = on;
}

// After Close both calls do nothing; they matter when the overlay is destroyed some other way, and
// no callback runs from here.
void RewardedVideoOverlay::OnDestroy() {
    Duck(false);
    StopBeingCurrent();
}

}  // namespace carspa
