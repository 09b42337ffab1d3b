#pragma once
// Fits the game camera to the screen's shape: a narrower screen gets a taller view, so the
// car and its ramp keep their width on every phone (9:16, 9:19.5, 9:20) and on a 3:4 tablet.
// It acts when created, before any other object of the scene wakes.
#include "core/Behaviour.hpp"

namespace carspa {

class MultiRezCameraSize : public Behaviour {
  public:
    void Awake() override;
    void FitScreen(Vec2 screen) override;

    /// The camera size for a screen of `width` x `height` pixels; `fallback` when the height
    /// is 0 (no screen yet) or a size is not a number.
    static float SizeFor(float width, float height, float fallback);
    static void reflect(TypeBuilder<MultiRezCameraSize>& t) { t.Base<Behaviour>(); }
};

}  // namespace carspa
