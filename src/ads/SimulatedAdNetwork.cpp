#include "ads/SimulatedAdNetwork.hpp"

#include "ads/RewardedVideoOverlay.hpp"
#include "core/World.hpp"

namespace carspa {

SimulatedAdNetwork::SimulatedAdNetwork(std::string name, const AdNetworkSettings& s)
    : settings(s), name_(std::move(name)) {
    // Each network draws from its own stream, so one network's loads never shift the other's.
    uint64_t seed = s.seed;
    for (char c : name_) seed = seed * 131 + static_cast<unsigned char>(c);
    random_.Seed(seed);
}

void SimulatedAdNetwork::Post(std::function<void()> work, double delay) {
    if (world_) world_->MainThread().Post(std::move(work), delay);
}

bool SimulatedAdNetwork::NextLoadFills() {
    ++loads_;
    // Draw every time, so the fill of load N does not depend on how many loads failed first.
    const float roll = random_.Value();
    if (loads_ <= settings.fail) return false;
    return settings.fill >= 1 || roll < static_cast<float>(settings.fill);
}

double SimulatedAdNetwork::NextRevenue() {
    return static_cast<double>(random_.Range(4.0f, 30.0f)) / 1000.0;
}

std::string_view SimulatedAdNetwork::Pick(std::initializer_list<std::string_view> names) {
    const int i = random_.Range(0, static_cast<int>(names.size()));
    return *(names.begin() + i);
}

bool SimulatedAdNetwork::ShowVideo(std::function<void()> completed, std::function<void()> closed) {
    if (!world_ || RewardedVideoOverlay::Current()) return false;
    RewardedVideoOverlay::Show(
        *world_, {name_, settings.videoSeconds, std::move(completed), std::move(closed)});
    return true;
}

}  // namespace carspa
