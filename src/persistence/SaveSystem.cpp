/*
 * Ties the save record to the life of the app: one instance claims the service when it wakes,
 * reads or creates the file on start, and from then on writes the record at each lifecycle event.
 * The data directory has to be set before the start step, which builds the file path from it.
 * Saving is blocked until the file has been loaded or created.
 */
#include "persistence/SaveSystem.hpp"

#include <cassert>

#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/World.hpp"
#include "persistence/StartupPrefs.hpp"

namespace carspa {
namespace {
std::filesystem::path& DataDir() {
    static std::filesystem::path dir;
    return dir;
}
}  // namespace

SaveSystem* SaveSystem::Instance = nullptr;

void SaveSystem::SetDataDirectory(std::filesystem::path dir) {
    DataDir() = std::move(dir);
}
const std::filesystem::path& SaveSystem::DataDirectory() {
    return DataDir();
}

void SaveSystem::Awake() {
    if (Instance && Instance != this) {
        // A second service would clear "ComingFromGameplay" mid-run and read the file back
        // over progress that has not been saved yet: keep the first, drop this one.
        Log::Error("SaveSystem: a second save service on \"" + gameObject().Path() +
                   "\" was removed; the first one stays");
        // This object has not set isInstance_, so its Start and OnDestroy return early and leave
        // the first service's file and subscription alone.
        world().Destroy(*this);
        return;
    }
    Instance = this;
    isInstance_ = true;
    world().DontDestroyOnLoad(gameObject());
    StartupPrefs(world().prefs(), [this] { return world().clock().Now(); }).OnCreate();
    subscription_ = lifecycle_.Subscribe([this](AppEvent) { SaveJSON(); });
}

void SaveSystem::Start() {
    if (!isInstance_) return;
    assert(!DataDirectory().empty() &&
           "SaveSystem::SetDataDirectory must be called before the first scene");
    path = (DataDirectory() / SaveStore::kFileName).string();
    store_ = SaveStore(path);
    if (store_.Exists()) {
        LoadJSON();
    } else {
        CreateJSON();
    }
    StartupPrefs(world().prefs(), [this] { return world().clock().Now(); }).AfterLoad();
}

void SaveSystem::OnDestroy() {
    if (!isInstance_) return;
    // The subscribed callback captures this, so it must be gone before the object is.
    lifecycle_.Unsubscribe(subscription_);
    Instance = nullptr;
    isInstance_ = false;
}

void SaveSystem::CreateJSON() {
    Log::Info("CREATING JSON......");
    if (path.empty()) return;
    loaded_ = true;  // there was nothing on disk to protect
    store_.Save(DataFields);
    if (store_.Exists()) LoadJSON();
}

void SaveSystem::LoadJSON() {
    Log::Info("LOADING JSON......");
    if (path.empty()) return;
    store_.Load(DataFields);
    // Set whatever the outcome of the load: after a damaged file the store itself holds back
    // writing until a copy has been kept.
    loaded_ = true;
}

void SaveSystem::SaveJSON() {
    Log::Info("SAVING JSON......");
    if (!loaded_) {
        Log::Info("SaveSystem: the save file has not been read yet; nothing written");
        return;
    }
    store_.Save(DataFields);
}

void RegisterPersistenceTypes() {
    TypeRegistry::Global().Add<SaveSystem>("SaveSystem");
}

}  // namespace carspa
