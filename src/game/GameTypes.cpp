#include "game/GameTypes.hpp"

#include "ads/AdsTypes.hpp"
#include "audio/AudioManager.hpp"
#include "audio/VibrationManager.hpp"
#include "core/World.hpp"
#include "level/GameManager.hpp"
#include "level/LevelManager.hpp"
#include "level/LoadingManager.hpp"
#include "level/Splash.hpp"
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
    r.Add<LevelManager>("LevelManager");
    r.Add<GameManager>("GameManager");
    r.Add<Splash>("Splash");
    r.Add<LoadingManager>("LoadingManager");
    r.Add<AudioManager>("AudioManager");
    r.Add<VibrationManager>("VibrationManager");
}

}  // namespace carspa
