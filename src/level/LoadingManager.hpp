#pragma once
// The loading screen on the gameplay scene's loading canvas. Each time the canvas is shown
// its bar fills from empty over `SplashTime` seconds and the car picture slides across from
// local x -110 to 90. It only animates: the scene change is GameManager's.
#include "core/Behaviour.hpp"

namespace carspa {

class Image;

class LoadingManager : public Behaviour {
  public:
    static constexpr float kCarStartX = -110.0f;

    float SplashTime = 5;       ///< seconds for the bar to fill
    Image* Filler = nullptr;    ///< the bar (a filled image)
    GameObject* Car = nullptr;  ///< optional

    void OnEnable() override;
    static void reflect(TypeBuilder<LoadingManager>& t);
};

}  // namespace carspa
