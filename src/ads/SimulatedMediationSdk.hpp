#pragma once
// The mediation SDK, simulated in-process. It starts 0.5 s after InitializeSdk; a load answers
// after the network's latency with "loaded" or "load failed" (fill rate, the first N loads
// fail); a show of a loaded video puts up the game-drawn video and reports the revenue; the
// reward notice follows a video watched to its end, the hidden notice its close. Every notice
// goes through the world's main-thread queue. A loaded video is used up by its show.
#include <map>
#include <string>

#include "ads/MediationSdk.hpp"
#include "ads/SimulatedAdNetwork.hpp"

namespace carspa {

class SimulatedMediationSdk final : public IMediationSdk {
  public:
    static constexpr double kStartSeconds = 0.5;

    explicit SimulatedMediationSdk(const AdNetworkSettings& settings = {});
    SimulatedAdNetwork& Network() { return network_; }
    bool Muted() const { return muted_; }
    const std::string& SdkKey() const { return key_; }

    void SetInitializationListener(IMaxInitializationListener* listener) override {
        initListener_ = listener;
    }
    void SetRewardedListener(IMaxRewardedListener* listener) override { rewarded_ = listener; }
    void SetSdkKey(std::string_view key) override { key_ = key; }
    void InitializeSdk() override;
    bool IsInitialized() const override { return initialized_; }
    void SetMuted(bool muted) override { muted_ = muted; }
    void LoadRewardedAd(std::string_view adUnitId) override;
    bool IsRewardedAdReady(std::string_view adUnitId) const override;
    void ShowRewardedAd(std::string_view adUnitId) override;

  private:
    enum class UnitState { Idle, Loading, Ready, Showing };
    struct Unit {
        UnitState state = UnitState::Idle;
        MaxAdInfo ad;
    };
    Unit& UnitOf(std::string_view adUnitId);

    SimulatedAdNetwork network_;
    IMaxInitializationListener* initListener_ = nullptr;
    IMaxRewardedListener* rewarded_ = nullptr;
    std::string key_;
    bool initializing_ = false;
    bool initialized_ = false;
    bool muted_ = false;
    std::map<std::string, Unit, std::less<>> units_;
};

}  // namespace carspa
