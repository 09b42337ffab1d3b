/*
 * Copies the reward of an entered collider tagged "SpinReward" into the spin wheel's two reward
 * fields, each later entry overwriting the one before; colliders without the tag or without a
 * SpinRewardInfo change nothing.
 */
#include "menu/DetectReward.hpp"

#include "core/Collider2D.hpp"
#include "core/GameObject.hpp"
#include "menu/SpinRewardInfo.hpp"
#include "menu/SpinWheelManager.hpp"

namespace carspa {

void DetectReward::OnTriggerEnter2D(Collider2D& other) {
    if (!SPW || !other.gameObject().CompareTag("SpinReward")) return;
    if (const SpinRewardInfo* info = other.gameObject().GetComponent<SpinRewardInfo>()) {
        SPW->rewardToGiveIndex = info->RewardIndex;
        SPW->rewardToGiveNumber = info->RewardNumber;
    }
}

void DetectReward::reflect(TypeBuilder<DetectReward>& t) {
    t.Base<Behaviour>().Field("SPW", &DetectReward::SPW).Required();
}

}  // namespace carspa
