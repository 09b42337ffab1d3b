#pragma once
// The game's wrapper of the second ad network: the fallback when the mediation SDK has no
// video ready, and the only source on devices with at most 2050 MB. It sits on the ad
// service's object. On its first frame it starts the SDK (unless "AdsStop" is 1) and loads a
// video; after every reward or close it loads the next. A failed load is not retried: the
// next show request starts a new one.
#include <memory>
#include <string>

#include "ads/SecondNetworkSdk.hpp"
#include "core/Behaviour.hpp"

namespace carspa {

class SecondaryAds : public Behaviour {
  public:
    /// The network's published sample rewarded unit.
    static constexpr const char* kSampleRewardedUnit = "ca-app-pub-3940256099942544/5224354917";

    /// The loaded rewarded ad, or none.
    static std::shared_ptr<IRewardedAd> rewardedAd;
    /// The first wrapper created; null after it goes.
    static SecondaryAds* _instance;

    bool isTestIdOn = false;
    std::string test_rewardID = kSampleRewardedUnit;
    std::string rewardID = kSampleRewardedUnit;

    void ShowRewardAd();
    void RequesRewardAd();
    void DelayRequest();
    void paidEvent(const AdValue& adValue);
    /// A video of this network is on screen.
    bool Showing() const { return showing_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void reflect(TypeBuilder<SecondaryAds>& t) {
        t.Base<Behaviour>()
            .Field("isTestIdOn", &SecondaryAds::isTestIdOn)
            .Field("test_rewardID", &SecondaryAds::test_rewardID)
            .Field("rewardID", &SecondaryAds::rewardID)
            .Method("ShowRewardAd", &SecondaryAds::ShowRewardAd)
            .Method("RequesRewardAd", &SecondaryAds::RequesRewardAd)
            .Method("DelayRequest", &SecondaryAds::DelayRequest);
    }

  private:
    bool AdsStopped() const;
    void RegisterEventHandlers(IRewardedAd& ad);
    void OnReward();
    bool showing_ = false;
};

}  // namespace carspa
