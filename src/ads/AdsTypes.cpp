/*
 * Enters the ad and analytics components in the global type registry, pairing each C++ type with a
 * string name. It creates no components.
 */
#include "ads/AdsTypes.hpp"

#include "ads/AdsIds.hpp"
#include "ads/AdsManager.hpp"
#include "ads/Analytics.hpp"
#include "ads/ConsentDialog.hpp"
#include "ads/RewardedVideoAdCaller.hpp"
#include "ads/RewardedVideoOverlay.hpp"
#include "ads/SecondaryAds.hpp"
#include "ads/SecondaryAnalytics.hpp"
#include "ads/UmpManager.hpp"
#include "core/Reflection.hpp"

namespace carspa {

void RegisterAdsTypes() {
    TypeRegistry& r = TypeRegistry::Global();
    // Each string repeats its class name by hand, so renaming a class does not change its
    // registered name.
    r.Add<AdsIds>("AdsIds");
    r.Add<AdsManager>("AdsManager");
    r.Add<SecondaryAds>("SecondaryAds");
    r.Add<RewardedVideoAdCaller>("RewardedVideoAdCaller");
    r.Add<RewardedVideoOverlay>("RewardedVideoOverlay");
    r.Add<UmpManager>("UmpManager");
    r.Add<ConsentDialog>("ConsentDialog");
    r.Add<Analytics>("Analytics");
    r.Add<SecondaryAnalytics>("SecondaryAnalytics");
}

}  // namespace carspa
