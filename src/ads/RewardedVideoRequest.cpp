/*
 * Records a pending reward on the ads service, then asks one of two networks for a video, chosen
 * by a stored preference. Exceptions end here as a log line.
 */
#include "ads/RewardedVideoRequest.hpp"

#include "ads/AdsManager.hpp"
#include "ads/SecondaryAds.hpp"
#include "core/Component.hpp"
#include "core/Log.hpp"
#include "core/World.hpp"
#include "persistence/PrefKeys.hpp"

namespace carspa {

void RequestRewardedVideo(const Component& owner, std::function<void()> reward) {
    try {
        AdsManager* ads = AdsManager::instance;
        if (!ads) return;
        if (ads->VideoShowing()) {
            Log::Info("Rewarded video requested while one is on screen: ignored");
            return;
        }
        // Stored after the on-screen check and before either show call: the running video keeps
        // its own reward, and the new video finds its reward in place.
        ads->_rewarded = AdsManager::Rewarded(owner, std::move(reward));
        if (PrefKeys::Get(owner.world().prefs(), PrefKeys::MaxAdStop) != 0) {
            if (SecondaryAds::_instance) SecondaryAds::_instance->ShowRewardAd();
        } else {
            ads->ShowRewardedAd();
        }
    } catch (const std::exception& e) {
        Log::Error(std::string("Rewarded video request failed: ") + e.what());
    }
}

}  // namespace carspa
