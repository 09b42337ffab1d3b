/*
 * Plays short app runs to check when the save service reads and writes SaveData.json and which
 * preferences it touches. Creating the component seeds first-run preferences and clears
 * ComingFromGameplay; the first world step loads the file, writing the defaults beforehand if
 * there is none; later writes come from lifecycle events or a direct SaveJSON call. The data
 * directory and SaveSystem::Instance are static, so the fixture sets and resets the directory, and
 * runs within a test follow one another without overlapping. Preferences live outside AppRun,
 * which lets a later run see what an earlier one stored.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/World.hpp"
#include "persistence/InvariantDateTime.hpp"
#include "persistence/SaveDataJson.hpp"
#include "persistence/SaveSystem.hpp"
#include "persistence/SqlitePrefs.hpp"
#include "support/TempDir.hpp"

namespace carspa {
namespace {

using namespace std::chrono;
using testing::ReadText;
using testing::TempDir;
using testing::WriteText;
namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;

// Month and day differ, and hour, minute and second are single digits, so swapped parts or a lost
// leading zero would change the expected text 12/23/2026 08:05:09.
const InvariantDateTime::TimePoint kNow =
    sys_days{year{2026} / 12 / 23} + hours{8} + minutes{5} + seconds{9};

// One app run: a world on the shared preference store, the save service on an object of the
// first scene, and a lifecycle the test drives.
struct AppRun {
    // Preferences and clock are set here, ahead of Create, because the service uses both as soon
    // as it is added. The world gets a pointer, so the store has to outlive the run.
    explicit AppRun(IPrefs& prefs) {
        world.SetPrefs(&prefs);
        world.clock().Set(kNow);
    }
    SaveSystem& Create() {
        GameObject& go = world.CreateObject("SaveSystem");
        return go.AddComponent<SaveSystem>(lifecycle);
    }
    // Declared before world and so destroyed after it: the service inside the world subscribes to
    // this object and must not outlast it.
    AppLifecycle lifecycle;
    World world;
};

class SaveSystemTest : public ::testing::Test {
  protected:
    void SetUp() override { SaveSystem::SetDataDirectory(dir.path()); }
    // The directory is static and would otherwise carry over into the next test.
    void TearDown() override { SaveSystem::SetDataDirectory({}); }
    fs::path File() const { return dir / "SaveData.json"; }
    // Reads the file and not the live service, so it shows what a restart would find.
    int StoredCoins() const { return nlohmann::json::parse(ReadText(File()))["coins"].get<int>(); }

    TempDir dir;
    MemoryPrefs prefs;
};

TEST_F(SaveSystemTest, FirstRunSeedsPrefsAndWritesTheDefaults) {
    AppRun run(prefs);
    LogCapture log;
    SaveSystem& save = run.Create();
    EXPECT_EQ(SaveSystem::Instance, &save);
    EXPECT_TRUE(save.gameObject().IsPersistent());
    EXPECT_EQ(prefs.GetInt("FIRST_PLAY"), 1);
    EXPECT_EQ(prefs.GetInt("CarsUnlocked"), 1);
    EXPECT_EQ(prefs.GetString("LastPlayedTimeFORDR"), "12/23/2026 08:05:09");
    EXPECT_FALSE(fs::exists(File()));  // the file comes on the first frame

    run.world.Step(kFrame);
    EXPECT_EQ(save.path, File().string());
    ASSERT_TRUE(fs::exists(File()));
    EXPECT_EQ(ReadText(File()), SaveDataJson::Write(SaveDataFields{}));
    // Both lines come from the same first frame, in this order: the defaults are written, then
    // loaded like an existing file.
    EXPECT_TRUE(log.Contains("I CREATING JSON......\nI LOADING JSON......")) << log.Text();
    EXPECT_EQ(save.DataFields, SaveDataFields{});
}

TEST_F(SaveSystemTest, ReturningPlayerKeepsPrefsAndReadsTheFile) {
    // FIRST_PLAY marks the player as known. Without it the seeding would put CarsUnlocked back to
    // 1 and replace the stored time.
    prefs.SetInt("FIRST_PLAY", 1);
    prefs.SetInt("CarsUnlocked", 4);
    prefs.SetString("LastPlayedTimeFORDR", "01/02/2026 03:04:05");
    SaveDataFields stored;
    stored.coins = 1350;
    stored.Tools[7] = true;
    stored.garageSaveData.currentLight = 2;
    WriteText(File(), SaveDataJson::Write(stored));

    AppRun run(prefs);
    LogCapture log;
    SaveSystem& save = run.Create();
    run.world.Step(kFrame);
    EXPECT_EQ(prefs.GetInt("CarsUnlocked"), 4);
    EXPECT_EQ(prefs.GetString("LastPlayedTimeFORDR"), "01/02/2026 03:04:05");
    EXPECT_EQ(save.DataFields, stored);
    EXPECT_TRUE(log.Contains("LOADING JSON......"));
    EXPECT_FALSE(log.Contains("CREATING JSON......"));
}

// The flag is cleared twice, on creation and again in the first frame. The last case sets it to 1
// in between, which clearing on creation alone would miss.
TEST_F(SaveSystemTest, ComingFromGameplayIsZeroAfterEveryStart) {
    struct Case {
        const char* name;
        const char* file;   // nullptr: no file
        bool setInBetween;  // something sets the flag between creation and the first frame
    };
    const Case cases[] = {
        {"no file", nullptr, false},
        {"good file", R"({"coins": 10})", false},
        {"damaged file", "{ not json", false},
        {"set between creation and first frame", R"({"coins": 10})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round leaves a file behind, which would spoil a case that needs none.
        fs::remove(File());
        if (c.file) WriteText(File(), c.file);
        prefs.SetInt("FIRST_PLAY", 1);
        prefs.SetInt("ComingFromGameplay", 1);
        AppRun run(prefs);
        run.Create();
        // The default of -1 tells a stored 0 from a key that is absent.
        EXPECT_EQ(prefs.GetInt("ComingFromGameplay", -1), 0);
        if (c.setInBetween) prefs.SetInt("ComingFromGameplay", 1);
        run.world.Step(kFrame);
        EXPECT_EQ(prefs.GetInt("ComingFromGameplay", -1), 0);
    }
}

TEST_F(SaveSystemTest, ProgressReachesDiskOnPauseResumeAndQuitOnly) {
    prefs.SetInt("FIRST_PLAY", 1);
    {
        AppRun run(prefs);
        SaveSystem& save = run.Create();
        run.world.Step(kFrame);
        const int start = save.DataFields.coins;
        save.DataFields.coins += 250;
        // Two seconds of frames pass with changed coins in memory, and the file still has to hold
        // the old number.
        run.world.Advance(2.0f);
        EXPECT_EQ(StoredCoins(), start);  // no gameplay action writes the file
        run.lifecycle.Notify(AppEvent::Pause);
        EXPECT_EQ(StoredCoins(), start + 250);
        save.DataFields.coins += 1000;
        run.lifecycle.Notify(AppEvent::Resume);
        EXPECT_EQ(StoredCoins(), start + 1250);
        save.DataFields.coins += 5;
        run.lifecycle.Notify(AppEvent::Quit);
        EXPECT_EQ(StoredCoins(), start + 1255);
        save.DataFields.coins += 7;  // earned, then the process is killed: no notification
    }
    AppRun next(prefs);
    SaveSystem& save = next.Create();
    next.world.Step(kFrame);
    // The first run began without a file, so start was kStartingCoins. Pause, resume and quit
    // stored 250 + 1000 + 5 = 1255 more; the last 7 are lost because tearing down the world does
    // not save.
    EXPECT_EQ(save.DataFields.coins, SaveDataFields::kStartingCoins + 1255);
}

// Until the first frame the record in memory still holds defaults, so saving on this pause would
// wipe the 4000 coins. The preferences are empty here, which also shows that a first run by that
// measure still loads an existing file.
TEST_F(SaveSystemTest, APauseBeforeTheFileIsReadNeverWritesDefaultsOverIt) {
    SaveDataFields stored;
    stored.coins = 4000;
    WriteText(File(), SaveDataJson::Write(stored));
    AppRun run(prefs);
    run.Create();
    run.lifecycle.Notify(AppEvent::Pause);  // before the first frame
    EXPECT_EQ(StoredCoins(), 4000);
    run.world.Step(kFrame);
    EXPECT_EQ(SaveSystem::Instance->DataFields.coins, 4000);
}

TEST_F(SaveSystemTest, ASecondServiceIsRemovedAndChangesNothing) {
    AppRun run(prefs);
    SaveSystem& first = run.Create();
    run.world.Step(kFrame);
    first.DataFields.coins = 999;
    // Set after the first service has started. If the second one ran its own start before being
    // removed, it would reset this to 0.
    prefs.SetInt("ComingFromGameplay", 1);

    LogCapture log;
    GameObject& other = run.world.CreateObject("Another");
    other.AddComponent<SaveSystem>(run.lifecycle);
    run.world.Step(kFrame);
    EXPECT_EQ(SaveSystem::Instance, &first);
    // The component goes but its object stays, and the subscriber count below shows that the
    // removed service is not left attached to the lifecycle.
    EXPECT_EQ(other.GetComponent<SaveSystem>(), nullptr);
    EXPECT_EQ(first.DataFields.coins, 999);
    EXPECT_EQ(prefs.GetInt("ComingFromGameplay"), 1);
    EXPECT_TRUE(log.Contains("second save service")) << log.Text();
    EXPECT_EQ(run.lifecycle.SubscriberCount(), 1u);
}

TEST_F(SaveSystemTest, SurvivesSceneLoadsAndClearsInstanceAtTheEnd) {
    {
        AppRun run(prefs);
        // Finding MenuRoot later proves that the new scene was really built, so the service did
        // survive a load.
        run.world.SetSceneBuilder([](World& w, int) { w.CreateObject("MenuRoot"); });
        SaveSystem& save = run.Create();
        run.world.Step(kFrame);
        save.DataFields.coins = 12;
        run.world.LoadScene(1);
        run.world.Step(kFrame);
        run.world.Step(kFrame);
        ASSERT_EQ(SaveSystem::Instance, &save);
        EXPECT_EQ(save.DataFields.coins, 12);
        EXPECT_NE(run.world.Find("MenuRoot"), nullptr);
    }
    // The world is gone at this point; a pointer left here would dangle into the next run.
    EXPECT_EQ(SaveSystem::Instance, nullptr);
}

TEST_F(SaveSystemTest, TwoRunsOnTheRealPreferenceStore) {
    {
        // Declared before the run so that it is destroyed after the world that points to it. The
        // closing scope then ends this connection before the second run opens its own.
        SqlitePrefs disk(dir.path());
        AppRun run(disk);
        SaveSystem& save = run.Create();
        run.world.Step(kFrame);
        save.DataFields.coins += 250;
        disk.SetInt("ComingFromGameplay", 1);
        run.lifecycle.Notify(AppEvent::Quit);
    }
    SqlitePrefs disk(dir.path());
    EXPECT_EQ(disk.GetInt("FIRST_PLAY"), 1);
    EXPECT_EQ(disk.GetInt("ComingFromGameplay"), 1);
    AppRun run(disk);
    // 30 hours later is 12/24/2026 14:05:09, so a second seeding of the time would show in the
    // last check. It has to follow the constructor, which sets kNow, and precede Create.
    run.world.clock().Set(kNow + hours{30});
    SaveSystem& save = run.Create();
    run.world.Step(kFrame);
    EXPECT_EQ(save.DataFields.coins, SaveDataFields::kStartingCoins + 250);
    EXPECT_EQ(disk.GetInt("ComingFromGameplay", -1), 0);
    EXPECT_EQ(disk.GetString("LastPlayedTimeFORDR"), "12/23/2026 08:05:09");  // first run only
}

// Scenes and named calls reach the service through the type registry. The test walks from the type
// to its record and nested record, then calls SaveJSON by name and looks for the result on disk.
TEST_F(SaveSystemTest, RegisteredForScenesAndCallsByName) {
    RegisterPersistenceTypes();
    const TypeInfo* type = TypeRegistry::Global().Find("SaveSystem");
    ASSERT_NE(type, nullptr);
    const FieldInfo* fields = type->FindField("DataFields");
    ASSERT_NE(fields, nullptr);
    ASSERT_NE(fields->type->record, nullptr);
    EXPECT_NE(fields->type->record->FindField("coins"), nullptr);
    const FieldInfo* garage = fields->type->record->FindField("garageSaveData");
    ASSERT_NE(garage, nullptr);
    // Adding or removing a registered garage field means changing this count as well.
    EXPECT_EQ(garage->type->record->fields.size(), 16u);

    AppRun run(prefs);
    SaveSystem& save = run.Create();
    run.world.Step(kFrame);
    save.DataFields.coins = 4321;
    const MethodInfo* method = type->FindMethod("SaveJSON");
    ASSERT_NE(method, nullptr);
    method->call(save, MethodArg{});
    EXPECT_EQ(StoredCoins(), 4321);
}

}  // namespace
}  // namespace carspa
