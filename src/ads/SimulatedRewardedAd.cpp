#include "ads/SimulatedRewardedAd.hpp"

#include "ads/SimulatedAdNetwork.hpp"
#include "core/Log.hpp"

namespace carspa {

void SimulatedRewardedAd::Show(std::function<void(const AdReward&)> onReward) {
    if (!CanShowAd()) {
        Log::Error("second network (simulated): this rewarded ad cannot be shown");
        return;
    }
    // The queued notices hold the ad, so they still find it (and its handlers, unless it was
    // destroyed in between) when they run.
    auto self = shared_from_this();
    if (!network_.ShowVideo(
            [self] {
                self->network_.Post([self] {
                    if (!self->destroyed_ && self->onReward_) self->onReward_({"coins", 1});
                });
            },
            [self] {
                self->network_.Post([self] {
                    if (!self->destroyed_ && self->onClosed_) self->onClosed_();
                });
            })) {
        Log::Error("second network (simulated): another video is on screen");
        return;
    }
    shown_ = true;
    onReward_ = std::move(onReward);
    network_.Post([self] {
        if (!self->destroyed_ && self->onPaid_) self->onPaid_(self->value_);
    });
}

void SimulatedRewardedAd::Destroy() {
    destroyed_ = true;
    onReward_ = nullptr;
    onPaid_ = nullptr;
    onClosed_ = nullptr;
}

}  // namespace carspa
