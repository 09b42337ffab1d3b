#pragma once
// The view change whose car drives into the new view again: once the screen has cleared it
// starts at the level's CarLeftPOS and drives onto CarRampPOS (drive sound at once, movement
// 1 s later for 1.5 s, so 6.5-8 s after activation); the ramp stays lowered. See ChangeView.
#include "level/ChangeView.hpp"

namespace carspa {

class ChangeViewLevel4_1 : public ChangeView {
  public:
    bool rotateTyresOut = true;  ///< the wheels turn on the drive out
    bool rotateTyresIn = true;   ///< the wheels turn on the drive in

    static void reflect(TypeBuilder<ChangeViewLevel4_1>& t);

  protected:
    bool TurnWheelsOut() const override { return rotateTyresOut; }
    void PlaceCar(LevelManager&) override {}
    float Arrive(LevelManager& level) override;
};

}  // namespace carspa
