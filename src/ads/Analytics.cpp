/*
 * The first Awake claims inst and initializes the SDK through SdkCall; a later duplicate destroys
 * its object and returns before that call.
 */
#include "ads/Analytics.hpp"

#include "ads/AnalyticsSdk.hpp"
#include "ads/SdkCall.hpp"
#include "core/GameObject.hpp"
#include "core/World.hpp"

namespace carspa {

Analytics* Analytics::inst = nullptr;

void Analytics::Awake() {
    if (inst && inst != this) {
        world().Destroy(gameObject());
        return;
    }
    inst = this;
    world().DontDestroyOnLoad(gameObject());
    SdkCall("Starting analytics", [] { AnalyticsService::Get().Initialize(); });
}

void Analytics::OnDestroy() {
    if (inst == this) inst = nullptr;
}

}  // namespace carspa
