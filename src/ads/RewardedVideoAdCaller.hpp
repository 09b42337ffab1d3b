#pragma once
// A button that pays for a rewarded video: its click asks for one, and when the video has
// been watched the scene's OnAdWatched listeners run.
#include "core/Behaviour.hpp"
#include "core/SceneEvent.hpp"

namespace carspa {

class Button;

class RewardedVideoAdCaller : public Behaviour {
  public:
    SceneEvent OnAdWatched;
    Button* thisButton = nullptr;

    void WatchRewardedVideoAndGiveReward();
    void VideoWatches();

    void Awake() override;

    static void reflect(TypeBuilder<RewardedVideoAdCaller>& t) {
        t.Base<Behaviour>()
            .Field("OnAdWatched", &RewardedVideoAdCaller::OnAdWatched)
            .Method("WatchRewardedVideoAndGiveReward",
                    &RewardedVideoAdCaller::WatchRewardedVideoAndGiveReward)
            .Method("VideoWatches", &RewardedVideoAdCaller::VideoWatches);
    }
};

}  // namespace carspa
