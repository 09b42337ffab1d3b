#pragma once
// The view change that puts the car straight at a fixed spot of the new view, (0, -0.95, 0),
// on the lowered level (see ChangeView for the script and its timeline).
#include "level/ChangeView.hpp"

namespace carspa {

class ChangeViewLevel1 : public ChangeView {
  public:
    static constexpr Vec3 kCarSpot{0.0f, -0.95f, 0.0f};

    static void reflect(TypeBuilder<ChangeViewLevel1>& t);

  protected:
    bool TurnWheelsOut() const override { return true; }
    void PlaceCar(LevelManager& level) override;
    float Arrive(LevelManager&) override { return 0; }
};

}  // namespace carspa
