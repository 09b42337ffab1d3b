/*
 * Snaps the car to the level's left position, starts its drive to the ramp position with the
 * wheels turning or not as set, and returns the drive's length.
 */
#include "level/ChangeViewLevel4_1.hpp"

#include "core/GameObject.hpp"
#include "level/LevelManager.hpp"

namespace carspa {

float ChangeViewLevel4_1::Arrive(LevelManager& level) {
    if (Car) Car->transform().SetLocalPosition(level.CarLeftPOS);
    level.MoveCar(level.CarRampPOS, rotateTyresIn);
    return LevelManager::kDriveSeconds;
}

void ChangeViewLevel4_1::reflect(TypeBuilder<ChangeViewLevel4_1>& t) {
    t.Base<ChangeView>()
        .Field("rotateTyresOut", &ChangeViewLevel4_1::rotateTyresOut)
        .Field("rotateTyresIn", &ChangeViewLevel4_1::rotateTyresIn);
}

}  // namespace carspa
