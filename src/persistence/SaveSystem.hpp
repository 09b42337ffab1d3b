#pragma once
// The save service: owns SaveData.json and its in-memory record. One per app run, on an
// object that survives scene loads; everything that grants or spends changes
// SaveSystem::Instance->DataFields in place, and the record reaches the disk when the app
// is paused, resumed or quits.
//
// Start-up: when created it seeds a first run and clears "ComingFromGameplay"
// (StartupPrefs); on its first frame it reads the file (or writes a new one from the
// defaults) and clears "ComingFromGameplay" again.
#include <filesystem>
#include <string>
#include <string_view>

#include "core/AppLifecycle.hpp"
#include "core/Behaviour.hpp"
#include "persistence/PrefKeys.hpp"
#include "persistence/SaveDataFields.hpp"
#include "persistence/SaveStore.hpp"

namespace carspa {

class SaveSystem : public Behaviour {
  public:
    /// The live service, set when its object wakes; null before and after.
    static SaveSystem* Instance;

    /// Full path of the save file, set on the first frame.
    std::string path;
    /// The record; its initial values are a new player's (scene values override them).
    SaveDataFields DataFields;
    static constexpr std::string_view LastPlayedKey = PrefKeys::LastPlayedTimeFORDR.name;

    SaveSystem() : SaveSystem(AppLifecycle::Main()) {}
    /// Tests pass their own lifecycle to drive pause / resume / quit.
    explicit SaveSystem(AppLifecycle& lifecycle) : lifecycle_(lifecycle) {}

    /// Where SaveData.json lives (the app's --data-dir or the platform's pref path). Set once
    /// by the app before the first scene.
    static void SetDataDirectory(std::filesystem::path dir);
    static const std::filesystem::path& DataDirectory();

    /// Writes the record, then reads the new file back.
    void CreateJSON();
    /// Overlays the file onto the record (see SaveStore::Load for damaged files).
    void LoadJSON();
    /// Writes the record. Before the file has been read it does nothing, so the defaults can
    /// never replace a player's file that has not been looked at yet.
    void SaveJSON();
    /// Whether the record holds the file's values yet (they are read on the first frame).
    bool Loaded() const { return loaded_; }

    /// The file access, for tests that inject write failures.
    SaveStore& Store() { return store_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void reflect(TypeBuilder<SaveSystem>& t) {
        t.Base<Behaviour>()
            .Field("DataFields", &SaveSystem::DataFields)
            .Method("CreateJSON", &SaveSystem::CreateJSON)
            .Method("LoadJSON", &SaveSystem::LoadJSON)
            .Method("SaveJSON", &SaveSystem::SaveJSON);
    }

  private:
    AppLifecycle& lifecycle_;
    AppLifecycle::Token subscription_ = 0;
    SaveStore store_{std::filesystem::path()};
    bool isInstance_ = false;
    bool loaded_ = false;  ///< the file has been read or created: saving may replace it
};

/// Adds the persistence component types to the global registry (idempotent).
void RegisterPersistenceTypes();

}  // namespace carspa
