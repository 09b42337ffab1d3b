#pragma once
// The analytics SDK the game reports to: progression events (start, complete, fail with a
// name), design events (a colon-separated name), ad events (action, ad type, ad-SDK name,
// placement) and a subscription to the mediation SDK's impression-level revenue. The shipped
// desktop build simulates the service in-process (JsonLinesAnalytics, one line per event in
// analytics.jsonl). Tests install a RecordingAnalytics.
#include <string>
#include <string_view>
#include <vector>

#include "core/ServiceLocator.hpp"

namespace carspa {

class EventJournal;

enum class ProgressionStatus { Start, Complete, Fail };
enum class AdAction { Show, RewardReceived };
enum class AdType { RewardedVideo };

std::string_view ProgressionStatusName(ProgressionStatus s);
std::string_view AdActionName(AdAction a);

class IAnalyticsSdk {
  public:
    virtual ~IAnalyticsSdk() = default;
    virtual void Initialize() = 0;
    virtual void ProgressionEvent(ProgressionStatus status, std::string_view name) = 0;
    virtual void DesignEvent(std::string_view name) = 0;
    virtual void AdEvent(AdAction action, AdType type, std::string_view sdkName,
                         std::string_view placement) = 0;
    virtual void SubscribeMaxImpressions() = 0;
};

/// The simulated service: one journal line per event.
class JsonLinesAnalytics final : public IAnalyticsSdk {
  public:
    /// Not owned; must outlive this.
    explicit JsonLinesAnalytics(EventJournal& journal) : journal_(journal) {}
    void Initialize() override;
    void ProgressionEvent(ProgressionStatus status, std::string_view name) override;
    void DesignEvent(std::string_view name) override;
    void AdEvent(AdAction action, AdType type, std::string_view sdkName,
                 std::string_view placement) override;
    void SubscribeMaxImpressions() override;

  private:
    EventJournal& journal_;
};

class RecordingAnalytics final : public IAnalyticsSdk {
  public:
    struct Event {
        std::string kind;  ///< "progression", "design", "ad", "subscribe", "initialize"
        std::string status;
        std::string name;
        bool operator==(const Event&) const = default;
    };
    void Initialize() override { events.push_back({"initialize", "", ""}); }
    void ProgressionEvent(ProgressionStatus status, std::string_view name) override {
        events.push_back(
            {"progression", std::string(ProgressionStatusName(status)), std::string(name)});
    }
    void DesignEvent(std::string_view name) override {
        events.push_back({"design", "", std::string(name)});
    }
    void AdEvent(AdAction action, AdType, std::string_view sdkName,
                 std::string_view placement) override {
        events.push_back({"ad", action == AdAction::Show ? "show" : "reward",
                          std::string(sdkName) + ":" + std::string(placement)});
    }
    void SubscribeMaxImpressions() override { events.push_back({"subscribe", "", ""}); }
    std::vector<Event> events;
};

/// The process-wide analytics SDK (logs only until the app installs one).
using AnalyticsService = ServiceLocator<IAnalyticsSdk>;
template <>
IAnalyticsSdk& AnalyticsService::BuiltIn();

}  // namespace carspa
