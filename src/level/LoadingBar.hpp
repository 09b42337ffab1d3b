#pragma once
// The filling bar of the splash and loading screens: the bar fills from empty over a number
// of seconds while a car picture slides along it to the bar's end, both at an even pace.
#include "core/Tween.hpp"

namespace carspa {

class GameObject;
class Image;

class LoadingBar {
  public:
    /// Local x the car picture slides to (in its parent's units).
    static constexpr float kCarEndX = 90.0f;

    /// Empties `filler` and fills it to 1 over `seconds`, linear; slides `car` (optional) to
    /// local x kCarEndX over the same time from where it is. Earlier fills of the same bar
    /// and slides of the same car are stopped first, so showing a screen again starts over.
    /// Returns the fill tween (for its completion).
    static Tween Run(Image& filler, GameObject* car, float seconds);
};

}  // namespace carspa
