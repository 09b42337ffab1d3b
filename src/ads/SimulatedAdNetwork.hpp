#pragma once
// What the simulated ad SDKs share: the network's behaviour (fill rate, the first N loads
// failing, latency, plausible revenue, all from its own seeded random numbers, so a run is the
// same under the same seed), delivery of its notices through the world's main-thread queue,
// and the full-screen video.
#include <functional>
#include <string>
#include <string_view>

#include "ads/AdNetworkSettings.hpp"
#include "core/Random.hpp"

namespace carspa {

class World;

class SimulatedAdNetwork {
  public:
    SimulatedAdNetwork(std::string name, const AdNetworkSettings& settings);

    AdNetworkSettings settings;
    const std::string& Name() const { return name_; }

    /// The world whose frames deliver the notices and show the videos; null detaches.
    void Attach(World* world) { world_ = world; }
    World* AttachedWorld() const { return world_; }
    /// Runs `work` on the main thread at the start of a frame `delay` seconds from now.
    /// Without a world nothing is delivered (the service is not running).
    void Post(std::function<void()> work, double delay = 0);

    /// Decides a load that is starting: false when it is one of the first `fail` loads or
    /// misses the fill rate.
    bool NextLoadFills();
    int LoadsStarted() const { return loads_; }
    /// Revenue of one rewarded impression in USD: a rewarded eCPM of $4 to $30.
    double NextRevenue();
    /// One of `names`, at random.
    std::string_view Pick(std::initializer_list<std::string_view> names);

    /// Puts the video up; false (and nothing shown) while another video is on screen or when
    /// there is no world. `completed` and `closed` run when the overlay reports them.
    bool ShowVideo(std::function<void()> completed, std::function<void()> closed);

  private:
    std::string name_;
    World* world_ = nullptr;
    Random random_;
    int loads_ = 0;
};

}  // namespace carspa
