/*
 * Puts the car at a fixed local position, without asking the level for anything.
 */
#include "level/ChangeViewLevel1.hpp"

#include "core/GameObject.hpp"

namespace carspa {

void ChangeViewLevel1::PlaceCar(LevelManager&) {
    if (Car) Car->transform().SetLocalPosition(kCarSpot);
}

void ChangeViewLevel1::reflect(TypeBuilder<ChangeViewLevel1>& t) {
    t.Base<ChangeView>();
}

}  // namespace carspa
