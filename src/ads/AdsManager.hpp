#pragma once
// The rewarded-video service on the mediation SDK. One per run, on an object that survives
// scene loads (with SecondaryAds, the second network's wrapper, beside it). 0.01 s after it is
// created it starts the SDK (unless "MaxAdStop" is 1), keeps a rewarded video loaded
// (a failed load is retried at most three times, 5 s apart, until a load or a reward resets
// the count), shows one when a request asks (falling back to the second network when none is
// ready), runs the pending reward when the SDK grants it, and reports each paid impression.
// Every SDK call is guarded: a failure is logged and the game goes on.
#include <functional>
#include <string>

#include "ads/MediationSdk.hpp"
#include "core/Behaviour.hpp"
#include "core/OwnedCallback.hpp"

namespace carspa {

class AdsManager : public Behaviour,
                   public IMaxInitializationListener,
                   public IMaxRewardedListener {
  public:
    /// A caller's reward method, owned by the caller: it never runs once that component is gone.
    using Rewarded = OwnedCallback<void()>;

    /// The service; set by the first one created, null after it goes.
    static AdsManager* instance;
    /// The rewarded unit in use, copied from RewardedAdUnitId_Android when the service starts.
    static std::string RewardedAdUnitId;

    std::string maxSdkKey;
    std::string RewardedAdUnitId_Android;
    int rewardRequestTime = 0;  ///< load retries since the last successful load or reward
    /// Told false (then cleared) when a load or display fails or a video closes.
    std::function<void(bool)> Callback;
    Rewarded _rewarded;  ///< the pending reward: runs once, for the next reward granted
    bool isMaxInitialized = false;

    static constexpr float kStartDelay = 0.01f;
    static constexpr float kRetryDelay = 5.0f;
    static constexpr int kMaxRetries = 3;

    void LoadAds();
    void InitializeRewardedAds();
    void LoadRewardedAd();
    void ShowRewardedAd();
    void RequestVideo();
    bool IsVideoLoaded() const;
    /// Runs and clears the pending reward (both networks' reward notices come here).
    void GiveReward();
    /// A rewarded video of either network is on screen.
    bool VideoShowing() const;

    void Awake() override;
    void OnDestroy() override;

    // Mediation SDK notices.
    void OnSdkInitializedEvent() override;
    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const MaxAdInfo& info) override;
    void OnRewardedAdLoadFailedEvent(const std::string& adUnitId,
                                     const MaxErrorInfo& error) override;
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const MaxErrorInfo& error,
                                          const MaxAdInfo& info) override;
    void OnRewardedAdHiddenEvent(const std::string& adUnitId, const MaxAdInfo& info) override;
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const MaxReward& reward,
                                         const MaxAdInfo& info) override;
    void OnRewardedAdRevenuePaidEvent(const std::string& adUnitId, const MaxAdInfo& info) override;

    static void reflect(TypeBuilder<AdsManager>& t) {
        t.Base<Behaviour>()
            .Field("maxSdkKey", &AdsManager::maxSdkKey)
            .Field("RewardedAdUnitId_Android", &AdsManager::RewardedAdUnitId_Android)
            .Method("LoadAds", &AdsManager::LoadAds)
            .Method("LoadRewardedAd", &AdsManager::LoadRewardedAd)
            .Method("ShowRewardedAd", &AdsManager::ShowRewardedAd)
            .Method("RequestVideo", &AdsManager::RequestVideo);
    }

  private:
    bool MaxAdStopped() const;
    void FailCallback();
    bool isInstance_ = false;
    bool maxShowing_ = false;
};

}  // namespace carspa
