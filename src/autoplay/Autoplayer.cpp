#include "autoplay/Autoplayer.hpp"

#include <cstdio>

#include "ads/RewardedVideoOverlay.hpp"
#include "autoplay/Gestures.hpp"
#include "autoplay/players/ToolPlayers.hpp"
#include "autoplay/players/WashRepairPlayers.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/TweenManager.hpp"
#include "level/GameManager.hpp"
#include "level/LevelManager.hpp"
#include "render/Button.hpp"
#include "render/Image.hpp"

namespace carspa {

namespace {

constexpr float kStepTimeout = 60.0f;
constexpr int kVideoCloseDelayFrames = 30;  // half a second to find the close button

bool Pressable(const Button* b) {
    return b && b->isActiveAndEnabled() && b->interactable && !b->IsDestroyed();
}

bool CallsMethod(const Button& b, std::string_view prefix) {
    for (const SceneEventListener& l : b.onClick.listeners)
        if (l.method.rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace

Autoplayer::Autoplayer(World& world) : world_(world) {
    RegisterToolPlayers(players_);
    RegisterWashRepairPlayers(players_);
    main_ = Main();
}

Autoplayer::~Autoplayer() = default;

PointerState Autoplayer::Next() {
    WatchCompletion();
    // A rewarded video covers the game: the level waits while the player watches it out.
    if (video_.Valid() || RewardedVideoOverlay::Current()) {
        if (!video_.Valid()) video_ = WatchVideo();
        if (video_.Next()) return video_.Current();
        video_ = PointerScript();
    }
    if (main_.Next()) return main_.Current();
    return Idle();
}

void Autoplayer::WatchCompletion() {
    GameManager* gm = GameManager::Instance;
    if (completedAt_ < 0 && gm && gm->Complete_Panel && gm->Complete_Panel->activeInHierarchy()) {
        completedAt_ = world_.time().time;
        std::printf("autoplay: level %d complete at %.2f s\n", gm->currentLevel + 1, completedAt_);
        std::fflush(stdout);
    }
    if (completedAt_ >= 0 && quitAfterComplete >= 0 &&
        world_.time().time >= completedAt_ + quitAfterComplete)
        world_.RequestQuit();
}

IStepPlayer* Autoplayer::PlayerFor(const ToolData& step) {
    for (auto& p : players_)
        if (p->Handles(step, world_)) return p.get();
    return nullptr;
}

// Watches the video on screen to its end, then taps its close button after a moment's pause.
PointerScript Autoplayer::WatchVideo() {
    co_yield Release(world_.pointer().position);  // a finger that was down lets go
    while (RewardedVideoOverlay::Current()) {
        if (!RewardedVideoOverlay::Current()->Finished()) {
            co_yield Idle();
            continue;
        }
        for (int i = 0; i < kVideoCloseDelayFrames; ++i) co_yield Idle();
        RewardedVideoOverlay* video = RewardedVideoOverlay::Current();
        Vec2 at;
        if (!video || !Gestures::UiPoint(video->CloseButton().gameObject(), at)) co_return;
        std::printf("autoplay: watched a rewarded video at %.2f s\n", world_.time().time);
        std::fflush(stdout);
        CARSPA_YIELD_ALL(Gestures::Tap(world_, at));
        for (int i = 0; i < kVideoCloseDelayFrames && RewardedVideoOverlay::Current(); ++i)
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
        LevelManager* level = LevelManager::instance;
        if (!level || LevelCompleted() || level->toolsDone >= level->StepCount()) {
            co_yield Idle();
            continue;
        }
        CARSPA_YIELD_ALL(PlayStep(*level, level->toolsDone));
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
    while (stillOn() && (!holder || !holder->activeInHierarchy() ||
                         world_.Tweens().IsTweening(holder->transform()) || fading())) {
        if (timedOut()) break;
        co_yield Idle();
    }

    std::vector<Button*> buttons;
    if (holder) holder->GetComponentsInChildren(buttons);
    Button* toolButton = nullptr;
    std::vector<Button*> choices;
    for (Button* b : buttons) {
        if (!Pressable(b)) continue;
        if (CallsMethod(*b, "SelectTool")) {
            if (!toolButton) toolButton = b;
        } else if (CallsMethod(*b, "Select")) {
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
        if (IStepPlayer* player = PlayerFor(data)) {
            char at[32];
            std::snprintf(at, sizeof(at), " at %.2f s", world_.time().time);
            Log::Info("autoplay: step " + std::to_string(step + 1) + " with " +
                      std::string(player->Name()) + at);
            auto script = player->Play(data, level, world_);
            while (stillOn() && !timedOut() && script.Next()) co_yield script.Current();
        }
    } else if (!choices.empty() && stillOn()) {
        // A decoration step: pick one of the offered choices, as a player would.
        Button* pick = choices[static_cast<size_t>(choiceSeed_++) % choices.size()];
        CARSPA_YIELD_ALL(TapButton(*pick));
    }

    // Steps that end with Next (decorations, or a step the player only looks at).
    while (stillOn() && !timedOut()) {
        Button* next = Pressable(level.NextBTN)
                           ? level.NextBTN
                           : (Pressable(level.SkipBTN) ? level.SkipBTN : nullptr);
        if (!next) {
            co_yield Idle();
            continue;
        }
        // It pops in, then pulses for ever: give the pop its half second, then press.
        CARSPA_YIELD_ALL(Gestures::Rest(world_, 40.0 / 60.0));
        if (stillOn() && Pressable(next)) CARSPA_YIELD_ALL(TapButton(*next));
    }
    if (timedOut() && stillOn()) {
        Log::Error("autoplay: retry: gave up on step " + std::to_string(step + 1) + " after " +
                   std::to_string(static_cast<int>(kStepTimeout)) + " s");
        // Leave the step to the player; wait until something changes.
        while (stillOn()) co_yield Idle();
    }
}

}  // namespace carspa
