/*
 * Simulates the analytics SDK by turning user properties and events into journal entries, while
 * the dependency answer travels through the main-thread queue. The collection switch gates events
 * alone; user properties are written either way.
 */
#include "ads/SecondAnalyticsSdk.hpp"

#include "ads/EventJournal.hpp"
#include "core/MainThreadQueue.hpp"

namespace carspa {

std::string_view DependencyStatusName(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "?";
}

void JsonLinesSecondAnalytics::CheckAndFixDependenciesAsync(
    std::function<void(DependencyStatus)> done) {
    // The status is copied now, so changing the field before the queue runs does not alter this
    // answer.
    queue_.Post([done = std::move(done), s = status] { done(s); });
}

void JsonLinesSecondAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
    collecting_ = enabled;
}

void JsonLinesSecondAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    journal_.Write("second_analytics", "user_property", name, {{"value", value}});
}

void JsonLinesSecondAnalytics::LogEvent(std::string_view name,
                                        const std::vector<AnalyticsParameter>& params) {
    // Like the real SDK: nothing is sent while collection is switched off.
    if (!collecting_) return;
    // Starting from an explicit object makes an event without parameters carry {} instead of null.
    // Numbers stay JSON numbers, and a repeated name overwrites the earlier value.
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    for (const auto& param : params)
        std::visit([&](const auto& v) { p[param.name] = v; }, param.value);
    journal_.Write("second_analytics", "event", name, std::move(p));
}

}  // namespace carspa
