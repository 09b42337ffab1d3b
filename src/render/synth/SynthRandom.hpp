#pragma once
// SplitMix64: tiny, fast and identical on every platform, unlike the standard distributions,
// so a clip sounds the same everywhere for the same seed.
#include <cstdint>

namespace carspa {

class SynthRandom {
  public:
    explicit SynthRandom(uint64_t seed) : state_(seed) {}
    /// A generator for sub-stream `a`/`b` of `seed` (one per voice and repeat).
    static SynthRandom Derive(uint64_t seed, uint64_t a, uint64_t b = 0) {
        SynthRandom mix(seed ^ (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full));
        mix.Next();
        return SynthRandom(mix.Next());
    }
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    /// Uniform in [-1, 1).
    double Signed() { return Unit() * 2.0 - 1.0; }
    /// Uniform integer in [0, n).
    int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }

  private:
    uint64_t state_;
};

}  // namespace carspa
