#pragma once
// The one seeded random generator (xoshiro128**), so a seed replays a run exactly.
#include <cstdint>

namespace carspa {

class Random {
  public:
    explicit Random(uint64_t seed = 0x5eedu) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    /// Uniform integer in [minInclusive, maxExclusive); returns minInclusive for an empty range.
    int Range(int minInclusive, int maxExclusive);
    /// Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    /// Uniform float in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }

  private:
    uint32_t s_[4];
};

}  // namespace carspa
