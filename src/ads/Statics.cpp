#include "ads/Statics.hpp"

#include "ads/AnalyticsSdk.hpp"

namespace carspa::Statics {

void GA_LevelStart(std::string_view str) { AnalyticsService::Get().ProgressionEvent(ProgressionStatus::Start, str); }
void GA_LevelComplete(std::string_view str) {
    AnalyticsService::Get().ProgressionEvent(ProgressionStatus::Complete, str);
}
void GA_ToolSelectComplete(std::string_view str) {
    AnalyticsService::Get().ProgressionEvent(ProgressionStatus::Start, str);
}
void GA_RewardedPlacment(std::string_view str) {
    AnalyticsService::Get().AdEvent(AdAction::RewardReceived, AdType::RewardedVideo, "MAX", str);
}
void GA_RewardedEventMaxSDK() {
    AnalyticsService::Get().AdEvent(AdAction::Show, AdType::RewardedVideo, "MAX", "Rewarded");
}
void GA_RewardedEventAdmobSDK() {
    AnalyticsService::Get().AdEvent(AdAction::Show, AdType::RewardedVideo, "Admob", "Rewarded");
}

}  // namespace carspa::Statics
