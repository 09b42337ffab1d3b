/*
 * Runs rewarded videos through the mediation SDK, driven by the SDK's notices. Awake schedules
 * LoadAds, which starts the SDK; its initialized notice registers the rewarded listener and
 * requests the first video. ShowRewardedAd plays a ready video or turns to SecondaryAds, and the
 * later notices pay the reward, update the showing flag and request the next video. The MaxAdStop
 * preference is read afresh at each step, so setting it to 1 also stops later loads and shows.
 */
#include "ads/AdsManager.hpp"

#include "ads/AdServices.hpp"
#include "ads/AnalyticsSdk.hpp"
#include "ads/AttributionSdk.hpp"
#include "ads/SdkCall.hpp"
#include "ads/SecondAnalyticsSdk.hpp"
#include "ads/SecondaryAds.hpp"
#include "ads/Statics.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/World.hpp"
#include "persistence/PrefKeys.hpp"

namespace carspa {

AdsManager* AdsManager::instance = nullptr;
std::string AdsManager::RewardedAdUnitId;

namespace {

// Throws instead of returning null, so call it only inside SdkCall, which keeps the failure from
// reaching the game.
IMediationSdk& Sdk() {
    IMediationSdk* sdk = AdServices::Get().mediation;
    if (!sdk) throw std::runtime_error("no mediation SDK");
    return *sdk;
}

}  // namespace

bool AdsManager::MaxAdStopped() const {
    return PrefKeys::Get(world().prefs(), PrefKeys::MaxAdStop) == 1;
}

void AdsManager::Awake() {
    if (instance && instance != this) {
        world().Destroy(gameObject());
        return;
    }
    instance = this;
    // Marks the component that won the singleton check; OnDestroy relies on it.
    isInstance_ = true;
    world().DontDestroyOnLoad(gameObject());
    // After AdsIds has stored the device class.
    Invoke("LoadAds", kStartDelay);
}

void AdsManager::OnDestroy() {
    // A duplicate destroyed by Awake stops here, otherwise it would detach the listeners of the
    // real service.
    if (!isInstance_) return;
    if (IMediationSdk* sdk = AdServices::Get().mediation) {
        sdk->SetInitializationListener(nullptr);
        sdk->SetRewardedListener(nullptr);
    }
    if (instance == this) instance = nullptr;
}

// Invoke finds this method by its string name, so the name must stay registered in reflect; the
// same goes for LoadRewardedAd.
void AdsManager::LoadAds() {
    if (MaxAdStopped()) return;
    RewardedAdUnitId = RewardedAdUnitId_Android;
    SdkCall("Starting the mediation SDK", [&] {
        IMediationSdk& sdk = Sdk();
        // The listener is set before InitializeSdk so that the initialized notice cannot be
        // missed, even if it comes during that call.
        sdk.SetInitializationListener(this);
        sdk.SetSdkKey(maxSdkKey);
        sdk.InitializeSdk();
    });
}

void AdsManager::OnSdkInitializedEvent() {
    Log::Info("MAX SDK Initialized");
    // ShowRewardedAd uses the mediation SDK only once this is set; until then it takes the
    // fallback path.
    isMaxInitialized = true;
    InitializeRewardedAds();
    SdkCall("Subscribing to impression revenue",
            [] { AnalyticsService::Get().SubscribeMaxImpressions(); });
}

void AdsManager::InitializeRewardedAds() {
    SdkCall("Setting up rewarded videos", [&] {
        if (MaxAdStopped() || !Sdk().IsInitialized()) return;
        Sdk().SetRewardedListener(this);
        LoadRewardedAd();
    });
}

void AdsManager::LoadRewardedAd() {
    if (MaxAdStopped()) return;
    Log::Info("Rewarded loading start=>");
    SdkCall("Loading a rewarded video", [&] {
        // The Audio preference is applied at each load, where 0 means muted; a change made
        // afterwards reaches the SDK with the next load.
        Sdk().SetMuted(PrefKeys::Get(world().prefs(), PrefKeys::Audio) == 0);
        Sdk().LoadRewardedAd(RewardedAdUnitId);
    });
}

bool AdsManager::IsVideoLoaded() const {
    if (MaxAdStopped()) return false;
    IMediationSdk* sdk = AdServices::Get().mediation;
    if (!sdk || !sdk->IsInitialized()) return false;
    return sdk->IsRewardedAdReady(RewardedAdUnitId);
}

void AdsManager::RequestVideo() {
    IMediationSdk* sdk = AdServices::Get().mediation;
    // Does nothing when a video is already loaded, so callers may ask repeatedly.
    if (!MaxAdStopped() && sdk && sdk->IsInitialized() && !IsVideoLoaded()) LoadRewardedAd();
}

void AdsManager::ShowRewardedAd() {
    SdkCall("Showing a rewarded video", [&] {
        if (MaxAdStopped()) return;
        IMediationSdk* sdk = AdServices::Get().mediation;
        if (sdk && sdk->IsRewardedAdReady(RewardedAdUnitId) && isMaxInitialized &&
            PrefKeys::Get(world().prefs(), PrefKeys::MaxAdStop) == 0) {
            // Set before the call, so a hidden or failed notice that arrives during it still
            // leaves the flag false.
            maxShowing_ = true;
            sdk->ShowRewardedAd(RewardedAdUnitId);
            Statics::GA_RewardedEventMaxSDK();
        } else {
            // Nothing is ready, so this requests a mediation video for a later show while the
            // second network is asked to serve this one.
            LoadRewardedAd();
            // Without the second network's wrapper the fallback does nothing.
            if (!SecondaryAds::_instance) return;
            SecondaryAds::_instance->ShowRewardAd();
            Statics::GA_RewardedEventAdmobSDK();
        }
    });
}

bool AdsManager::VideoShowing() const {
    return maxShowing_ || (SecondaryAds::_instance && SecondaryAds::_instance->Showing());
}

void AdsManager::GiveReward() {
    // Cleared before it runs: a repeated or late notice pays nothing, and a reward method
    // that asks for another video is not wiped out afterwards.
    const Rewarded reward = std::exchange(_rewarded, {});
    SdkCall("The reward", [&] { reward(); });
}

void AdsManager::FailCallback() {
    if (Callback) Callback(false);
    Callback = nullptr;
}

void AdsManager::OnRewardedAdLoadedEvent(const std::string&, const MaxAdInfo&) {
    Log::Info("RewardedAd Loaded event");
    rewardRequestTime = 0;
}

void AdsManager::OnRewardedAdLoadFailedEvent(const std::string&, const MaxErrorInfo& error) {
    Log::Info("Rewarded Failed ToReceive with error code" + error.Message);
    FailCallback();
    // The count is the number of retries already scheduled: failures at 0, 1 and 2 each schedule
    // another load, and one at 3 schedules none. With no success between, that makes four attempts
    // in all.
    if (rewardRequestTime <= kMaxRetries - 1) {
        ++rewardRequestTime;
        Invoke("LoadRewardedAd", kRetryDelay);
    }
}

void AdsManager::OnRewardedAdFailedToDisplayEvent(const std::string&, const MaxErrorInfo& error,
                                                  const MaxAdInfo&) {
    Log::Info("RewardedAd FailedToShow with error code" + error.Message);
    maxShowing_ = false;
    FailCallback();
}

void AdsManager::OnRewardedAdHiddenEvent(const std::string&, const MaxAdInfo&) {
    Log::Info("RewardedAd hidden event received");
    maxShowing_ = false;
    // A close reports false to a Callback that is still set, whether or not a reward was granted;
    // the reward travels separately through _rewarded.
    FailCallback();
    LoadRewardedAd();
}

void AdsManager::OnRewardedAdReceivedRewardEvent(const std::string&, const MaxReward&,
                                                 const MaxAdInfo&) {
    Log::Info("Video event for EarnedReward=>");
    rewardRequestTime = 0;
    // The next video is requested before the reward runs, so the request does not depend on what
    // the reward method does.
    LoadRewardedAd();
    GiveReward();
}

void AdsManager::OnRewardedAdRevenuePaidEvent(const std::string&, const MaxAdInfo& info) {
    SdkCall("The revenue report", [&] {
        const AdServices& s = AdServices::Get();
        // Each service is checked on its own, so a missing one does not keep the other from
        // getting the report.
        if (s.secondAnalytics)
            s.secondAnalytics->LogEvent("ad_impression", {{"ad_platform", std::string("AppLovin")},
                                                          {"ad_source", info.NetworkName},
                                                          {"ad_unit_name", info.AdUnitIdentifier},
                                                          {"ad_format", info.AdFormat},
                                                          {"value", info.Revenue},
                                                          {"currency", std::string("USD")}});
        if (s.attribution)
            s.attribution->TrackAdRevenue({"applovin_max_sdk", info.Revenue, "USD",
                                           info.NetworkName,
                                           info.AdFormat + "_" + info.AdUnitIdentifier});
    });
}

}  // namespace carspa
