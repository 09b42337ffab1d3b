#include "autoplay/Autoplayer.hpp"

#include <cstdio>

#include "ads/ConsentDialog.hpp"
#include "ads/RewardedVideoOverlay.hpp"
#include "autoplay/Gestures.hpp"
#include "autoplay/Report.hpp"
#include "autoplay/players/ToolPlayers.hpp"
#include "autoplay/players/WashRepairPlayers.hpp"
#include "core/Camera.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/TweenManager.hpp"
#include "level/GameManager.hpp"
#include "level/LevelManager.hpp"
#include "menu/DailyRewardManager.hpp"
#include "menu/MenuManager.hpp"
#include "menu/MetaGarageManager.hpp"
#include "persistence/SaveSystem.hpp"
#include "render/Button.hpp"
#include "render/Image.hpp"

namespace carspa {

namespace {

using Report::Coins;
using Report::Owned;
using Report::Say;

constexpr float kStepTimeout = 60.0f;
constexpr float kScreenTimeout = 60.0f;      // the menu or the panels after a level
constexpr double kLookSeconds = 0.5;         // a glance at a new screen before tapping
constexpr double kSavourSeconds = 1.5;       // a longer look at the complete panel's praise
constexpr double kFindCloseSeconds = 0.5;    // to find a video's close button
constexpr double kReadConsentSeconds = 1.5;  // a glance over the consent form

}  // namespace

Autoplayer::Autoplayer(World& world, AutoplayPlan plan)
    : world_(world), rewards_(world), plan_(plan) {
    RegisterToolPlayers(players_);
    RegisterWashRepairPlayers(players_);
    main_ = Main();
}

Autoplayer::~Autoplayer() = default;

PointerState Autoplayer::Next() {
    if (!toldPurse_ && Report::SaveRead()) {
        // What the player has before anything is taken, so the run's lines add up to the save.
        toldPurse_ = true;
        const SaveDataFields& d = SaveSystem::Instance->DataFields;
        Say("starting with " + std::to_string(d.coins) + " coins; owned tools: " + Owned(d.Tools) +
            "; stickers: " + Owned(d.Stickers) + "; colours: " + Owned(d.Colors));
    }
    WatchCompletion();
    // The consent form, or a rewarded video, covers the game: the level waits meanwhile.
    if (!video_.Valid() && ConsentDialog::Current()) video_ = AnswerConsent();
    if (video_.Valid() || RewardedVideoOverlay::Current()) {
        if (!video_.Valid()) video_ = WatchVideo();
        if (video_.Next()) return video_.Current();
        video_ = PointerScript();
    }
    if (main_.Next()) return Gestures::WithTurn(world_, main_.Current());
    return Idle();
}

void Autoplayer::WatchCompletion() {
    GameManager* gm = GameManager::Instance;
    if (gm != watchedScene_) {
        // A new gameplay scene (or none): its level has not been completed yet.
        watchedScene_ = gm;
        completedAt_ = -1;
        leftAt_ = -1;
        levelStartCoins_ = -1;
    }
    if (gm && levelStartCoins_ < 0 && Report::SaveRead()) levelStartCoins_ = Coins();
    if (completedAt_ < 0 && gm && gm->Complete_Panel && gm->Complete_Panel->activeInHierarchy()) {
        completedAt_ = world_.time().time;
        ++levelsCompleted_;
        std::printf("autoplay: level %d complete at %.2f s, +%d coins\n", gm->currentLevel + 1,
                    completedAt_, Coins() - levelStartCoins_);
        std::fflush(stdout);
    }
    if (completedAt_ < 0) return;
    const double now = world_.time().time;
    if (leftAt_ < 0 && (!gm || (gm->LoadingCanvas && gm->LoadingCanvas->activeInHierarchy()) ||
                        world_.SceneLoadPending()))
        leftAt_ = now;
    if (plan_.singleLevel && leftAt_ >= 0 && quitAfterLeaving >= 0 &&
        now >= leftAt_ + quitAfterLeaving)
        world_.RequestQuit();
    if (leftAt_ < 0 && now > completedAt_ + rewardChainTimeout) {
        std::printf("autoplay: gave up on the reward panels after %.0f s\n",
                    static_cast<double>(rewardChainTimeout));
        std::fflush(stdout);
        world_.RequestQuit();
    }
}

Button* Autoplayer::FindButton(std::string_view prefix) const {
    std::vector<Button*> buttons;
    const_cast<World&>(world_).SceneRoot().GetComponentsInChildren(buttons);
    for (Button* b : buttons)
        if (Gestures::Pressable(b) && Gestures::CallsMethod(*b, prefix)) return b;
    return nullptr;
}

IStepPlayer* Autoplayer::PlayerFor(const ToolData& step) {
    for (auto& p : players_)
        if (p->Handles(step, world_)) return p.get();
    return nullptr;
}

// Reads the consent form for a moment, then consents, as most players do.
PointerScript Autoplayer::AnswerConsent() {
    co_yield Release(world_.pointer().position);
    CARSPA_YIELD_ALL(Gestures::Rest(world_, kReadConsentSeconds));
    Vec2 at;
    ConsentDialog* dialog = ConsentDialog::Current();
    if (!dialog || !Gestures::UiPoint(dialog->ConsentButton().gameObject(), at)) co_return;
    std::printf("autoplay: consented to ads at %.2f s\n", world_.time().time);
    std::fflush(stdout);
    CARSPA_YIELD_ALL(Gestures::Tap(world_, at));
    for (const double until = world_.time().time + kFindCloseSeconds;
         world_.time().time < until && ConsentDialog::Current();)
        co_yield Idle();
}

// Watches the video on screen to its end, then taps its close button after a moment's pause.
PointerScript Autoplayer::WatchVideo() {
    co_yield Release(world_.pointer().position);  // a finger that was down lets go
    while (RewardedVideoOverlay::Current()) {
        if (!RewardedVideoOverlay::Current()->Finished()) {
            co_yield Idle();
            continue;
        }
        CARSPA_YIELD_ALL(Gestures::Rest(world_, kFindCloseSeconds));
        RewardedVideoOverlay* video = RewardedVideoOverlay::Current();
        Vec2 at;
        if (!video || !Gestures::UiPoint(video->CloseButton().gameObject(), at)) co_return;
        std::printf("autoplay: watched a rewarded video at %.2f s\n", world_.time().time);
        std::fflush(stdout);
        CARSPA_YIELD_ALL(Gestures::Tap(world_, at));
        for (const double until = world_.time().time + kFindCloseSeconds;
             world_.time().time < until && RewardedVideoOverlay::Current();)
            co_yield Idle();
    }
}

PointerScript Autoplayer::TapButton(Button& button) {
    Vec2 at;
    if (!Gestures::UiPoint(button.gameObject(), at)) co_return;
    CARSPA_YIELD_ALL(Gestures::Tap(world_, at));
}

PointerScript Autoplayer::Main() {
    for (;;) {
        // A scene on its way out (a window readies the next one over a few frames): wait for it.
        if (world_.SceneLoadPending()) {
            co_yield Idle();
            continue;
        }
        if (MenuManager* menu = MenuManager::Instance) {
            CARSPA_YIELD_ALL(PlayMenu(*menu));
            continue;
        }
        LevelManager* level = LevelManager::instance;
        if (LevelCompleted()) {
            const void* scene = watchedScene_;
            CARSPA_YIELD_ALL(rewards_.Play());
            // Panels that end without starting the way back by themselves: tap on through.
            if (!plan_.singleLevel && leftAt_ < 0) CARSPA_YIELD_ALL(LeaveLevel());
            while (GameManager::Instance == scene) co_yield Idle();
            continue;
        }
        if (!level || level->toolsDone >= level->StepCount()) {
            co_yield Idle();
            continue;
        }
        CARSPA_YIELD_ALL(PlayStep(*level, level->toolsDone));
    }
}

// The menu: the run's end once its cars are done, else wait for the showcase car to arrive,
// close whatever panel opened by itself, and press Play.
PointerScript Autoplayer::PlayMenu(MenuManager& menu) {
    auto here = [&] { return MenuManager::Instance == &menu && !world_.SceneLoadPending(); };
    if (plan_.cars > 0 && levelsCompleted_ >= plan_.cars) {
        const int coins = SaveSystem::Instance ? SaveSystem::Instance->DataFields.coins : 0;
        std::printf("autoplay: %d cars complete at %.2f s, coins %d\n", levelsCompleted_,
                    world_.time().time, coins);
        std::fflush(stdout);
        world_.RequestQuit();
        while (here()) co_yield Idle();
        co_return;
    }
    const double begin = world_.time().time;
    auto timedOut = [&] { return world_.time().time - begin > kScreenTimeout; };
    while (here() && !timedOut()) {
        // A keen player: whatever the menu offers is taken before the next car.
        if (PointerScript keen = TakeMenuRewards(menu); keen.Valid()) {
            CARSPA_YIELD_ALL(std::move(keen));
            continue;
        }
        if (Button* close = FindButton("Close")) {
            CARSPA_YIELD_ALL(Gestures::Rest(world_, kLookSeconds));
            if (here() && Gestures::Pressable(close)) CARSPA_YIELD_ALL(TapButton(*close));
            continue;
        }
        Button* play = FindButton("LoadGameplay");
        if (!menu.carReached || !play) {
            co_yield Idle();
            continue;
        }
        CARSPA_YIELD_ALL(Gestures::Rest(world_, kLookSeconds));
        if (here() && Gestures::Pressable(play)) CARSPA_YIELD_ALL(TapButton(*play));
        // Play loads the gameplay scene at the end of the frame.
        for (int i = 0; i < 3 && here(); ++i) co_yield Idle();
    }
    if (timedOut() && here()) {
        Log::Error("autoplay: gave up in the menu after " +
                   std::to_string(static_cast<int>(kScreenTimeout)) + " s");
        while (here()) co_yield Idle();
    }
}

// One offer of the menu, or nothing (an empty script) when none is left: a reward panel's OK,
// the daily claim, and the daily-reward button while its badge shows.
PointerScript Autoplayer::TakeMenuRewards(MenuManager& menu) {
    DailyRewardManager* daily = menu.DR_Manager;
    if (daily && daily->RewardPanel && daily->RewardPanel->activeInHierarchy()) {
        if (Button* ok = FindButton("OK")) return Look(*ok);
    }
    if (daily && daily->claimButton && Gestures::Pressable(daily->claimButton)) {
        const int day = daily->rewardToGive;
        return Look(*daily->claimButton, "daily reward day " + std::to_string(day + 1) +
                                             " claimed tool " + std::to_string(day));
    }
    const bool badge = daily && daily->AlertIcon && daily->AlertIcon->activeInHierarchy();
    if (badge && !(menu.DailyReward_Panel && menu.DailyReward_Panel->activeInHierarchy())) {
        if (Button* open = FindButton("OpenDailyReward")) return Look(*open);
    }
    if (PointerScript collection = UnlockCollectionItem(menu); collection.Valid())
        return collection;
    if (PointerScript garage = UpgradeGarage(menu); garage.Valid()) return garage;
    return PointerScript();
}

// The collections: while the coins pay for an unlock, open the panel (it opens on the first
// tool page) and unlock a surprise; dismiss the reward panel. Which item it was shows in the
// save record's flags afterwards.
PointerScript Autoplayer::UnlockCollectionItem(MenuManager& menu) {
    GameObject* panel = menu.Collections_Panel;
    if (!panel || !SaveSystem::Instance) return PointerScript();
    if (menu.RewardPanel && menu.RewardPanel->activeInHierarchy()) {
        if (Button* ok = FindButton("OK_Collection")) return Look(*ok);
        return PointerScript();
    }
    if (SaveSystem::Instance->DataFields.coins < MenuManager::kUnlockPrice) return PointerScript();
    if (!panel->activeInHierarchy()) {
        const bool covered =
            (menu.MetaGarage_Panel && menu.MetaGarage_Panel->activeInHierarchy()) ||
            (menu.MetaGarageUnlocked_Notification &&
             menu.MetaGarageUnlocked_Notification->activeInHierarchy());
        if (covered || !menu.CurrentCategoryStatus()) return PointerScript();
        Button* open = FindButton("OpenCollections");
        return open ? Look(*open) : PointerScript();
    }
    if (!Gestures::Pressable(menu.UnlockByCoinBtn)) return PointerScript();
    return UnlockAndTell(*menu.UnlockByCoinBtn);
}

PointerScript Autoplayer::UnlockAndTell(Button& unlock) {
    CARSPA_YIELD_ALL(Gestures::Rest(world_, kLookSeconds));
    if (!Gestures::Pressable(&unlock) || !SaveSystem::Instance) co_return;
    const SaveDataFields before = SaveSystem::Instance->DataFields;
    CARSPA_YIELD_ALL(TapButton(unlock));
    co_yield Idle();
    if (!SaveSystem::Instance) co_return;
    const SaveDataFields& after = SaveSystem::Instance->DataFields;
    const int paid = before.coins - after.coins;
    auto tell = [paid](const char* kind, const std::vector<bool>& was,
                       const std::vector<bool>& now) {
        for (size_t i = 0; i < now.size() && i < was.size(); ++i)
            if (now[i] && !was[i])
                Say("collection unlocked " + std::string(kind) + " " + std::to_string(i) + " for " +
                    std::to_string(paid) + " coins");
    };
    tell("tool", before.Tools, after.Tools);
    tell("sticker", before.Stickers, after.Stickers);
    tell("colour", before.Colors, after.Colors);
}

// The garage: dismiss an upgrade's notice; while the coins pay for one, open the garage and
// upgrade the lowest item (the first of them in item order).
PointerScript Autoplayer::UpgradeGarage(MenuManager& menu) {
    GameObject* panel = menu.MetaGarage_Panel;
    MetaGarageManager* garage = panel ? panel->GetComponent<MetaGarageManager>() : nullptr;
    if (!garage || !SaveSystem::Instance) return PointerScript();
    if (garage->NotificationPanel && garage->NotificationPanel->activeInHierarchy()) {
        if (Button* ok = FindButton("HideNotificationPopUp")) return Look(*ok);
        return PointerScript();
    }
    if (SaveSystem::Instance->DataFields.coins < MetaGarageManager::kUpgradePrice)
        return PointerScript();
    if (!panel->activeInHierarchy()) {
        // The garage's first-time notice leads into it by itself.
        GameObject* notice = menu.MetaGarageUnlocked_Notification;
        if (notice && notice->activeInHierarchy()) return PointerScript();
        if (menu.Collections_Panel && menu.Collections_Panel->activeInHierarchy())
            return PointerScript();
        Button* open = FindButton("OpenMetaGarage");
        return open ? Look(*open) : PointerScript();
    }
    const GarageSaveData& levels = SaveSystem::Instance->DataFields.garageSaveData;
    int best = -1;
    for (int k = 0; k < static_cast<int>(garage->UpgradeButtons.size()); ++k) {
        if (!Gestures::Pressable(garage->UpgradeButtons[static_cast<size_t>(k)])) continue;
        if (best < 0 || levels.Current(k) < levels.Current(best)) best = k;
    }
    if (best < 0) return PointerScript();
    return UpgradeAndTell(*garage->UpgradeButtons[static_cast<size_t>(best)], best);
}

PointerScript Autoplayer::UpgradeAndTell(Button& upgrade, int item) {
    CARSPA_YIELD_ALL(Gestures::Rest(world_, kLookSeconds));
    if (!Gestures::Pressable(&upgrade) || !SaveSystem::Instance) co_return;
    const int coins = Coins();
    CARSPA_YIELD_ALL(TapButton(upgrade));
    co_yield Idle();
    if (!SaveSystem::Instance) co_return;
    const int level = SaveSystem::Instance->DataFields.garageSaveData.Current(item);
    Say("garage item " + std::to_string(item) + " upgraded to level " + std::to_string(level) +
        " for " + std::to_string(coins - Coins()) + " coins");
}

PointerScript Autoplayer::Look(Button& button, std::string taken) {
    CARSPA_YIELD_ALL(Gestures::Rest(world_, kLookSeconds));
    if (!Gestures::Pressable(&button)) co_return;
    CARSPA_YIELD_ALL(TapButton(button));
    if (!taken.empty()) {
        std::printf("autoplay: %s\n", taken.c_str());
        std::fflush(stdout);
    }
}

// After the complete panel: tap on through the panels that lead back to the menu.
PointerScript Autoplayer::LeaveLevel() {
    const void* scene = watchedScene_;
    auto here = [&] { return GameManager::Instance == scene && !world_.SceneLoadPending(); };
    const double begin = world_.time().time;
    auto timedOut = [&] { return world_.time().time - begin > kScreenTimeout; };
    while (here() && !timedOut()) {
        Button* on = FindButton("GotoMenu");
        if (!on) {
            co_yield Idle();
            continue;
        }
        CARSPA_YIELD_ALL(Gestures::Rest(world_, kSavourSeconds));
        if (here() && Gestures::Pressable(on)) CARSPA_YIELD_ALL(TapButton(*on));
        // The loading canvas covers the way back; wait for the menu.
        GameObject* loading =
            GameManager::Instance ? GameManager::Instance->LoadingCanvas : nullptr;
        while (here() && loading && loading->activeInHierarchy()) co_yield Idle();
    }
    if (timedOut() && here()) {
        Log::Error("autoplay: gave up on the way back to the menu after " +
                   std::to_string(static_cast<int>(kScreenTimeout)) + " s");
        while (here()) co_yield Idle();
    }
}

// One step: wait for its holder to come to rest, then work it through the pointer.
PointerScript Autoplayer::PlayStep(LevelManager& level, int step) {
    const double begin = world_.time().time;
    auto stillOn = [&] { return LevelManager::instance == &level && level.toolsDone == step; };
    auto timedOut = [&] { return world_.time().time - begin > kStepTimeout; };

    const ToolData& data = level.AllTools[step];
    GameObject* holder = data.ToolButtonHolder;
    // A fade to or from the engine view covers the screen and takes every tap: wait it out too.
    auto fading = [&] { return level.FadeImg && level.FadeImg->gameObject().activeInHierarchy(); };
    // Nobody works on a car that is still on its way (a change of view drives it out and in).
    auto carAway = [&] {
        if (!level.CAR) return false;
        if (world_.Tweens().IsTweening(level.CAR->transform())) return true;
        const Camera* camera = world_.mainCamera;
        if (!camera) return false;
        const Vec3 at = camera->WorldToScreenPoint(level.CAR->transform().Position());
        return at.x < 0 || at.x > world_.screenSize.x;
    };
    while (stillOn() &&
           (!holder || !holder->activeInHierarchy() ||
            world_.Tweens().IsTweening(holder->transform()) || fading() || carAway())) {
        if (timedOut()) break;
        co_yield Idle();
    }
    if (holder) Gestures::SawSettle(world_, holder->transform());
    if (level.CAR) Gestures::SawSettle(world_, level.CAR->transform());

    std::vector<Button*> buttons;
    if (holder) holder->GetComponentsInChildren(buttons);
    Button* toolButton = nullptr;
    std::vector<Button*> choices;
    for (Button* b : buttons) {
        if (!Gestures::Pressable(b)) continue;
        if (Gestures::CallsMethod(*b, "SelectTool")) {
            if (!toolButton) toolButton = b;
        } else if (Gestures::CallsMethod(*b, "Select")) {
            choices.push_back(b);
        }
    }

    if (toolButton && stillOn()) {
        CARSPA_YIELD_ALL(TapButton(*toolButton));
        // The tool shows 0.1 s after the press and lands 1.6 s after it.
        GameObject* tool = data.Tool;
        while (
            stillOn() && !timedOut() &&
            (!tool || !tool->activeInHierarchy() || world_.Tweens().IsTweening(tool->transform())))
            co_yield Idle();
        if (tool) Gestures::SawSettle(world_, tool->transform());
        if (IStepPlayer* player = PlayerFor(data)) {
            char at[32];
            std::snprintf(at, sizeof(at), " at %.2f s", world_.time().time);
            Log::Info("autoplay: step " + std::to_string(step + 1) + " with " +
                      std::string(player->Name()) + at);
            auto script = player->Play(data, level, world_);
            PointerState last;
            while (stillOn() && !timedOut() && script.Next()) {
                last = script.Current();
                co_yield last;
            }
            // The step can finish under the finger (the last patch comes clean mid-stroke):
            // a hand lifts then, so the press does not linger (its touch sparkles go with it).
            if (last.held) co_yield Release(last.position);
        }
    } else if (!choices.empty() && stillOn()) {
        if (Gestures::Pressable(level.SkipBTN)) {
            // A decoration the level lets the player pass over: this player leaves it off,
            // after a look at what was on offer.
            CARSPA_YIELD_ALL(Gestures::Rest(world_, kLookSeconds));
            if (stillOn() && Gestures::Pressable(level.SkipBTN)) {
                Log::Info("autoplay: step " + std::to_string(step + 1) + " skipped");
                CARSPA_YIELD_ALL(TapButton(*level.SkipBTN));
            }
        } else {
            // A decoration step: pick one of the offered choices, as a player would.
            Button* pick = choices[static_cast<size_t>(choiceSeed_++) % choices.size()];
            CARSPA_YIELD_ALL(TapButton(*pick));
        }
    }

    // Steps that end with Next (decorations, or a step the player only looks at).
    while (stillOn() && !timedOut()) {
        Button* next = Gestures::Pressable(level.NextBTN)
                           ? level.NextBTN
                           : (Gestures::Pressable(level.SkipBTN) ? level.SkipBTN : nullptr);
        if (!next) {
            co_yield Idle();
            continue;
        }
        // It pops in, then pulses for ever: give the pop its half second, then press.
        CARSPA_YIELD_ALL(Gestures::Rest(world_, 40.0 / 60.0));
        if (stillOn() && Gestures::Pressable(next)) CARSPA_YIELD_ALL(TapButton(*next));
    }
    if (timedOut() && stillOn()) {
        Log::Error("autoplay: retry: gave up on step " + std::to_string(step + 1) + " after " +
                   std::to_string(static_cast<int>(kStepTimeout)) + " s");
        // Leave the step to the player; wait until something changes.
        while (stillOn()) co_yield Idle();
    }
}

}  // namespace carspa
