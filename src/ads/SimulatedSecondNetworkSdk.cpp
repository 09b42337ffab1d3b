/*
 * Hands each answer to the network's Post with a delay instead of calling back from within the
 * request. A load settles its outcome, revenue and response text immediately; only the delivery
 * waits for the latency.
 */
#include "ads/SimulatedSecondNetworkSdk.hpp"

#include <cmath>

#include "ads/SimulatedRewardedAd.hpp"

namespace carspa {

SimulatedSecondNetworkSdk::SimulatedSecondNetworkSdk(const AdNetworkSettings& settings)
    : network_("AdMob", settings) {}

void SimulatedSecondNetworkSdk::Initialize(std::function<void()> onReady) {
    network_.Post(
        [onReady = std::move(onReady)] {
            if (onReady) onReady();
        },
        kStartSeconds);
}

void SimulatedSecondNetworkSdk::LoadRewardedAd(std::string_view adUnitId, LoadDone done) {
    const bool fills = network_.NextLoadFills();
    std::shared_ptr<IRewardedAd> ad;
    if (fills) {
        // Rounds to whole micros, so 0.0125 becomes 12500 and a product that lands just under a
        // whole number does not lose one.
        const long long micros = std::llround(network_.NextRevenue() * 1e6);
        // Only filled loads advance `responses_`, so ids run sim-1, sim-2 without gaps for failed
        // loads.
        ad = std::make_shared<SimulatedRewardedAd>(
            network_,
            "{ResponseId: sim-" + std::to_string(++responses_) +
                ", AdUnit: " + std::string(adUnitId) + ", Adapter: " +
                std::string(network_.Pick({"AdMobAdapter", "AppLovinAdapter", "UnityAdapter"})) +
                "}",
            AdValue{micros, network_.settings.currency, 3});
    }
    network_.Post(
        [ad, done = std::move(done)] {
            if (!done) return;
            if (ad)
                done(ad, std::nullopt);
            else
                done(nullptr, AdError{3, "No fill."});
        },
        network_.settings.latency);
}

}  // namespace carspa
