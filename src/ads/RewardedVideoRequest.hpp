#pragma once
// The one way the game asks for a rewarded video:
//
//     RequestRewardedVideo(*this, &GameManager::GiveTipReward);
//
// The reward method is stored with its owner as the pending reward (a later request replaces
// it), then a video is shown: from the second network on devices that may not use the
// mediation SDK, else from the mediation SDK, falling back to the second network. The method
// runs on the main thread at the start of a frame, at most once, only if the player watches
// the video to its end, and never once its owner has been destroyed. Nothing else is reported:
// with no video to show, no service, or the video closed early, it simply never runs. A
// request made while a video is on screen is ignored, so that video pays what it was shown for.
#include <functional>

namespace carspa {

class Component;

void RequestRewardedVideo(const Component& owner, std::function<void()> reward);

template <class T>
void RequestRewardedVideo(T& owner, void (T::*method)()) {
    RequestRewardedVideo(owner, [&owner, method] { (owner.*method)(); });
}

}  // namespace carspa
