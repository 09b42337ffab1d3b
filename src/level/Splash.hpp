#pragma once
// The controller of the splash scene, the first scene of the app: its bar fills over
// `SplashTime` seconds while a car picture slides along it, then the next scene loads.
// The very first start of the app may take a different time than later ones ("FIRST_SPLASH").
#include "core/Behaviour.hpp"

namespace carspa {

class Image;

class Splash : public Behaviour {
  public:
    float firstSplashTime = 5;  ///< seconds, on the very first start of the app
    float otherSplashTime = 5;  ///< seconds, on every later start
    float SplashTime = 5;       ///< seconds, this start's (chosen when the splash is created)
    Image* Filler = nullptr;    ///< the bar (a filled image)
    GameObject* Car = nullptr;  ///< optional: slides to local x 90 while the bar fills
    bool canloadScene = true;   ///< load the next scene when the bar is full
    /// Build index of the scene to load. One that is not in the build list is logged and the
    /// menu (1) loads instead, so a content slip cannot end the app on its first screen.
    int sceneToLoadIndex = 1;

    static constexpr int kMenuScene = 1;

    void Awake() override;
    void OnEnable() override;
    static void reflect(TypeBuilder<Splash>& t);

  private:
    void LoadNext();
};

}  // namespace carspa
