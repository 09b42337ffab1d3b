#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>

#include "support/TempDir.hpp"
#include "core/Log.hpp"
#include "persistence/SqlitePrefs.hpp"

namespace carspa {
namespace {

using testing::ReadText;
using testing::TempDir;
using testing::WriteText;

TEST(SqlitePrefs, ValuesSurviveReopenAndLaterWriteWinsAcrossTypes) {
    TempDir dir;
    {
        SqlitePrefs prefs(dir.path());
        ASSERT_TRUE(prefs.Persistent());
        prefs.SetInt("SelectedCar", 3);
        prefs.SetString("LastPlayedTimeFORDR", "12/23/2026 08:05:09");
        prefs.SetInt("Flip", 1);
        prefs.SetString("Flip", "now a text");
        prefs.SetString("Flop", "12");
        prefs.SetInt("Flop", 7);
        prefs.SetInt("Gone", 1);
        prefs.DeleteKey("Gone");
        prefs.SetInt("Min", INT_MIN);
        prefs.SetString("Empty", "");
        EXPECT_EQ(prefs.GetInt("SelectedCar"), 3);  // visible at once
    }
    SqlitePrefs again(dir.path());
    ASSERT_TRUE(again.Persistent());
    EXPECT_EQ(again.GetInt("SelectedCar"), 3);
    EXPECT_EQ(again.GetString("LastPlayedTimeFORDR"), "12/23/2026 08:05:09");
    EXPECT_EQ(again.GetString("Flip"), "now a text");
    EXPECT_EQ(again.GetInt("Flip", -5), -5);  // a text is not an integer
    EXPECT_EQ(again.GetInt("Flop"), 7);
    EXPECT_EQ(again.GetString("Flop", "none"), "none");
    EXPECT_FALSE(again.HasKey("Gone"));
    EXPECT_EQ(again.GetInt("Gone", 9), 9);
    EXPECT_EQ(again.GetInt("Min"), INT_MIN);
    EXPECT_TRUE(again.HasKey("Empty"));
    EXPECT_EQ(again.GetString("Empty", "x"), "");
}

TEST(SqlitePrefs, WriteIsCommittedBeforeItReturns) {
    // A second connection sees the write without the first one closing: it was committed.
    TempDir dir;
    SqlitePrefs writer(dir.path());
    writer.SetInt("Music", 0);
    SqlitePrefs reader(dir.path());
    EXPECT_EQ(reader.GetInt("Music", 1), 0);
}

TEST(SqlitePrefs, KeysAndTextsWithSqlMetacharactersAreStoredVerbatim) {
    TempDir dir;
    const std::string nasty = "a'b\"c; DROP TABLE prefs; -- %_\\ \xC3\xA9";
    const std::string nul("x\0y", 3);
    {
        SqlitePrefs prefs(dir.path());
        prefs.SetInt(nasty, 42);
        prefs.SetString("text", nasty);
        prefs.SetInt(nul, 5);
        prefs.SetInt("x", 6);
        prefs.SetInt("Level%", 8);  // no LIKE matching anywhere
    }
    SqlitePrefs again(dir.path());
    EXPECT_EQ(again.GetInt(nasty), 42);
    EXPECT_EQ(again.GetString("text"), nasty);
    EXPECT_EQ(again.GetInt(nul), 5);
    EXPECT_EQ(again.GetInt("x"), 6);
    EXPECT_FALSE(again.HasKey("Level1"));
}

TEST(SqlitePrefs, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    TempDir dir;
    const std::string garbage(4096, 'Z');
    WriteText(dir / "prefs.db", garbage);
    LogCapture log;
    SqlitePrefs prefs(dir.path());
    EXPECT_TRUE(prefs.Persistent());
    EXPECT_TRUE(log.Contains("damaged")) << log.Text();
    EXPECT_EQ(ReadText(dir / "prefs.db.corrupt"), garbage);
    prefs.SetInt("Sound", 0);
    SqlitePrefs again(dir.path());
    EXPECT_EQ(again.GetInt("Sound", 1), 0);
}

TEST(SqlitePrefs, DamageInsideAValidDatabaseIsFoundAtOpen) {
    TempDir dir;
    {
        SqlitePrefs prefs(dir.path());
        for (int i = 0; i < 300; ++i)
            prefs.SetString("k" + std::to_string(i), std::string(200, 'v'));
    }
    // Keep the header (so it still opens as a database) and scribble over the pages.
    std::string bytes = ReadText(dir / "prefs.db");
    ASSERT_GT(bytes.size(), 8192u);
    for (size_t i = 4096 + 16; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(0xA5);
    WriteText(dir / "prefs.db", bytes);
    LogCapture log;
    SqlitePrefs prefs(dir.path());
    EXPECT_TRUE(prefs.Persistent());
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.db.corrupt")) << log.Text();
    EXPECT_FALSE(prefs.HasKey("k1"));
}

TEST(SqlitePrefs, UnusableDirectoryFallsBackToMemory) {
    TempDir dir;
    WriteText(dir / "file", "not a directory");
    LogCapture log;
    SqlitePrefs prefs(dir / "file" / "data");
    EXPECT_FALSE(prefs.Persistent());
    EXPECT_TRUE(log.Contains("will not be kept")) << log.Text();
    prefs.SetInt("Haptic", 0);
    EXPECT_EQ(prefs.GetInt("Haptic", 1), 0);
    EXPECT_EQ(ReadText(dir / "file"), "not a directory");
}

TEST(SqlitePrefs, StoredValuesOutsideTheIntRangeReadAsAbsent) {
    TempDir dir;
    { SqlitePrefs prefs(dir.path()); }
    // Another writer (an older build, a hand edit) stored values we cannot hold in an int.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO prefs VALUES ('Big', 9999999999), ('Real', 1.5), "
                           "('Fine', 3)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    LogCapture log;
    SqlitePrefs prefs(dir.path());
    EXPECT_EQ(prefs.GetInt("Big", 4), 4);
    EXPECT_EQ(prefs.GetInt("Real", 4), 4);
    EXPECT_EQ(prefs.GetInt("Fine"), 3);
    EXPECT_TRUE(log.Contains("\"Big\"")) << log.Text();
    EXPECT_TRUE(log.Contains("\"Real\"")) << log.Text();
}

}  // namespace
}  // namespace carspa
