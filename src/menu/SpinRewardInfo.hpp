#pragma once
// The reward of one spin-wheel segment, on that segment's trigger area (tagged "SpinReward").
#include "core/Behaviour.hpp"

namespace carspa {

class SpinRewardInfo : public Behaviour {
  public:
    int RewardIndex = 0;   ///< index into the wheel's RewardSprites
    int RewardNumber = 1;  ///< tool number + 1: the tool won is Tools[RewardNumber - 1]

    static void reflect(TypeBuilder<SpinRewardInfo>& t);
};

}  // namespace carspa
