/*
 * Fills the global type registry with the component types of the whole game, each under a text
 * name. The engine, render, persistence, tool and ads groups register through their own functions;
 * the level, audio and menu types are then added here one by one. A new component of those last
 * groups needs its header included above and a line in the list.
 */
#include "game/GameTypes.hpp"

#include "ads/AdsTypes.hpp"
#include "audio/AudioManager.hpp"
#include "audio/SettingsHandler.hpp"
#include "audio/VibrationManager.hpp"
#include "core/World.hpp"
#include "level/ChangeViewLevel1.hpp"
#include "level/ChangeViewLevel4_1.hpp"
#include "level/CoinCounter.hpp"
#include "level/GameManager.hpp"
#include "level/IdleHint.hpp"
#include "level/LevelManager.hpp"
#include "level/LoadingManager.hpp"
#include "level/MultiRezCameraSize.hpp"
#include "level/Splash.hpp"
#include "menu/DailyRewardManager.hpp"
#include "menu/DetectReward.hpp"
#include "menu/MenuManager.hpp"
#include "menu/MetaGarageManager.hpp"
#include "menu/SpinRewardInfo.hpp"
#include "menu/SpinWheelManager.hpp"
#include "persistence/SaveSystem.hpp"
#include "render/RenderTypes.hpp"
#include "tools/ToolTypes.hpp"

namespace carspa {

void RegisterGameTypes() {
    RegisterCoreTypes();
    RegisterRenderTypes();
    RegisterPersistenceTypes();
    RegisterToolTypes();
    RegisterAdsTypes();
    TypeRegistry& r = TypeRegistry::Global();
    // The string is the key scene files use, so renaming a class must leave it alone unless the
    // scenes change too.
    r.Add<LevelManager>("LevelManager");
    r.Add<GameManager>("GameManager");
    r.Add<Splash>("Splash");
    // Only the two concrete variants are listed: their base ChangeView has pure virtual methods
    // and cannot be created.
    r.Add<ChangeViewLevel1>("ChangeViewLevel1");
    r.Add<ChangeViewLevel4_1>("ChangeViewLevel4_1");
    r.Add<LoadingManager>("LoadingManager");
    r.Add<MultiRezCameraSize>("MultiRezCameraSize");
    r.Add<AudioManager>("AudioManager");
    r.Add<VibrationManager>("VibrationManager");
    r.Add<SettingsHandler>("SettingsHandler");
    r.Add<MenuManager>("MenuManager");
    r.Add<CoinCounter>("CoinCounter");
    r.Add<IdleHint>("IdleHint");
    r.Add<SpinWheelManager>("SpinWheelManager");
    r.Add<DailyRewardManager>("DailyRewardManager");
    r.Add<MetaGarageManager>("MetaGarageManager");
    r.Add<SpinRewardInfo>("SpinRewardInfo");
    r.Add<DetectReward>("DetectReward");
}

}  // namespace carspa
