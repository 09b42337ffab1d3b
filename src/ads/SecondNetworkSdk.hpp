#pragma once
// The second ad network's SDK as the game sees it: a start with a ready notice, rewarded ads
// loaded by unit with their response information, can-show, show with a reward notice, and
// paid and closed events on the loaded ad. Handlers run on the main thread at the start of a
// frame. The desktop build simulates it (SimulatedSecondNetworkSdk).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace carspa {

struct AdError {
    int code = 0;
    std::string message;
    std::string ToString() const { return "Code " + std::to_string(code) + ": " + message; }
};

/// A paid impression: the value in micro-units of `currencyCode`.
struct AdValue {
    long long Value = 0;
    std::string CurrencyCode;
    int Precision = 0;  ///< 0 unknown, 1 estimated, 2 publisher provided, 3 precise
};

struct AdReward {
    std::string Type;
    double Amount = 0;
};

/// One loaded rewarded ad. Handlers are kept until Destroy().
class IRewardedAd {
  public:
    virtual ~IRewardedAd() = default;
    virtual bool CanShowAd() const = 0;
    /// Full screen; `onReward` runs once if the player watches to the end.
    virtual void Show(std::function<void(const AdReward&)> onReward) = 0;
    virtual void SetOnAdPaid(std::function<void(const AdValue&)> handler) = 0;
    virtual void SetOnAdFullScreenContentClosed(std::function<void()> handler) = 0;
    virtual std::string GetResponseInfo() const = 0;
    /// Drops the handlers; the ad can no longer be shown.
    virtual void Destroy() = 0;
};

class ISecondNetworkSdk {
  public:
    virtual ~ISecondNetworkSdk() = default;
    /// Starts the SDK; `onReady` runs when it is ready.
    virtual void Initialize(std::function<void()> onReady) = 0;
    /// One load; `done` gets the ad, or no ad and the error, after the network's latency.
    using LoadDone = std::function<void(std::shared_ptr<IRewardedAd>, std::optional<AdError>)>;
    virtual void LoadRewardedAd(std::string_view adUnitId, LoadDone done) = 0;
};

}  // namespace carspa
