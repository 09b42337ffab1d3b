#include "ads/AnalyticsSdk.hpp"

#include <nlohmann/json.hpp>

#include "core/Log.hpp"

namespace carspa {

std::string_view ProgressionStatusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
    }
    return "?";
}

JsonLinesAnalytics::JsonLinesAnalytics(std::string path) {
    if (path.empty()) return;
    out_.open(path, std::ios::app);
    if (!out_) Log::Error("analytics: cannot open " + path + "; events go to the log only");
}

void JsonLinesAnalytics::Emit(const std::string& json) {
    Log::Info("analytics " + json);
    if (out_) {
        out_ << json << '\n';
        out_.flush();
    }
}

void JsonLinesAnalytics::ProgressionEvent(ProgressionStatus status, std::string_view name) {
    Emit(nlohmann::json{{"sdk", "analytics"}, {"event", "progression"}, {"status", ProgressionStatusName(status)},
                        {"name", name}}
             .dump());
}

void JsonLinesAnalytics::DesignEvent(std::string_view name) {
    Emit(nlohmann::json{{"sdk", "analytics"}, {"event", "design"}, {"name", name}}.dump());
}

void JsonLinesAnalytics::AdEvent(AdAction action, AdType, std::string_view sdkName, std::string_view placement) {
    Emit(nlohmann::json{{"sdk", "analytics"},
                        {"event", "ad"},
                        {"action", action == AdAction::Show ? "show" : "reward_received"},
                        {"ad_type", "rewarded_video"},
                        {"ad_sdk", sdkName},
                        {"placement", placement}}
             .dump());
}

namespace AnalyticsService {
namespace {
IAnalyticsSdk* gInstalled = nullptr;
}
IAnalyticsSdk& Get() {
    static JsonLinesAnalytics logOnly;
    return gInstalled ? *gInstalled : logOnly;
}
void Install(IAnalyticsSdk* sdk) { gInstalled = sdk; }
}  // namespace AnalyticsService

}  // namespace carspa
