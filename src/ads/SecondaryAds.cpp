/*
 * Keeps a rewarded video of the second network in a static slot, shows it on request and reports
 * what it paid. Start leads to RequesRewardAd, whose answer fills the slot and attaches the paid
 * and closed handlers; DelayRequest, reached from the reward's timer or the close handler, starts
 * the next load. Loading and showing both check the stop preference first, and SDK work runs
 * inside SdkCall, so a thrown error becomes a log line.
 */
#include "ads/SecondaryAds.hpp"

#include <cstdio>

#include "ads/AdServices.hpp"
#include "ads/AdsManager.hpp"
#include "ads/AttributionSdk.hpp"
#include "ads/SdkCall.hpp"
#include "ads/SecondAnalyticsSdk.hpp"
#include "core/Log.hpp"
#include "core/OwnedCallback.hpp"
#include "core/World.hpp"
#include "persistence/PrefKeys.hpp"

namespace carspa {

std::shared_ptr<IRewardedAd> SecondaryAds::rewardedAd;
SecondaryAds* SecondaryAds::_instance = nullptr;

// Only the exact value 1 stops the ads. It is read afresh on each call, so a change during play
// takes effect at the next load or show.
bool SecondaryAds::AdsStopped() const {
    return PrefKeys::Get(world().prefs(), PrefKeys::AdsStop) == 1;
}

void SecondaryAds::Awake() {
    if (!_instance) _instance = this;
}

void SecondaryAds::Start() {
    if (AdsStopped()) return;
    SdkCall("Starting the second ad network", [&] {
        ISecondNetworkSdk* sdk = AdServices::Get().secondNetwork;
        // Caught by the surrounding SdkCall, so a build without this service logs the failure and
        // carries on.
        if (!sdk) throw std::runtime_error("no second network SDK");
        // SDK answers belong to the wrapper: one that arrives after it went does nothing.
        sdk->Initialize(OwnedCallback<void()>(*this, [this] { RequesRewardAd(); }));
    });
}

void SecondaryAds::OnDestroy() {
    // A duplicate wrapper was never registered by Awake, so its removal must not destroy the ad
    // the registered one still uses.
    if (_instance != this) return;
    _instance = nullptr;
    if (rewardedAd) rewardedAd->Destroy();
    rewardedAd.reset();
}

void SecondaryAds::RequesRewardAd() {
    SdkCall("Loading a second-network video", [&] {
        if (AdsStopped()) return;
        // The old ad gives way before the new load starts, so the slot stays empty until an answer
        // arrives, and after a failed load too.
        if (rewardedAd) {
            rewardedAd->Destroy();
            rewardedAd.reset();
        }
        Log::Info("Loading the rewarded ad.");
        ISecondNetworkSdk* sdk = AdServices::Get().secondNetwork;
        if (!sdk) throw std::runtime_error("no second network SDK");
        sdk->LoadRewardedAd(
            isTestIdOn ? test_rewardID : rewardID,
            OwnedCallback<void(std::shared_ptr<IRewardedAd>, std::optional<AdError>)>(
                *this, [this](std::shared_ptr<IRewardedAd> ad, std::optional<AdError> error) {
                    if (error || !ad) {
                        Log::Error("Rewarded ad failed to load an ad with error : " +
                                   (error ? error->ToString() : std::string("no ad")));
                        return;
                    }
                    Log::Info("Rewarded ad loaded with response : " + ad->GetResponseInfo());
                    rewardedAd = ad;
                    RegisterEventHandlers(*ad);
                }));
    });
}

void SecondaryAds::RegisterEventHandlers(IRewardedAd& ad) {
    ad.SetOnAdPaid(OwnedCallback<void(const AdValue&)>(*this, [this](const AdValue& value) {
        char line[160];
        // snprintf cuts the line to 159 characters plus the terminator, however long the currency
        // code is.
        std::snprintf(line, sizeof(line), "Rewarded ad paid %lld %s.", value.Value,
                      value.CurrencyCode.c_str());
        Log::Info(line);
        paidEvent(value);
    }));
    ad.SetOnAdFullScreenContentClosed(OwnedCallback<void()>(*this, [this] {
        showing_ = false;
        DelayRequest();
    }));
}

void SecondaryAds::ShowRewardAd() {
    SdkCall("Showing a second-network video", [&] {
        if (AdsStopped()) return;
        // Without a showable ad this call only starts a load. The ad is not shown when it arrives;
        // the player has to ask again.
        if (rewardedAd && rewardedAd->CanShowAd()) {
            // Set before Show, so a close handler running inside that call would still have the
            // last word.
            showing_ = true;
            rewardedAd->Show(OwnedCallback<void(const AdReward&)>(
                *this, [this](const AdReward&) { OnReward(); }));
            // A show the network refused leaves the ad unshown: nothing is on screen.
            if (rewardedAd->CanShowAd()) showing_ = false;
        } else {
            RequesRewardAd();
        }
    });
}

void SecondaryAds::OnReward() {
    if (AdsManager::instance) AdsManager::instance->GiveReward();
    // The string matches the name registered in reflect; keep the two the same when renaming.
    Invoke("DelayRequest", 0.1f);
    Log::Info("This is admob rewards");
}

void SecondaryAds::DelayRequest() {
    if (!AdsStopped()) RequesRewardAd();
}

// A Value of 12500 becomes 0.0125, carrying float rounding into the double. Both services get the
// same figure, and either may be absent.
void SecondaryAds::paidEvent(const AdValue& adValue) {
    SdkCall("The second-network revenue report", [&] {
        // Micro-units to units in single precision, as the network's own sample does.
        const double revenue = static_cast<double>(static_cast<float>(adValue.Value) / 1000000.0f);
        const AdServices& s = AdServices::Get();
        if (s.attribution) s.attribution->TrackAdRevenue({"admob_sdk", revenue, "USD", "", ""});
        if (s.secondAnalytics)
            s.secondAnalytics->LogEvent("ad_impression", {{"ad_platform", std::string("AdMob")},
                                                          {"value", revenue},
                                                          {"currency", std::string("USD")}});
    });
}

}  // namespace carspa
