/*
 * Replays the loading animation on each enable: the car goes back to its start, then
 * LoadingBar::Run empties and refills the bar.
 */
#include "level/LoadingManager.hpp"

#include "core/GameObject.hpp"
#include "level/LoadingBar.hpp"
#include "render/Image.hpp"

namespace carspa {

void LoadingManager::OnEnable() {
    if (Car) {
        Transform& t = Car->transform();
        // Run slides the car from wherever it stands, so without this a second showing would begin
        // at the bar's end and not move. The height is kept; z becomes 0.
        t.SetLocalPosition({kCarStartX, t.LocalPosition().y, 0});
    }
    if (Filler) LoadingBar::Run(*Filler, Car, SplashTime);
}

void LoadingManager::reflect(TypeBuilder<LoadingManager>& t) {
    t.Base<Behaviour>()
        .Field("SplashTime", &LoadingManager::SplashTime)
        .Field("Filler", &LoadingManager::Filler)
        .Required()
        .Field("Car", &LoadingManager::Car);
}

}  // namespace carspa
