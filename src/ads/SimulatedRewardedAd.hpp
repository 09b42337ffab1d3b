#pragma once
// One loaded rewarded ad of the simulated second network. It can be shown once; a show puts up
// the game-drawn video, reports the paid impression, the reward when the video plays to its
// end and the close when it goes. Handlers run through the main-thread queue and are dropped
// by Destroy().
#include <functional>
#include <string>

#include "ads/SecondNetworkSdk.hpp"

namespace carspa {

class SimulatedAdNetwork;

class SimulatedRewardedAd final : public IRewardedAd,
                                  public std::enable_shared_from_this<SimulatedRewardedAd> {
  public:
    /// `network` must outlive the ad's shows.
    SimulatedRewardedAd(SimulatedAdNetwork& network, std::string responseInfo, AdValue value)
        : network_(network), responseInfo_(std::move(responseInfo)), value_(std::move(value)) {}

    bool CanShowAd() const override { return !shown_ && !destroyed_; }
    void Show(std::function<void(const AdReward&)> onReward) override;
    void SetOnAdPaid(std::function<void(const AdValue&)> handler) override {
        onPaid_ = std::move(handler);
    }
    void SetOnAdFullScreenContentClosed(std::function<void()> handler) override {
        onClosed_ = std::move(handler);
    }
    std::string GetResponseInfo() const override { return responseInfo_; }
    void Destroy() override;

  private:
    SimulatedAdNetwork& network_;
    std::string responseInfo_;
    AdValue value_;
    bool shown_ = false;
    bool destroyed_ = false;
    std::function<void(const AdReward&)> onReward_;
    std::function<void(const AdValue&)> onPaid_;
    std::function<void()> onClosed_;
};

}  // namespace carspa
