/*
 * Computes normalized filter coefficients from a cutoff and q, leaving the filter's running state
 * alone so the response can change while a sound plays.
 */
#include "render/synth/Biquad.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace carspa {

void Biquad::Set(FilterType type, double cutoff, double q, double sampleRate) {
    if (type == FilterType::None) {
        // Output equals input once any state left from earlier samples has run out.
        b0_ = 1.0;
        b1_ = b2_ = a1_ = a2_ = 0.0;
        return;
    }
    // At 44100 Hz the upper limit is 19845 Hz.
    const double f = std::clamp(cutoff, 10.0, sampleRate * 0.45);
    const double w = 2.0 * std::numbers::pi * f / sampleRate;
    const double cosw = std::cos(w);
    // The floor on q keeps the division finite.
    const double alpha = std::sin(w) / (2.0 * std::max(q, 0.05));
    const double a0 = 1.0 + alpha;
    double b0 = 0.0, b1 = 0.0, b2 = 0.0;
    switch (type) {
        case FilterType::LowPass:
            b0 = (1.0 - cosw) * 0.5;
            b1 = 1.0 - cosw;
            b2 = b0;
            break;
        case FilterType::HighPass:
            b0 = (1.0 + cosw) * 0.5;
            b1 = -(1.0 + cosw);
            b2 = b0;
            break;
        case FilterType::BandPass:  // constant 0 dB peak gain
            b0 = alpha;
            b1 = 0.0;
            b2 = -alpha;
            break;
        case FilterType::None:
            break;
    }
    // Dividing by a0 here spares Process a division per sample; it subtracts the a1 and a2 terms,
    // hence their signs.
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2.0 * cosw / a0;
    a2_ = (1.0 - alpha) / a0;
}

}  // namespace carspa
