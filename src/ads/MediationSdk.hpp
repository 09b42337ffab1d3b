#pragma once
// The ad-mediation SDK as the game sees it: a key, a start with a ready notice, rewarded
// videos by ad unit (load, ready, show), a mute flag, and the rewarded-video events. Every
// notice arrives on the main thread at the start of a frame, never from inside the call that
// caused it. The desktop build simulates the service (SimulatedMediationSdk); an Android
// build would bind the real SDK behind the same interface.
#include <string>
#include <string_view>

namespace carspa {

/// What the SDK reports about one rewarded impression.
struct MaxAdInfo {
    std::string AdUnitIdentifier;
    std::string AdFormat;     ///< "REWARDED"
    std::string NetworkName;  ///< the network that filled the impression
    double Revenue = 0;       ///< in the network's currency; -1 when unknown
};

struct MaxErrorInfo {
    int Code = 0;
    std::string Message;
};

struct MaxReward {
    std::string Label;
    int Amount = 0;
};

/// Told once when the SDK has started.
class IMaxInitializationListener {
  public:
    virtual ~IMaxInitializationListener() = default;
    virtual void OnSdkInitializedEvent() = 0;
};

/// The rewarded-video events, for every ad unit.
class IMaxRewardedListener {
  public:
    virtual ~IMaxRewardedListener() = default;
    virtual void OnRewardedAdLoadedEvent(const std::string& adUnitId, const MaxAdInfo& info) = 0;
    virtual void OnRewardedAdLoadFailedEvent(const std::string& adUnitId,
                                             const MaxErrorInfo& error) = 0;
    virtual void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId,
                                                  const MaxErrorInfo& error,
                                                  const MaxAdInfo& info) = 0;
    virtual void OnRewardedAdHiddenEvent(const std::string& adUnitId, const MaxAdInfo& info) = 0;
    virtual void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId,
                                                 const MaxReward& reward,
                                                 const MaxAdInfo& info) = 0;
    virtual void OnRewardedAdRevenuePaidEvent(const std::string& adUnitId,
                                              const MaxAdInfo& info) = 0;
};

class IMediationSdk {
  public:
    virtual ~IMediationSdk() = default;
    /// Not owned; null stops the notices. A listener must unset itself before it goes.
    virtual void SetInitializationListener(IMaxInitializationListener* listener) = 0;
    virtual void SetRewardedListener(IMaxRewardedListener* listener) = 0;
    virtual void SetSdkKey(std::string_view key) = 0;
    /// Starts the SDK; the ready notice follows after a short while.
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SetMuted(bool muted) = 0;
    /// One load of the unit; "loaded" or "load failed" follows after the network's latency.
    virtual void LoadRewardedAd(std::string_view adUnitId) = 0;
    virtual bool IsRewardedAdReady(std::string_view adUnitId) const = 0;
    /// Shows the loaded video full screen; "failed to display" follows when there is none.
    virtual void ShowRewardedAd(std::string_view adUnitId) = 0;
};

}  // namespace carspa
