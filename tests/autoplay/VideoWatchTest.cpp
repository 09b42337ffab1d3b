// The built-in player watches a rewarded video out and closes it through the pointer.
#include "autoplay/Autoplayer.hpp"
#include "support/AdsFixture.hpp"

namespace carspa::test {
namespace {

class VideoWatchTest : public AdsFixture {};

TEST_F(VideoWatchTest, WaitsForTheEndThenTapsClose) {
    Start();
    Run(2);
    Requester& offer = NewRequester();
    offer.Ask();
    ASSERT_NE(RewardedVideoOverlay::Current(), nullptr);
    Autoplayer player(*world);
    double closedAt = -1;
    for (int frame = 0; frame < 60 * 10 && closedAt < 0; ++frame) {
        world->Step(1.0f / 60, player.Next());
        if (!RewardedVideoOverlay::Current()) closedAt = world->time().time;
    }
    ASSERT_GT(closedAt, 0) << "the player closed the video";
    EXPECT_GT(closedAt, 2 + settings.videoSeconds) << "not before its end";
    EXPECT_LT(closedAt, 2 + settings.videoSeconds + 1.5);
    EXPECT_EQ(offer.rewards, 1);
}

}  // namespace
}  // namespace carspa::test
