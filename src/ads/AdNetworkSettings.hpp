#pragma once
// How the simulated ad networks behave, for QA and tests (`--ads fill=0.5,latency=2,...`).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace carspa {

struct AdNetworkSettings {
    double fill = 1.0;             ///< chance that a load finds a video, 0..1
    double latency = 1.0;          ///< seconds from a load to its answer, >= 0
    int fail = 0;                  ///< the first N loads of each network fail
    bool eea = false;              ///< the player is in the EEA: the consent form is required
    std::string currency = "USD";  ///< what the networks report revenue in
    float videoSeconds = 5.0f;     ///< length of a rewarded video
    uint64_t seed = 1;             ///< the networks' own random numbers (fill, revenue, network)

    /// "KEY=VALUE[,KEY=VALUE...]" with keys fill (0..1), latency (seconds >= 0), fail (a whole
    /// number >= 0) and region (eea or other), applied over `base`. On a bad item returns
    /// nullopt with `error` saying which and what was expected.
    static std::optional<AdNetworkSettings> Parse(std::string_view text, std::string& error,
                                                  const AdNetworkSettings& base);
};

}  // namespace carspa
