#pragma once
// The second analytics SDK: named events with typed parameters, a dependency check that
// answers asynchronously, data collection on or off, user properties. The desktop build
// writes each event to the journal (JsonLinesSecondAnalytics); tests record them.
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace carspa {

class EventJournal;
class MainThreadQueue;

struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, double, long long> value;
    bool operator==(const AnalyticsParameter&) const = default;
};

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableMissing,
    UnavailableOther
};
std::string_view DependencyStatusName(DependencyStatus s);

class ISecondAnalyticsSdk {
  public:
    virtual ~ISecondAnalyticsSdk() = default;
    /// The answer comes later, on the main thread.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
    virtual void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& params) = 0;
};

/// The SDK's predefined user property for how the player signed up.
inline constexpr std::string_view kUserPropertySignUpMethod = "sign_up_method";

/// The simulated SDK: its dependency check answers on the next frame with `status`.
class JsonLinesSecondAnalytics final : public ISecondAnalyticsSdk {
  public:
    /// Not owned; both must outlive this.
    JsonLinesSecondAnalytics(EventJournal& journal, MainThreadQueue& queue)
        : journal_(journal), queue_(queue) {}
    DependencyStatus status = DependencyStatus::Available;

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;
    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& params) override;

  private:
    EventJournal& journal_;
    MainThreadQueue& queue_;
    bool collecting_ = true;  // the real SDK collects until told not to
};

class RecordingSecondAnalytics final : public ISecondAnalyticsSdk {
  public:
    struct Event {
        std::string name;
        std::vector<AnalyticsParameter> params;
    };
    DependencyStatus status = DependencyStatus::Available;
    std::function<void(DependencyStatus)> pendingCheck;  ///< answered by the test
    bool collectionEnabled = false;
    std::vector<std::pair<std::string, std::string>> userProperties;
    std::vector<Event> events;

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override {
        pendingCheck = std::move(done);
    }
    void SetAnalyticsCollectionEnabled(bool enabled) override { collectionEnabled = enabled; }
    void SetUserProperty(std::string_view name, std::string_view value) override {
        userProperties.emplace_back(name, value);
    }
    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& params) override {
        events.push_back({std::string(name), params});
    }
};

}  // namespace carspa
