/*
 * Drives SaveStore against real files in a temporary directory: a record is saved or raw bytes are
 * planted, then the status from Load, the record and the files left on disk are compared. Load
 * reports Missing, Loaded, Damaged or Unreadable, and for the last two it also names a copy of the
 * original bytes. Save goes through SaveData.json.tmp and a rename, and the fault hook makes a
 * chosen step fail so that the state after it can be checked. A LogCapture has to exist before the
 * call whose messages are wanted.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "core/Log.hpp"
#include "persistence/SaveDataJson.hpp"
#include "persistence/SaveStore.hpp"
#include "support/TempDir.hpp"

namespace carspa {
namespace {

using testing::ReadText;
using testing::TempDir;
using testing::WriteText;
namespace fs = std::filesystem;

class SaveStoreTest : public ::testing::Test {
  protected:
    fs::path File() const { return dir / "SaveData.json"; }
    TempDir dir;
};

TEST_F(SaveStoreTest, MissingFileLeavesTheRecordAndSaveCreatesIt) {
    SaveStore store(File());
    SaveDataFields f;
    EXPECT_EQ(store.Load(f).status, SaveStore::LoadStatus::Missing);
    EXPECT_EQ(f, SaveDataFields{});
    f.coins = 350;
    ASSERT_TRUE(store.Save(f));
    SaveDataFields back;
    const auto result = store.Load(back);
    EXPECT_EQ(result.status, SaveStore::LoadStatus::Loaded);
    EXPECT_EQ(back.coins, 350);
    EXPECT_FALSE(fs::exists(dir / "SaveData.json.tmp"));
}

// Two levels of the path are absent, so Save has to create the whole chain before it can write.
TEST_F(SaveStoreTest, CreatesAMissingDataDirectory) {
    SaveStore store(dir / "deeper" / "still" / "SaveData.json");
    EXPECT_TRUE(store.Save(SaveDataFields{}));
    EXPECT_TRUE(store.Exists());
}

// Members the record does not know are not damage: the status is Loaded and no copy is set aside.
// They disappear with the next Save, also inside garageSaveData, while coins keeps 1234.
TEST_F(SaveStoreTest, UnknownMemberIsGoneAfterTheNextSave) {
    WriteText(File(), R"({"coins": 1234, "legacyGems": 7, "garageSaveData": {"old": 1}})");
    SaveStore store(File());
    SaveDataFields f;
    EXPECT_EQ(store.Load(f).status, SaveStore::LoadStatus::Loaded);
    EXPECT_FALSE(fs::exists(dir / "SaveData.json.corrupt"));
    ASSERT_TRUE(store.Save(f));
    const std::string text = ReadText(File());
    EXPECT_EQ(text.find("legacyGems"), std::string::npos);
    // The quotes are part of the search, so a longer member name that merely contains these
    // letters does not match.
    EXPECT_EQ(text.find("\"old\""), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(text)["coins"], 1234);
}

// Whatever is on disk, loading never crashes, the record keeps its defaults for what cannot
// be read, the original bytes are kept beside the file, and the error names the file.
TEST_F(SaveStoreTest, MalformedFilesKeepDefaultsAndACopy) {
    const std::string good = SaveDataJson::Write(SaveDataFields{});
    struct Case {
        const char* name;
        std::string bytes;
        SaveStore::LoadStatus status;
    };
    // Unreadable means no usable JSON object came out of the bytes; Damaged means there was an
    // object but values in it were refused. Several numbers sit past a limit: 2147483648 is one
    // above the largest 32-bit int, 1e39 is above the largest float (about 3.4e38), and 1e400 is
    // above the largest double yet still counts as Damaged. The binary text passes its length 5
    // because it starts with a zero byte, and in the UTF-8 case 0x28 cannot follow 0xc3.
    const std::vector<Case> cases = {
        {"empty", "", SaveStore::LoadStatus::Unreadable},
        {"truncated", good.substr(0, good.size() / 2), SaveStore::LoadStatus::Unreadable},
        {"not JSON", "coins=100\n", SaveStore::LoadStatus::Unreadable},
        {"binary", std::string("\x00\xff\xfe\x01{", 5), SaveStore::LoadStatus::Unreadable},
        {"bad UTF-8", "{\"coins\": 5, \"x\": \"\xc3\x28\"}", SaveStore::LoadStatus::Unreadable},
        {"top-level array", "[true, false]", SaveStore::LoadStatus::Unreadable},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'),
         SaveStore::LoadStatus::Unreadable},
        {"too large", std::string(SafeFile::kMaxReadBytes + 1, ' '),
         SaveStore::LoadStatus::Unreadable},
        {"wrong types",
         R"({"Tools": "all", "Stickers": [1, 2], "Colors": {}, "coins": "9", "tipJarAvailability": 1,
             "percentage": true, "garageSaveData": 5})",
         SaveStore::LoadStatus::Damaged},
        {"huge numbers",
         R"({"coins": 99999999999999999999, "percentage": 1e39,
             "garageSaveData": {"BG_Levels": 4000000000, "currentBG": 2147483648}})",
         SaveStore::LoadStatus::Damaged},
        {"number overflow", R"({"coins": 1e400})", SaveStore::LoadStatus::Damaged},
        {"negative counts",
         R"({"coins": -250, "percentage": -1, "garageSaveData": {"currentFloor": -1, "Floor_Levels": -6}})",
         SaveStore::LoadStatus::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the copy left by the previous case would push the next one to
        // SaveData.json.corrupt.1 and break the name check below.
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        WriteText(File(), c.bytes);
        SaveStore store(File());
        SaveDataFields f;
        LogCapture log;
        const auto result = store.Load(f);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(f, SaveDataFields{});
        EXPECT_TRUE(log.Contains("E SaveData: " + File().string())) << log.Text();
        ASSERT_TRUE(result.corruptCopy.has_value());
        EXPECT_EQ(*result.corruptCopy, dir / "SaveData.json.corrupt");
        // Compared inside EXPECT_TRUE so that a mismatch does not print both texts; the deep
        // nesting case alone has 200,000 bytes.
        EXPECT_TRUE(ReadText(dir / "SaveData.json.corrupt") == c.bytes);
        // The next save replaces the bad file; the copy stays.
        f.coins = 777;
        ASSERT_TRUE(store.Save(f));
        SaveDataFields back;
        EXPECT_EQ(store.Load(back).status, SaveStore::LoadStatus::Loaded);
        EXPECT_EQ(back.coins, 777);
        EXPECT_TRUE(ReadText(dir / "SaveData.json.corrupt") == c.bytes);
    }
}

TEST_F(SaveStoreTest, AnEarlierDamagedCopyIsNeverOverwritten) {
    WriteText(dir / "SaveData.json.corrupt", "older damage");
    WriteText(File(), "{ newer damage");
    SaveStore store(File());
    SaveDataFields f;
    const auto result = store.Load(f);
    ASSERT_TRUE(result.corruptCopy.has_value());
    EXPECT_EQ(*result.corruptCopy, dir / "SaveData.json.corrupt.1");
    EXPECT_EQ(ReadText(dir / "SaveData.json.corrupt"), "older damage");
    EXPECT_EQ(ReadText(dir / "SaveData.json.corrupt.1"), "{ newer damage");
}

// A file damaged at every start (a failing disk) keeps only the newest few copies.
TEST_F(SaveStoreTest, OnlyTheNewestDamagedCopiesAreKept) {
    // Has to exceed kKeptDamagedCopies, or no copy would be dropped and the test would prove
    // nothing.
    const int starts = 8;
    for (int i = 0; i < starts; ++i) {
        WriteText(File(), "{ damage " + std::to_string(i));
        SaveDataFields f;
        // A new store per round stands for a new start, so the limit has to come from the files on
        // disk and not from a counter in the object.
        ASSERT_TRUE(SaveStore(File()).Load(f).corruptCopy.has_value());
    }
    // Contents are compared and not names, which leaves open which suffix holds which text. A
    // multiset also notices the same text kept twice.
    std::multiset<std::string> kept;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("SaveData.json.corrupt", 0) == 0)
            kept.insert(ReadText(e.path()));
    std::multiset<std::string> newest;
    // With 8 starts and a limit of 3, for example, this would begin at 5 and expect damage 5, 6
    // and 7.
    for (int i = starts - static_cast<int>(SaveStore::kKeptDamagedCopies); i < starts; ++i)
        newest.insert("{ damage " + std::to_string(i));
    EXPECT_EQ(kept, newest);
}

TEST_F(SaveStoreTest, AFailedWriteLeavesTheOldFileIntact) {
    SaveStore store(File());
    SaveDataFields old;
    old.coins = 500;
    ASSERT_TRUE(store.Save(old));
    const std::string before = ReadText(File());

    // These steps come no later than the rename, so a failure has to leave the old bytes and no
    // temporary file. SyncDirectory is left out because the new file is already in place by then;
    // it has its own test below.
    for (SafeFile::Step failAt : {SafeFile::Step::OpenTemp, SafeFile::Step::Write,
                                  SafeFile::Step::SyncTemp, SafeFile::Step::Rename}) {
        SCOPED_TRACE(static_cast<int>(failAt));
        // The hook is asked at a step and returns false to make that step fail, so the steps
        // before failAt still run for real.
        store.SetFaultHook([failAt](SafeFile::Step s) { return s != failAt; });
        SaveDataFields next;
        next.coins = 900;
        LogCapture log;
        EXPECT_FALSE(store.Save(next));
        EXPECT_TRUE(log.Contains("injected failure")) << log.Text();
        EXPECT_EQ(ReadText(File()), before);
        EXPECT_FALSE(fs::exists(dir / "SaveData.json.tmp"));
    }
    // The next attempt, with the fault gone, goes through.
    store.SetFaultHook({});
    SaveDataFields next;
    next.coins = 900;
    EXPECT_TRUE(store.Save(next));
    SaveDataFields back;
    store.Load(back);
    EXPECT_EQ(back.coins, 900);
}

// The directory is flushed after the rename, when the new file can already be read. Save therefore
// returns true and the failure shows in the log alone.
TEST_F(SaveStoreTest, DirectorySyncFailureStillReportsTheWrittenFile) {
    SaveStore store(File());
    store.SetFaultHook([](SafeFile::Step s) { return s != SafeFile::Step::SyncDirectory; });
    SaveDataFields f;
    f.coins = 42;
    LogCapture log;
    EXPECT_TRUE(store.Save(f));
    EXPECT_TRUE(log.Contains("flush directory")) << log.Text();
    SaveDataFields back;
    store.Load(back);
    EXPECT_EQ(back.coins, 42);
}

// The leftover holds 99 in a cut-off text. Load has to take 321 from the real file, and the next
// Save has to succeed despite the leftover and leave no temporary file.
TEST_F(SaveStoreTest, AStaleTemporaryFileFromACrashIsHarmless) {
    SaveStore store(File());
    SaveDataFields f;
    f.coins = 321;
    ASSERT_TRUE(store.Save(f));
    WriteText(dir / "SaveData.json.tmp", "{\"coins\": 99");  // died mid-write last run
    SaveDataFields back;
    EXPECT_EQ(store.Load(back).status, SaveStore::LoadStatus::Loaded);
    EXPECT_EQ(back.coins, 321);
    f.coins = 322;
    EXPECT_TRUE(store.Save(f));
    EXPECT_FALSE(fs::exists(dir / "SaveData.json.tmp"));
    store.Load(back);
    EXPECT_EQ(back.coins, 322);
}

}  // namespace
}  // namespace carspa
