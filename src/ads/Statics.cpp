/*
 * Turns game events into analytics calls. Each sender puts its event text together where needed
 * and passes it to Progression, Ad or Design, directly or through RewardReceived. Those three
 * helpers fetch AnalyticsService and fix the kind of event, so a change of category is a change of
 * helper. Nothing is stored here, and no sender depends on another having run first.
 */
#include "ads/Statics.hpp"

#include <string>

#include "ads/AnalyticsSdk.hpp"

namespace carspa {

std::string_view GA_EventTypeName(GA_EventType type) {
    // A value outside the enumerators, such as one cast from an int, falls out of the switch and
    // also reads "None".
    switch (type) {
        case GA_EventType::None:
            return "None";
    }
    return "None";
}

namespace Statics {

namespace {

void Progression(ProgressionStatus status, std::string_view name) {
    AnalyticsService::Get().ProgressionEvent(status, name);
}
// The ad type is fixed to rewarded video, so an event for another ad type cannot go through here.
void Ad(AdAction action, std::string_view sdk, std::string_view placement) {
    AnalyticsService::Get().AdEvent(action, AdType::RewardedVideo, sdk, placement);
}
void RewardReceived(std::string_view placement) {
    Ad(AdAction::RewardReceived, "MAX", placement);
}
void Design(std::string_view name) {
    AnalyticsService::Get().DesignEvent(name);
}
// Joins without a separator: "Step" and 3 give "Step3". Any colon has to be part of the prefix.
std::string Cat(std::string_view a, int n) {
    return std::string(a) + std::to_string(n);
}
std::string Cat(std::string_view a, std::string_view b) {
    return std::string(a) + std::string(b);
}

}  // namespace

void GA_LevelStart(std::string_view str) {
    Progression(ProgressionStatus::Start, str);
}
void GA_LevelComplete(std::string_view str) {
    Progression(ProgressionStatus::Complete, str);
}
void GA_ToolSelectComplete(std::string_view str) {
    Progression(ProgressionStatus::Start, str);
}
void GA_StepStartEvent(int Step) {
    Progression(ProgressionStatus::Start, Cat("Step", Step));
}
void GA_StepCompleteEvent(int Step) {
    Progression(ProgressionStatus::Complete, Cat("Step", Step));
}
void GA_StepFailedEvent(int Step) {
    Progression(ProgressionStatus::Fail, Cat("Step", Step));
}

void GA_RewardedPlacment(std::string_view str) {
    RewardReceived(str);
}
void GA_RewPlacement(std::string_view s) {
    RewardReceived(s);
}
void GA_RewardedEventMaxSDK() {
    Ad(AdAction::Show, "MAX", "Rewarded");
}
void GA_RewardedEventAdmobSDK() {
    Ad(AdAction::Show, "Admob", "Rewarded");
}
void GA_TakeReward_PaintColor() {
    RewardReceived("TakeRewardeOnPaintButton");
}
void GA_TakeReward_GetCoins() {
    RewardReceived("GetCoins");
}
// Level 7 is sent as placement "LevelUnlock:Level7".
void GA_TakeReward_LevelUnlock(int level) {
    RewardReceived(Cat("LevelUnlock:Level", level));
}
void GA_TakeReward_PenUnlock(int pen) {
    RewardReceived(Cat("PenUnlock:Pen", pen));
}
// Sent as a received ad reward, unlike the draw, match and mini level skips below, which are
// design events.
void GA_Skip_Level(int level) {
    RewardReceived(Cat("Skip:Level", level));
}

// Here the text becomes part of a design event's name, as in "TakeReward:Coins", not an ad
// placement.
void GA_TakeReward(std::string_view str) {
    Design(Cat("TakeReward:", str));
}
void GA_TakeInterstitialTestMode(std::string_view str) {
    Design(Cat("TestModeInterstitial:", str));
}
void GA_TakeRewardTestMode(std::string_view str) {
    Design(Cat("TestModeReward:", str));
}
void GA_Skip_DrawLevel(int level) {
    Design(Cat("SkipDrawLevel:Level", level));
}
void GA_Skip_MatchLevel(int level) {
    Design(Cat("SkipMatchLevel:Level", level));
}
void GA_Skip_MiniLevel(int level) {
    Design(Cat("SkipMiniLevel:Level", level));
}
void GA_GameType(std::string_view s) {
    Design(Cat("GameType:", s));
}
void GA_NoOfMerges(int n) {
    Design(Cat("NumberOfTotalMerges:", n));
}
void GA_BoostMoneyClick() {
    Design("BoostMoney");
}
void GA_2XMoneyClick() {
    Design("2XMoney");
}
void GA_DragGalleryToStage() {
    Design("DragGalleryToStage");
}
void GA_AutoClicker() {
    Design("AutoClicker");
}

}  // namespace Statics
}  // namespace carspa
