#include "menu/DailyRewardManager.hpp"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <exception>

#include "ads/RewardedVideoRequest.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"
#include "menu/MenuManager.hpp"
#include "persistence/InvariantDateTime.hpp"
#include "persistence/SaveSystem.hpp"
#include "render/Button.hpp"
#include "render/Image.hpp"
#include "render/Text.hpp"

namespace carspa {

namespace {
constexpr float kCheckEvery = 1.0f;  // seconds between the countdown's ticks
constexpr float kButtonPulse = 1.1f;
constexpr float kIconSway = 5.0f;  // degrees either side

void SetActive(GameObject* go, bool active) {
    if (go) go->SetActive(active);
}
void ShowButton(Button* b, bool shown) {
    if (b) b->gameObject().SetActive(shown);
}
}  // namespace

std::string DailyRewardManager::FormatCountdown(std::chrono::seconds remaining) {
    using namespace std::chrono;
    // Hours of the day, as a time-span's "hh" shows them: 25 hours reads 01:00:00. Only a
    // clock set back before the last claim leaves more than a day to wait.
    long long s = remaining.count() % (24 * 3600);
    if (s < 0) s += 24 * 3600;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return buf;
}

void DailyRewardManager::Awake() {
    // The reward picture grows back to the size the scene gave it on every claim.
    if (RewardIcon) iconRestScale_ = RewardIcon->transform().LocalScale();
}

void DailyRewardManager::Start() {
    if (claimButton) claimButton->interactable = true;
    if (claimNextButton) claimNextButton->interactable = true;
    PanelOpenSetup();
    SetActive(AdIcon, false);
}

int DailyRewardManager::ClaimedSoFar() const {
    // A negative count can only come from a damaged store: nothing has been claimed.
    return std::max(0, PrefKeys::Get(world().prefs(), PrefKeys::DailyRewardToGive));
}

void DailyRewardManager::AddClaim() {
    const int claimed = ClaimedSoFar();
    PrefKeys::Set(world().prefs(), PrefKeys::DailyRewardToGive,
                  claimed == INT_MAX ? claimed : claimed + 1);
}

void DailyRewardManager::StopButtonPulse() {
    if (!DR_Button) return;
    world().Tweens().Kill(DR_Button->transform());
    DR_Button->transform().SetLocalScale({1, 1, 1});
}

void DailyRewardManager::PanelOpenSetup() {
    ShowButton(claimButton, true);
    ShowButton(claimNextButton, false);
    SetActive(AlertIcon, false);
    StopButtonPulse();
    LoadPersistedData();
    UpdateRewardButtonState();
    SetupUI();
}

void DailyRewardManager::LoadPersistedData() {
    IPrefs& prefs = world().prefs();
    const auto now = world().clock().Now();
    if (!prefs.HasKey(LastPlayedKey)) {
        lastPlayed = now;  // no claim on record: as if one were made now
        return;
    }
    const std::string text = PrefKeys::Get(prefs, PrefKeys::LastPlayedTimeFORDR, {});
    if (const auto t = InvariantDateTime::Parse(text)) {
        lastPlayed = *t;
        return;
    }
    // A time nobody can read counts as a claim made now. It is stored as such, or the wait
    // would start again at every load and never end.
    Log::Error("daily rewards: stored \"" + std::string(LastPlayedKey) + "\" \"" + text +
               "\" is not a date; counting it as a claim made now");
    SaveLastPlayedTime();
    lastPlayed = InvariantDateTime::Parse(PrefKeys::Get(prefs, PrefKeys::LastPlayedTimeFORDR, {}))
                     .value_or(now);
}

void DailyRewardManager::SaveLastPlayedTime() {
    PrefKeys::Set(world().prefs(), PrefKeys::LastPlayedTimeFORDR,
                  InvariantDateTime::Format(world().clock().Now()));
}

void DailyRewardManager::UpdateRewardButtonState() {
    const bool claimable = CanClaimReward();
    ShowButton(claimButton, claimable);
    ShowButton(claimNextButton, !claimable);
}

void DailyRewardManager::SetupUI() {
    rewardToGive = ClaimedSoFar() % kDays;
    loaded_ = true;
    for (DR_DATA& slot : All_DRs) {
        SetActive(slot.LOCK, true);
        SetActive(slot.DONE, false);
    }
    for (int i = 0; i < rewardToGive && i < static_cast<int>(All_DRs.size()); ++i) {
        SetActive(All_DRs[static_cast<size_t>(i)].DONE, true);
        SetActive(All_DRs[static_cast<size_t>(i)].LOCK, false);
    }
    StartCoroutine(KeepCheckingStatus());
}

Routine DailyRewardManager::KeepCheckingStatus() {
    while (!CanClaimReward()) {
        UpdateRewardButtonState();
        co_await WaitForSeconds{kCheckEvery};
    }
}

bool DailyRewardManager::CanClaimReward() {
    // Asked before this controller has run (the menu's start-up may ask first): read the
    // store now rather than answer from nothing.
    if (!loaded_) {
        LoadPersistedData();
        rewardToGive = ClaimedSoFar() % kDays;
        loaded_ = true;
    }
    using namespace std::chrono;
    const auto elapsed = world().clock().Now() - lastPlayed;
    // Only a player who has never claimed may claim without waiting: the first day of a
    // later week waits its 24 hours like any other day.
    const bool neverClaimed = ClaimedSoFar() == 0;
    if (elapsed >= kWait || neverClaimed) {
        if (timeRemainingText) timeRemainingText->SetText("");
        if (rewardToGive >= 0 && rewardToGive < static_cast<int>(All_DRs.size()))
            SetActive(All_DRs[static_cast<size_t>(rewardToGive)].LOCK, false);
        SetActive(AlertIcon, true);
        if (DR_Button) {
            StopButtonPulse();
            world()
                .Tweens()
                .Scale(DR_Button->transform(), kButtonPulse, 1.0f)
                .SetLoops(-1, LoopType::Yoyo)
                .SetEase(Ease::InOutQuad);
        }
        return true;
    }
    auto remaining = floor<seconds>(kWait - elapsed);
    // Claimed this very second: the wait reads 23:59:59, never a full day as 00:00:00.
    if (elapsed >= decltype(elapsed)::zero()) remaining = std::min(remaining, kWait - seconds{1});
    if (timeRemainingText) timeRemainingText->SetText(FormatCountdown(remaining));
    SetActive(AlertIcon, false);
    StopButtonPulse();
    return false;
}

void DailyRewardManager::ClaimReward() {
    if (CanClaimReward()) {
        SetActive(AlertIcon, false);
        StopButtonPulse();
        GrantReward();
        AddClaim();
        SaveLastPlayedTime();
        LoadPersistedData();
        UpdateRewardButtonState();
        ShowButton(claimButton, false);
        ShowButton(claimNextButton, true);
    }
    SetupUI();
    if (MenuManager* menu = MenuManager::Instance) menu->PlayClip(menu->uiBtnClip, false);
}

void DailyRewardManager::ClaimNextByVideo() {
    if (MenuManager* menu = MenuManager::Instance) menu->PlayClip(menu->uiBtnClip, false);
    try {
        RequestRewardedVideo(*this, &DailyRewardManager::ClaimReward2X);
    } catch (const std::exception& e) {
        Log::Error(std::string("daily rewards: asking for a video failed: ") + e.what());
    }
}

void DailyRewardManager::ClaimReward2X() {
    // The wait may have ended while the video played: then this is an ordinary claim, so the
    // day is granted once and the next one is not skipped.
    if (CanClaimReward()) {
        ClaimReward();
        return;
    }
    NextDay();
}

void DailyRewardManager::NextDay() {
    ShowButton(claimButton, false);
    if (MenuManager* menu = MenuManager::Instance) menu->PlayClip(menu->uiBtnClip, false);
    GrantReward();
    AddClaim();
    SetActive(AlertIcon, false);
    StopButtonPulse();
    SaveLastPlayedTime();
    LoadPersistedData();
    SetupUI();
    UpdateRewardButtonState();
    try {
        Statics::GA_RewardedPlacment(GA_EventTypeName(eventType));
    } catch (const std::exception&) {
        // Analytics is optional.
    }
}

void DailyRewardManager::GrantReward() {
    Log::Info("Reward granted!");
    if (rewardToGive < 0 || rewardToGive >= kDays) return;
    if (SaveSystem::Instance) {
        std::vector<bool>& tools = SaveSystem::Instance->DataFields.Tools;
        if (rewardToGive < static_cast<int>(tools.size()))
            tools[static_cast<size_t>(rewardToGive)] = true;
    }
    ShowRewardPanel();
}

void DailyRewardManager::ShowRewardPanel() {
    SetActive(RewardPanel, true);
    if (RewardIcon) {
        Transform& icon = RewardIcon->transform();
        TweenManager& tw = world().Tweens();
        tw.Kill(icon);
        const Vec3 rest = iconRestScale_;
        icon.SetLocalScale({0, 0, 0});
        icon.SetLocalEulerAngles({0, 0, -kIconSway});
        tw.Scale(icon, rest, 1.0f).SetEase(Ease::OutBack).OnComplete(*this, [&tw, &icon, rest] {
            // Keyed on the icon, which lives inside this panel: the sway dies with it.
            tw.LocalRotateZ(icon, kIconSway, 0.5f)
                .SetLoops(-1, LoopType::Yoyo)
                .SetEase(Ease::InOutQuad);
            tw.Scale(icon, rest.x - 0.1f, 0.5f)
                .SetLoops(-1, LoopType::Yoyo)
                .SetEase(Ease::InOutQuad);
        });
        if (rewardToGive >= 0 && rewardToGive < static_cast<int>(RewardSprites.size()))
            RewardIcon->sprite = RewardSprites[static_cast<size_t>(rewardToGive)];
    }
    if (MenuManager* menu = MenuManager::Instance) menu->PlayRewardClip();
}

void DailyRewardManager::OK() {
    SetActive(RewardPanel, false);
    if (MenuManager* menu = MenuManager::Instance) menu->CloseDailyReward();
}

void DailyRewardManager::reflect(TypeBuilder<DailyRewardManager>& t) {
    t.Base<Behaviour>()
        .Field("timeRemainingText", &DailyRewardManager::timeRemainingText)
        .Field("claimButton", &DailyRewardManager::claimButton)
        .Field("claimNextButton", &DailyRewardManager::claimNextButton)
        .Field("rewardToGive", &DailyRewardManager::rewardToGive)
        .Field("All_DRs", &DailyRewardManager::All_DRs)
        .Field("DR_Button", &DailyRewardManager::DR_Button)
        .Field("AlertIcon", &DailyRewardManager::AlertIcon)
        .Field("RewardPanel", &DailyRewardManager::RewardPanel)
        .Field("RewardIcon", &DailyRewardManager::RewardIcon)
        .Field("RewardSprites", &DailyRewardManager::RewardSprites)
        .Field("AdIcon", &DailyRewardManager::AdIcon)
        .Field("eventType", &DailyRewardManager::eventType)
        .Method("PanelOpenSetup", &DailyRewardManager::PanelOpenSetup)
        .Method("ClaimReward", &DailyRewardManager::ClaimReward)
        .Method("ClaimReward2X", &DailyRewardManager::ClaimReward2X)
        .Method("ClaimNextByVideo", &DailyRewardManager::ClaimNextByVideo)
        .Method("OK", &DailyRewardManager::OK);
}

}  // namespace carspa
