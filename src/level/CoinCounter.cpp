/*
 * Polls the saved coin balance and turns a rise into a show: Update notices the change, Fly
 * launches the coin tweens and sets a time window, and later Updates interpolate the number
 * through it. target_ holds the balance last seen and shown_ the number on screen. Start seeds
 * both, or the first Update could take the whole balance for a fresh gain.
 */
#include "level/CoinCounter.hpp"

#include <algorithm>
#include <string>

#include "core/Ease.hpp"
#include "core/GameObject.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"
#include "persistence/SaveSystem.hpp"
#include "render/AudioSource.hpp"
#include "render/Text.hpp"
#include "render/UiLayout.hpp"

namespace carspa {

namespace {
int Balance() {
    return SaveSystem::Instance ? SaveSystem::Instance->DataFields.coins : 0;
}

Vec2 CentreOnScreen(const UiFrame& f) {
    return f.toScreen.Apply({f.rect.x + f.rect.w * 0.5f, f.rect.y + f.rect.h * 0.5f});
}
}  // namespace

void CoinCounter::Start() {
    target_ = Balance();
    SetShown(target_);
}

bool CoinCounter::OnScreen() const {
    return std::any_of(showWith.begin(), showWith.end(),
                       [](const GameObject* g) { return g && g->activeInHierarchy(); });
}

void CoinCounter::Update() {
    const bool onScreen = OnScreen();
    if (body && body->activeSelf() != onScreen) body->SetActive(onScreen);
    const int balance = Balance();
    if (balance != target_) {
        // The base is the number on screen, not the old target: a gain that comes while a count-up
        // has reached 200 goes on from 200.
        const int before = shown_;
        target_ = balance;
        if (onScreen && balance > before)
            Fly(before);
        else
            SetShown(balance);  // spent, or earned while off screen: no show
    }
    // Zero means that no count-up is running. Before rollStart_ neither branch applies, so the old
    // number stays while the first coin is in the air.
    if (rollEnd_ > 0) {
        const double now = world().time().time;
        if (now >= rollEnd_) {
            rollEnd_ = 0;
            SetShown(target_);
        } else if (now > rollStart_) {
            const double f = (now - rollStart_) / (rollEnd_ - rollStart_);
            // Halfway from 100 to 350 this shows 100 + 250 * 0.5 = 225.
            SetShown(rollFrom_ + static_cast<int>(static_cast<double>(target_ - rollFrom_) * f));
        }
    }
}

// The coins leave one after another; the number starts counting when the first lands and
// reaches the balance with the last.
void CoinCounter::Fly(int from) {
    GameObject* origin = nullptr;
    for (GameObject* o : origins)
        if (o && o->activeInHierarchy()) {
            origin = o;
            break;
        }
    Vec3 start{}, end{};
    // Without an active origin the coins start from zero, this object's centre. Without an icon or
    // a layout frame none fly, but the count-up still runs.
    const bool placed = (!origin || ToLocal(*origin, start)) && icon && ToLocal(*icon, end);
    const double now = world().time().time;
    int flown = 0;
    if (placed) {
        TweenManager& tw = world().Tweens();
        for (GameObject* coin : flyingCoins) {
            if (!coin) continue;
            Transform& t = coin->transform();
            tw.Kill(t);
            t.SetLocalPosition(start);
            t.SetLocalScale(Vec3::One());
            coin->SetActive(true);
            tw.LocalMove(t, end, flightTime)
                .SetEase(Ease::InQuad)
                .SetDelay(stagger * static_cast<float>(flown))
                .OnComplete(*this, [coin, first = flown == 0, this] {
                    coin->SetActive(false);
                    if (first && landAudio && landClip) {
                        landAudio->SetClip(landClip);
                        landAudio->Play();
                    }
                    if (icon) {
                        Transform& it = icon->transform();
                        world().Tweens().Kill(it);
                        // With the default stagger coins land 0.07 s apart while a bump takes 0.15
                        // s, so the bump still running is killed and begun afresh.
                        it.SetLocalScale(Vec3{1.25f, 1.25f, 1});
                        world().Tweens().Scale(it, 1.0f, 0.15f);
                    }
                });
            ++flown;
        }
    }
    rollFrom_ = from;
    rollStart_ = now + (flown > 0 ? flightTime : 0);
    // Ten coins with the default times: the count starts at 0.7 s, the last coin lands 0.63 s
    // later and the count ends at 1.63 s. The extra 0.3 s also keeps the window longer than zero
    // for one coin or none, as Update divides by its length.
    rollEnd_ = rollStart_ + (flown > 1 ? stagger * static_cast<float>(flown - 1) : 0) + 0.3;
}

bool CoinCounter::ToLocal(const GameObject& target, Vec3& out) const {
    UiFrame mine, theirs;
    if (!UiLayout::FrameOf(gameObject(), mine) || !UiLayout::FrameOf(target, theirs)) return false;
    const Vec2 p = mine.toScreen.Inverse().Apply(CentreOnScreen(theirs));
    out = {p.x - (mine.rect.x + mine.rect.w * 0.5f), p.y - (mine.rect.y + mine.rect.h * 0.5f), 0};
    return true;
}

void CoinCounter::SetShown(int value) {
    // An empty label is written even when the value is unchanged, or a balance of 0 would stay
    // blank at the start.
    if (value == shown_ && amountText && !amountText->text.empty()) return;
    shown_ = value;
    if (amountText) amountText->SetText(std::to_string(value));
}

void CoinCounter::reflect(TypeBuilder<CoinCounter>& t) {
    t.Base<Behaviour>()
        .Field("body", &CoinCounter::body)
        .Field("amountText", &CoinCounter::amountText)
        .Field("icon", &CoinCounter::icon)
        .Field("showWith", &CoinCounter::showWith)
        .Field("origins", &CoinCounter::origins)
        .Field("flyingCoins", &CoinCounter::flyingCoins)
        .Field("flightTime", &CoinCounter::flightTime)
        .Field("stagger", &CoinCounter::stagger)
        .Field("landAudio", &CoinCounter::landAudio)
        .Field("landClip", &CoinCounter::landClip);
}

}  // namespace carspa
