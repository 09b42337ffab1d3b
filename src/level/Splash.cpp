/*
 * Picks this start's fill time from a stored flag, runs the bar for that long and loads the next
 * scene when the fill completes. Awake has to run before OnEnable, which reads the SplashTime it
 * sets. Both ways out, a full bar and a missing one, go through LoadNext, which checks the scene
 * index.
 */
#include "level/Splash.hpp"

#include <string>

#include "core/Log.hpp"
#include "core/World.hpp"
#include "level/LoadingBar.hpp"
#include "persistence/PrefKeys.hpp"
#include "render/Image.hpp"

namespace carspa {

void Splash::Awake() {
    IPrefs& prefs = world().prefs();
    if (PrefKeys::Get(prefs, PrefKeys::FIRST_SPLASH) != 0) {
        SplashTime = otherSplashTime;
    } else {
        // Set as the splash wakes, not when the bar is full, so a first run cut short still counts
        // as the first.
        PrefKeys::Set(prefs, PrefKeys::FIRST_SPLASH, 1);
        SplashTime = firstSplashTime;
    }
}

void Splash::OnEnable() {
    if (!Filler) {
        // Without a bar there is no fill tween whose completion could load the scene, so it loads
        // at once, whatever canloadScene says.
        Log::Error("Splash on " + gameObject().Path() + ": no Filler set; loading the next scene");
        LoadNext();
        return;
    }
    LoadingBar::Run(*Filler, Car, SplashTime).OnComplete(*this, [this] {
        // Read when the bar is full, so a change to canloadScene during the fill still counts.
        if (canloadScene) LoadNext();
    });
    // The next scene can be got ready while the bar fills.
    if (canloadScene && world().HasScene(sceneToLoadIndex)) world().ExpectScene(sceneToLoadIndex);
}

void Splash::LoadNext() {
    int index = sceneToLoadIndex;
    if (!world().HasScene(index)) {
        Log::Error("Splash: sceneToLoadIndex " + std::to_string(index) +
                   " is not a scene of the build list; loading the menu (" +
                   std::to_string(kMenuScene) + ") instead");
        index = kMenuScene;
    }
    world().LoadScene(index);
}

void Splash::reflect(TypeBuilder<Splash>& t) {
    t.Base<Behaviour>()
        .Field("firstSplashTime", &Splash::firstSplashTime)
        .Field("otherSplashTime", &Splash::otherSplashTime)
        .Field("SplashTime", &Splash::SplashTime)
        .Field("Filler", &Splash::Filler)
        .Required()
        .Field("Car", &Splash::Car)
        .Field("canloadScene", &Splash::canloadScene)
        .Field("sceneToLoadIndex", &Splash::sceneToLoadIndex)
        .BuildIndex();
}

}  // namespace carspa
