#pragma once
// A second-order filter with the usual audio-cookbook coefficients (low, high and band pass).
// Transposed direct form II in double precision, so slow cutoff sweeps stay stable and quiet.
#include "render/synth/SoundDescription.hpp"

namespace carspa {

class Biquad {
  public:
    /// Sets the response; `cutoff` in Hz is clamped to a safe range below Nyquist.
    void Set(FilterType type, double cutoff, double q, double sampleRate);
    double Process(double x) {
        const double y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }
    void Reset() { z1_ = z2_ = 0.0; }

  private:
    double b0_ = 1.0, b1_ = 0.0, b2_ = 0.0, a1_ = 0.0, a2_ = 0.0;
    double z1_ = 0.0, z2_ = 0.0;
};

}  // namespace carspa
