#pragma once
// The second ad network's SDK, simulated in-process: ready 0.3 s after Initialize; a load
// answers after the network's latency with an ad (SimulatedRewardedAd) or an error (fill
// rate, the first N loads fail). Answers go through the world's main-thread queue.
#include "ads/SecondNetworkSdk.hpp"
#include "ads/SimulatedAdNetwork.hpp"

namespace carspa {

class SimulatedSecondNetworkSdk final : public ISecondNetworkSdk {
  public:
    static constexpr double kStartSeconds = 0.3;

    explicit SimulatedSecondNetworkSdk(const AdNetworkSettings& settings = {});
    SimulatedAdNetwork& Network() { return network_; }

    void Initialize(std::function<void()> onReady) override;
    void LoadRewardedAd(std::string_view adUnitId, LoadDone done) override;

  private:
    SimulatedAdNetwork network_;
    int responses_ = 0;
};

}  // namespace carspa
