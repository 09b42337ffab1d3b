// Costs of reaching the disk: one save of the record (temp file, fsync, rename, directory
// fsync) and one committed preference write (WAL frame + fsync). Scratch files go under
// $TMPDIR: point it at the disk you care about (a tmpfs makes fsync free).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "persistence/SaveDataJson.hpp"
#include "persistence/SaveStore.hpp"
#include "persistence/SqlitePrefs.hpp"

namespace {

// Owns one temporary directory for a benchmark run: made in the constructor, removed with its
// contents in the destructor. An empty path_ means that creation failed.
class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "carspa-bench-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so the pattern must be a writable buffer;
        // afterwards it holds the real name.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which matters inside a
        // destructor.
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

carspa::SaveDataFields BusyPlayer() {
    carspa::SaveDataFields f;
    // Sets every second tool, from index 0, so the record mixes true and false entries.
    for (size_t i = 0; i < f.Tools.size(); i += 2) f.Tools[i] = true;
    f.coins = 123456;
    f.percentage = 0.66f;
    f.garageSaveData.currentFloor = 3;
    return f;
}

void BM_SaveToDisk(benchmark::State& state) {
    // Declared before the store, so it is destroyed after it.
    ScratchDir dir;
    carspa::SaveStore store(dir.path() / "SaveData.json");
    carspa::SaveDataFields f = BusyPlayer();
    for (auto _ : state) {
        // Changes the record on each pass, so no two saves write the same coins.
        ++f.coins;
        if (!store.Save(f)) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveToDisk)->Unit(benchmark::kMicrosecond);

void BM_EncodeRecord(benchmark::State& state) {
    const carspa::SaveDataFields f = BusyPlayer();
    for (auto _ : state) benchmark::DoNotOptimize(carspa::SaveDataJson::Write(f));
}
BENCHMARK(BM_EncodeRecord)->Unit(benchmark::kMicrosecond);

void BM_LoadFromDisk(benchmark::State& state) {
    ScratchDir dir;
    carspa::SaveStore store(dir.path() / "SaveData.json");
    store.Save(BusyPlayer());
    for (auto _ : state) {
        // A fresh record each time, so nothing carries over from the previous load; its
        // construction is timed too.
        carspa::SaveDataFields f;
        store.Load(f);
        benchmark::DoNotOptimize(f.coins);
    }
}
BENCHMARK(BM_LoadFromDisk)->Unit(benchmark::kMicrosecond);

void BM_PrefWriteCommitted(benchmark::State& state) {
    ScratchDir dir;
    carspa::SqlitePrefs prefs(dir.path());
    // Skipping before the loop makes it run zero times, so no figure is reported for a store that
    // cannot persist.
    if (!prefs.Persistent()) state.SkipWithError("store did not open");
    int v = 0;
    for (auto _ : state) prefs.SetInt("DailyRewardToGive", ++v);
}
BENCHMARK(BM_PrefWriteCommitted)->Unit(benchmark::kMicrosecond);

void BM_PrefRead(benchmark::State& state) {
    ScratchDir dir;
    carspa::SqlitePrefs prefs(dir.path());
    // Written once outside the timed loop, so the loop measures only lookups.
    prefs.SetInt("Haptic", 1);
    for (auto _ : state) benchmark::DoNotOptimize(prefs.GetInt("Haptic", 1));
}
BENCHMARK(BM_PrefRead);

}  // namespace

BENCHMARK_MAIN();
