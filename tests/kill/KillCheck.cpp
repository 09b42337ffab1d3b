// What the kill test checks after each kill, as the game's next start would read the data
// directory: the save file (if any) loads without a problem and the preference store opens
// writable without finding damage. Prints "coins N" and exits 0, or names the damage and
// exits 1. No SDL and no content, so a check takes milliseconds even under the sanitizers.
#include <cstdio>
#include <filesystem>

#include "persistence/SaveDataFields.hpp"
#include "persistence/SaveStore.hpp"
#include "persistence/SqlitePrefs.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kill_check DATA_DIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    using carspa::SaveStore;
    const fs::path dir = argv[1];
    bool ok = true;
    carspa::SaveDataFields fields;
    SaveStore store(dir / std::string(SaveStore::kFileName));
    if (store.Exists()) {
        const SaveStore::LoadResult result = store.Load(fields);
        if (result.status != SaveStore::LoadStatus::Loaded) {
            std::printf("damage: the save file did not load cleanly\n");
            ok = false;
        }
    }
    {
        carspa::SqlitePrefs prefs(dir);
        if (!prefs.Persistent()) {
            std::printf("damage: the preference store cannot be written\n");
            ok = false;
        }
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().find(".corrupt") != std::string::npos) {
            std::printf("damage: %s was kept aside\n", entry.path().filename().c_str());
            ok = false;
        }
    }
    std::printf("coins %d\n", fields.coins);
    return ok ? 0 : 1;
}
