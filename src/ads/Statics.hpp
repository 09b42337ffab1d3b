#pragma once
// One function per analytics event the game sends, to the analytics SDK (AnalyticsService).
// They catch nothing themselves: the progression senders guard their own calls. `level`,
// `pen`, `n` and `Step` are written in plain decimal.
#include <array>
#include <string_view>

namespace carspa {

/// Where a reward was taken, sent as its name ("None").
enum class GA_EventType { None = 0 };
std::string_view GA_EventTypeName(GA_EventType type);

template <class E>
struct EnumTraits;
/// The names scene files use for a GA_EventType field.
template <>
struct EnumTraits<GA_EventType> {
    static constexpr std::array<const char*, 1> names{"None"};
};

namespace Statics {

// Progression.
void GA_LevelStart(std::string_view str);
void GA_LevelComplete(std::string_view str);
/// Progression start, as its name does not suggest.
void GA_ToolSelectComplete(std::string_view str);
void GA_StepStartEvent(int Step);
void GA_StepCompleteEvent(int Step);
void GA_StepFailedEvent(int Step);

// Ads: reward received ("MAX"), unless named a show.
void GA_RewardedPlacment(std::string_view str);
void GA_RewPlacement(std::string_view s);
/// Show from the mediation SDK, placement "Rewarded".
void GA_RewardedEventMaxSDK();
/// Show from the second network, placement "Rewarded".
void GA_RewardedEventAdmobSDK();
void GA_TakeReward_PaintColor();
void GA_TakeReward_GetCoins();
void GA_TakeReward_LevelUnlock(int level);
void GA_TakeReward_PenUnlock(int pen);
void GA_Skip_Level(int level);

// Design.
void GA_TakeReward(std::string_view str);
void GA_TakeInterstitialTestMode(std::string_view str);
void GA_TakeRewardTestMode(std::string_view str);
void GA_Skip_DrawLevel(int level);
void GA_Skip_MatchLevel(int level);
void GA_Skip_MiniLevel(int level);
void GA_GameType(std::string_view s);
void GA_NoOfMerges(int n);
void GA_BoostMoneyClick();
void GA_2XMoneyClick();
void GA_DragGalleryToStage();
void GA_AutoClicker();

}  // namespace Statics
}  // namespace carspa
