#pragma once
// The analytics SDK the game reports to: progression events (start, complete, fail with a
// name), design events (a colon-separated name) and ad events. The shipped desktop build
// simulates the service in-process: every event goes to the log and, as one JSON line, to
// analytics.jsonl in the data directory. Tests install a RecordingAnalytics.
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace carspa {

enum class ProgressionStatus { Start, Complete, Fail };
enum class AdAction { Show, RewardReceived };
enum class AdType { RewardedVideo };

std::string_view ProgressionStatusName(ProgressionStatus s);

class IAnalyticsSdk {
public:
    virtual ~IAnalyticsSdk() = default;
    virtual void ProgressionEvent(ProgressionStatus status, std::string_view name) = 0;
    virtual void DesignEvent(std::string_view name) = 0;
    virtual void AdEvent(AdAction action, AdType type, std::string_view sdkName, std::string_view placement) = 0;
};

/// The simulated service: log line plus a JSON line per event (file optional).
class JsonLinesAnalytics final : public IAnalyticsSdk {
public:
    /// An empty path logs only. A file that cannot be opened is logged once and skipped.
    explicit JsonLinesAnalytics(std::string path = {});
    void ProgressionEvent(ProgressionStatus status, std::string_view name) override;
    void DesignEvent(std::string_view name) override;
    void AdEvent(AdAction action, AdType type, std::string_view sdkName, std::string_view placement) override;

private:
    void Emit(const std::string& json);
    std::ofstream out_;
};

class RecordingAnalytics final : public IAnalyticsSdk {
public:
    struct Event {
        std::string kind;  ///< "progression", "design", "ad"
        std::string status;
        std::string name;
        bool operator==(const Event&) const = default;
    };
    void ProgressionEvent(ProgressionStatus status, std::string_view name) override {
        events.push_back({"progression", std::string(ProgressionStatusName(status)), std::string(name)});
    }
    void DesignEvent(std::string_view name) override { events.push_back({"design", "", std::string(name)}); }
    void AdEvent(AdAction action, AdType, std::string_view sdkName, std::string_view placement) override {
        events.push_back({"ad", action == AdAction::Show ? "show" : "reward", std::string(sdkName) + ":" + std::string(placement)});
    }
    std::vector<Event> events;
};

/// The process-wide analytics SDK (logs only until the app installs one).
namespace AnalyticsService {
IAnalyticsSdk& Get();
/// Not owned; null restores the log-only default.
void Install(IAnalyticsSdk* sdk);
}  // namespace AnalyticsService

}  // namespace carspa
