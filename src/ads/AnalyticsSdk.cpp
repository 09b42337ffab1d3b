/*
 * Implements the analytics interface by writing each call to the event journal as an "analytics"
 * entry, with enum values turned into fixed words. It also supplies the built-in service, which
 * has a journal of its own.
 */
#include "ads/AnalyticsSdk.hpp"

#include "ads/EventJournal.hpp"

namespace carspa {

std::string_view ProgressionStatusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    // Reached only by a value outside the three enumerators.
    return "?";
}

std::string_view AdActionName(AdAction a) {
    // Every action other than Show is named "reward_received", so a new enumerator needs its own
    // case here.
    return a == AdAction::Show ? "show" : "reward_received";
}

void JsonLinesAnalytics::Initialize() {
    journal_.Write("analytics", "initialize", "");
}

void JsonLinesAnalytics::ProgressionEvent(ProgressionStatus status, std::string_view name) {
    journal_.Write("analytics", "progression", name, {{"status", ProgressionStatusName(status)}});
}

void JsonLinesAnalytics::DesignEvent(std::string_view name) {
    journal_.Write("analytics", "design", name);
}

// The ad type argument is ignored and "rewarded_video" is written for each event.
void JsonLinesAnalytics::AdEvent(AdAction action, AdType, std::string_view sdkName,
                                 std::string_view placement) {
    journal_.Write("analytics", "ad", placement,
                   {{"action", AdActionName(action)},
                    {"ad_type", "rewarded_video"},
                    {"ad_sdk", sdkName},
                    {"placement", placement}});
}

void JsonLinesAnalytics::SubscribeMaxImpressions() {
    journal_.Write("analytics", "subscribe", "max_impressions");
}

template <>
IAnalyticsSdk& AnalyticsService::BuiltIn() {
    // Created on first use and kept until the program ends. The journal comes first because
    // logOnly is built from it and must be destroyed before it.
    static EventJournal logOnlyJournal;
    static JsonLinesAnalytics logOnly(logOnlyJournal);
    return logOnly;
}

}  // namespace carspa
