/*
 * Hooks its object's Button so that a click requests a rewarded video with VideoWatches as the
 * callback, which then raises OnAdWatched.
 */
#include "ads/RewardedVideoAdCaller.hpp"

#include "ads/RewardedVideoRequest.hpp"
#include "core/GameObject.hpp"
#include "level/GameManager.hpp"
#include "render/Button.hpp"

namespace carspa {

void RewardedVideoAdCaller::Awake() {
    thisButton = gameObject().GetComponent<Button>();
    // An object without a Button gets no listener; the public methods can still be called
    // directly.
    if (thisButton)
        thisButton->onClick.AddListener(*this, [this] { WatchRewardedVideoAndGiveReward(); });
}

void RewardedVideoAdCaller::WatchRewardedVideoAndGiveReward() {
    RequestRewardedVideo(*this, &RewardedVideoAdCaller::VideoWatches);
    // The gameplay controller is not there in the menu.
    if (GameManager* gm = GameManager::Instance) gm->PlayClip(gm->commonBtnClip, false, -1);
}

void RewardedVideoAdCaller::VideoWatches() {
    if (OnAdWatched.ListenerCount() > 0) OnAdWatched.Invoke();
}

}  // namespace carspa
