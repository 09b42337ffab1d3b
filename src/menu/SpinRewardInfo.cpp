/*
 * Registers a segment's two reward numbers by name, on top of what Behaviour registers.
 */
#include "menu/SpinRewardInfo.hpp"

namespace carspa {

void SpinRewardInfo::reflect(TypeBuilder<SpinRewardInfo>& t) {
    t.Base<Behaviour>()
        .Field("RewardIndex", &SpinRewardInfo::RewardIndex)
        .Field("RewardNumber", &SpinRewardInfo::RewardNumber);
}

}  // namespace carspa
