/*
 * Clamps the time, then computes progress with one closed formula per curve.
 */
#include "core/Ease.hpp"

#include "core/Math.hpp"

namespace carspa {
namespace {
// The usual back-curve overshoot: about 10% past the end.
constexpr float kBack = 1.70158f;
}  // namespace

float Evaluate(Ease ease, float t) {
    t = Clamp01(t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            if (t < 0.5f) return 2 * t * t;
            // Mirrors the first half, meeting it at 0.5: t = 0.75 becomes 0.5 and yields 0.875.
            t = 2 - 2 * t;
            return 1 - t * t / 2;
        case Ease::InBack:
            return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            // Runs from -1 to 0, so the added term is -1 at the start and 0 at the end.
            float u = t - 1;
            return 1 + u * u * ((kBack + 1) * u + kBack);
        }
    }
    return t;
}

}  // namespace carspa
