/*
 * Runs each ad unit through Idle, Loading, Ready and Showing, then back to Idle when the video
 * closes. A load's outcome is drawn when it starts and delivered after the latency; a show passes
 * completion and close callbacks to the shared video. Listener notices are posted to the network's
 * queue, and the listener is checked at delivery, so one set or cleared in between is respected.
 */
#include "ads/SimulatedMediationSdk.hpp"

#include "core/Log.hpp"

namespace carspa {

SimulatedMediationSdk::SimulatedMediationSdk(const AdNetworkSettings& settings)
    : network_("MAX", settings) {}

SimulatedMediationSdk::Unit& SimulatedMediationSdk::UnitOf(std::string_view adUnitId) {
    auto it = units_.find(adUnitId);
    if (it == units_.end()) it = units_.emplace(std::string(adUnitId), Unit{}).first;
    return it->second;
}

void SimulatedMediationSdk::InitializeSdk() {
    // The first flag is set at once and the second only after the start delay, so a repeated call
    // in between does not post a second start.
    if (initializing_ || initialized_) return;
    initializing_ = true;
    network_.Post(
        [this] {
            initialized_ = true;
            if (initListener_) initListener_->OnSdkInitializedEvent();
        },
        kStartSeconds);
}

void SimulatedMediationSdk::LoadRewardedAd(std::string_view adUnitId) {
    const std::string unit(adUnitId);
    Unit& u = UnitOf(unit);
    // A load that comes too early is answered with a failure and leaves the unit's state and the
    // random stream untouched.
    if (!initialized_) {
        network_.Post([this, unit] {
            if (rewarded_)
                rewarded_->OnRewardedAdLoadFailedEvent(unit, {-1, "SDK not initialized"});
        });
        return;
    }
    // Like the real SDK: a load while one is running or a video is waiting changes nothing.
    if (u.state != UnitState::Idle) return;
    u.state = UnitState::Loading;
    // Fill, network name and revenue are all drawn here, even for a load that will fail, so the
    // random sequence does not depend on the outcome.
    const bool fills = network_.NextLoadFills();
    MaxAdInfo ad{unit, "REWARDED",
                 std::string(network_.Pick({"AppLovin", "Google AdMob", "Unity Ads", "Mintegral"})),
                 network_.NextRevenue()};
    network_.Post(
        [this, unit, fills, ad] {
            Unit& v = UnitOf(unit);
            if (v.state != UnitState::Loading) return;
            if (fills) {
                v.state = UnitState::Ready;
                v.ad = ad;
                if (rewarded_) rewarded_->OnRewardedAdLoadedEvent(unit, ad);
            } else {
                v.state = UnitState::Idle;
                if (rewarded_) rewarded_->OnRewardedAdLoadFailedEvent(unit, {204, "No Fill"});
            }
        },
        network_.settings.latency);
}

bool SimulatedMediationSdk::IsRewardedAdReady(std::string_view adUnitId) const {
    // Uses find instead of UnitOf, so asking about an unknown unit does not create it.
    auto it = units_.find(adUnitId);
    return initialized_ && it != units_.end() && it->second.state == UnitState::Ready;
}

void SimulatedMediationSdk::ShowRewardedAd(std::string_view adUnitId) {
    const std::string unit(adUnitId);
    Unit& u = UnitOf(unit);
    auto failed = [this, unit](int code, const char* message, MaxAdInfo ad) {
        network_.Post([this, unit, code, message, ad] {
            if (rewarded_) rewarded_->OnRewardedAdFailedToDisplayEvent(unit, {code, message}, ad);
        });
    };
    if (u.state != UnitState::Ready) {
        // There is no ad to describe, so the network name is empty and the revenue is -1.
        failed(-24, "Ad not ready", {unit, "REWARDED", "", -1});
        return;
    }
    // Copied because the callbacks below run after this call has returned.
    const MaxAdInfo ad = u.ad;
    const bool shown = network_.ShowVideo(
        [this, unit, ad] {
            network_.Post([this, unit, ad] {
                if (rewarded_) rewarded_->OnRewardedAdReceivedRewardEvent(unit, {"coins", 1}, ad);
            });
        },
        [this, unit, ad] {
            // Idle before the hidden notice goes out, so a listener that loads the next video from
            // that notice is not turned away by the Idle check.
            UnitOf(unit).state = UnitState::Idle;
            network_.Post([this, unit, ad] {
                if (rewarded_) rewarded_->OnRewardedAdHiddenEvent(unit, ad);
            });
        });
    // A refused show leaves the unit Ready, so the same video can be shown later.
    if (!shown) {
        failed(-23, "Another fullscreen ad is already showing", ad);
        return;
    }
    u.state = UnitState::Showing;
    Log::Info("MAX (simulated): showing a rewarded video from " + ad.NetworkName);
    // The impression is paid as soon as it is on screen.
    network_.Post([this, unit, ad] {
        if (rewarded_) rewarded_->OnRewardedAdRevenuePaidEvent(unit, ad);
    });
}

}  // namespace carspa
