/*
 * Checks the SQLite-backed preference store by opening it on a directory, writing, and opening it
 * again on the same prefs.db. Persistent() tells whether writes reach the disk; when they cannot,
 * the store reports it in the log and goes on in memory. Damaged files are planted before the
 * store opens, which is when it looks for damage, moves the file to prefs.db.corrupt and starts a
 * new one. The helpers Sql and IntegrityOf use plain SQLite, so they can prepare and judge a file
 * without the class under test.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <vector>

#include "core/Log.hpp"
#include "persistence/SqlitePrefs.hpp"
#include "support/TempDir.hpp"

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
        // Flip goes from integer to text and Flop from text to integer. A key holds one value of
        // one type, so reading it as the other type gives the default, with no conversion even for
        // a text like 12.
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
    // An empty text is a stored value, not an absent key, so the default x must not appear.
    EXPECT_TRUE(again.HasKey("Empty"));
    EXPECT_EQ(again.GetString("Empty", "x"), "");
}

TEST(SqlitePrefs, WriteIsCommittedBeforeItReturns) {
    // A second connection sees the write without the first one closing: it was committed.
    TempDir dir;
    // The writer stays open while the reader looks. The reader's default of 1 differs from the
    // stored 0, so a write still pending would be noticed.
    SqlitePrefs writer(dir.path());
    writer.SetInt("Music", 0);
    SqlitePrefs reader(dir.path());
    EXPECT_EQ(reader.GetInt("Music", 1), 0);
}

TEST(SqlitePrefs, KeysAndTextsWithSqlMetacharactersAreStoredVerbatim) {
    TempDir dir;
    const std::string nasty = "a'b\"c; DROP TABLE prefs; -- %_\\ \xC3\xA9";
    // The length 3 is passed because the literal alone would end at the zero byte. This key and
    // the plain x below have to stay separate, which fails if a key is cut at its first zero.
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
    // Used as a LIKE pattern, the stored key Level% would match this name.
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
    // Opened while the first store is still alive, so the 0 can only come from the new file on
    // disk and not from the memory of the first store.
    SqlitePrefs again(dir.path());
    EXPECT_EQ(again.GetInt("Sound", 1), 0);
}

TEST(SqlitePrefs, DamageInsideAValidDatabaseIsFoundAtOpen) {
    TempDir dir;
    {
        SqlitePrefs prefs(dir.path());
        // 300 values of 200 bytes make at least 60,000 bytes, enough to spread over many pages.
        for (int i = 0; i < 300; ++i)
            prefs.SetString("k" + std::to_string(i), std::string(200, 'v'));
    }
    // Keep the header (so it still opens as a database) and scribble over the pages.
    std::string bytes = ReadText(dir / "prefs.db");
    ASSERT_GT(bytes.size(), 8192u);
    // Starts at byte 4112, which is 16 bytes into the second page when pages have 4096 bytes. The
    // first page with the header stays whole, and from there on one byte in seven is overwritten.
    for (size_t i = 4096 + 16; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(0xA5);
    WriteText(dir / "prefs.db", bytes);
    LogCapture log;
    SqlitePrefs prefs(dir.path());
    EXPECT_TRUE(prefs.Persistent());
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.db.corrupt")) << log.Text();
    // These rows are not carried over, unlike those in the later test where the rows can still be
    // read.
    EXPECT_FALSE(prefs.HasKey("k1"));
}

TEST(SqlitePrefs, UnusableDirectoryFallsBackToMemory) {
    TempDir dir;
    WriteText(dir / "file", "not a directory");
    LogCapture log;
    // The path leads through an ordinary file, so creating the directory fails even for root,
    // where permission bits would not stop it.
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
    // 9999999999 is above INT_MAX (2147483647) and 1.5 is no integer. Both give the default 4 and
    // are named in the log, instead of being cut down to some other number.
    EXPECT_EQ(prefs.GetInt("Big", 4), 4);
    EXPECT_EQ(prefs.GetInt("Real", 4), 4);
    EXPECT_EQ(prefs.GetInt("Fine"), 3);
    EXPECT_TRUE(log.Contains("\"Big\"")) << log.Text();
    EXPECT_TRUE(log.Contains("\"Real\"")) << log.Text();
}

}  // namespace
}  // namespace carspa

namespace carspa {
namespace {

// Runs one or more statements separated by semicolons. sqlite3_open creates a file that does not
// exist yet, which the damage cases below rely on. A failed ASSERT leaves this helper alone, not
// the calling test.
void Sql(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Returns the first row of the check, which is ok for an intact file and otherwise a problem
// report; if the check cannot be run, the initial text stays. The row is copied before
// sqlite3_finalize, which ends the life of its pointer, and the statement is finalized before the
// close, which would otherwise be refused.
std::string IntegrityOf(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return result;
}

// Damage that opens without complaint: rows stored out of key order (the quick check passes)
// and a header that marks the file unwritable. Each is found at open, the file is moved
// aside, its values are kept, and later writes win at the next start.
TEST(SqlitePrefs, DamageThatOpensIsFoundMovedAsideAndItsValuesKept) {
    // Both cases end up with this declaration in the file, so the schema looks right and the
    // damage lies elsewhere. WITHOUT ROWID keeps the rows in the tree of the key itself, so their
    // order on disk matters.
    const std::string realTable =
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> damage;
    };
    const std::vector<Case> cases = {
        {"rows out of key order",
         [&](const std::filesystem::path& file) {
             // Stored in descending order, then declared ascending.
             Sql(file,
                 "CREATE TABLE prefs (key TEXT NOT NULL, value NOT NULL, PRIMARY KEY (key DESC)) "
                 "WITHOUT ROWID; INSERT INTO prefs VALUES ('Music', 0), ('Sound', 0), "
                 "('CarsUnlocked', 3), ('SelectedCar', 2), ('FIRST_PLAY', 1);");
             // Changing the schema text does not move any row. They still lie as Sound,
             // SelectedCar, Music, FIRST_PLAY, CarsUnlocked while SQLite now expects ascending
             // keys, so a search can turn the wrong way and miss a key that is there.
             Sql(file, ("PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql='" + realTable +
                        "' WHERE name='prefs';")
                           .c_str());
         }},
        {"header marks it unwritable",
         [&](const std::filesystem::path& file) {
             Sql(file, (realTable + "; INSERT INTO prefs VALUES ('Music', 0), ('Sound', 0), "
                                    "('CarsUnlocked', 3), ('SelectedCar', 2), ('FIRST_PLAY', 1);")
                           .c_str());
             std::string bytes = ReadText(file);
             // SQLite treats a database with a write version above 2 as read-only: the rows can be
             // read, but writes fail.
             bytes[18] = 3;  // the file format's write version
             WriteText(file, bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir / "prefs.db";
        c.damage(file);
        {
            LogCapture log;
            SqlitePrefs prefs(dir.path());
            EXPECT_TRUE(prefs.Persistent());
            EXPECT_TRUE(std::filesystem::exists(dir / "prefs.db.corrupt")) << log.Text();
            EXPECT_EQ(prefs.GetInt("CarsUnlocked"), 3);
            EXPECT_EQ(prefs.GetInt("Music", 1), 0);
            prefs.SetInt("Music", 1);
            prefs.SetInt("CarsUnlocked", 4);
            EXPECT_FALSE(log.Contains("cannot write")) << log.Text();
        }
        // The scope above has closed the store, so this examines the finished replacement file.
        EXPECT_EQ(IntegrityOf(file), "ok");
        SqlitePrefs again(dir.path());
        // Music and CarsUnlocked have to show the later writes, 1 and 4, not the rescued 0 and 3.
        // SelectedCar and Sound were not written again, so they prove that the rescued values
        // reached the new file.
        EXPECT_EQ(again.GetInt("Music", 0), 1);
        EXPECT_EQ(again.GetInt("CarsUnlocked"), 4);
        EXPECT_EQ(again.GetInt("SelectedCar"), 2);
        EXPECT_EQ(again.GetInt("Sound", 1), 0);
    }
}

// Real conditions that root cannot simply bypass: an immutable directory (no new files, so no
// side files) and a full file system. Skipped where the machine does not allow them.
TEST(SqlitePrefs, AReadOnlyDirectoryStillReadsTheStoredValues) {
    TempDir dir;
    {
        SqlitePrefs prefs(dir.path());
        prefs.SetInt("CarsUnlocked", 5);
        prefs.SetString("LastPlayedTimeFORDR", "12/23/2026 08:05:09");
    }
    if (std::system(("chattr +i '" + dir.path().string() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "chattr +i is not available here";
    {
        LogCapture log;
        SqlitePrefs prefs(dir.path());
        EXPECT_FALSE(prefs.Persistent());
        EXPECT_EQ(prefs.GetInt("CarsUnlocked"), 5);
        EXPECT_EQ(prefs.GetString("LastPlayedTimeFORDR"), "12/23/2026 08:05:09");
        prefs.SetInt("CarsUnlocked", 6);  // this session only
        EXPECT_EQ(prefs.GetInt("CarsUnlocked"), 6);
        EXPECT_TRUE(log.Contains("will not be kept")) << log.Text();
    }
    // The attribute has to be lifted before the directory can be removed. That is why the checks
    // since chattr +i use EXPECT: an ASSERT would return early and skip this line.
    std::system(("chattr -i '" + dir.path().string() + "'").c_str());
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.db.corrupt"));
    // The 6 lived in memory alone, so a new store finds 5 again.
    EXPECT_EQ(SqlitePrefs(dir.path()).GetInt("CarsUnlocked"), 5);
}

// A 256 KiB file system of its own (mounted over a temporary directory, unmounted when done)
// that the test can fill up.
class SmallDisk {
  public:
    SmallDisk()
        : mounted_(std::system(("mount -t tmpfs -o size=256k tmpfs '" + dir.path().string() +
                                "' 2>/dev/null")
                                   .c_str()) == 0) {}
    // The body runs before the members are destroyed, so the mount is gone by the time dir is.
    ~SmallDisk() {
        if (mounted_) std::system(("umount '" + dir.path().string() + "'").c_str());
    }
    bool Mounted() const { return mounted_; }
    // Tries up to 256 blocks of 4096 bytes, 1 MiB in all and four times the size of the disk, and
    // stops when the stream reports a failed write.
    void Fill() const {
        std::ofstream filler(dir / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 256 && filler; ++i) filler << block;
    }
    void Free() const { std::filesystem::remove(dir / "filler"); }
    // Declared before mounted_ because the initializer of mounted_ already uses its path.
    TempDir dir;

  private:
    bool mounted_;
};

TEST(SqlitePrefs, WritesThatStartFailingAreReportedOnceAndTheSessionGoesOnInMemory) {
    SmallDisk disk;
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small file system here";
    {
        SqlitePrefs prefs(disk.dir.path());
        ASSERT_TRUE(prefs.Persistent());
        prefs.SetInt("CarsUnlocked", 2);
        disk.Fill();
        LogCapture log;
        // 200 values of 2000 bytes are 400,000 bytes, more than the 262,144 of the whole disk, so
        // writing is bound to fail during the loop.
        for (int i = 0; i < 200; ++i)
            prefs.SetString("Key" + std::to_string(i), std::string(2000, 'v'));
        EXPECT_FALSE(prefs.Persistent());
        EXPECT_EQ(prefs.GetString("Key199"), std::string(2000, 'v'));  // the session keeps it
        size_t reports = 0;
        // Counts the matches by searching on from one past the last hit. One report for the many
        // failed writes is the rule checked here.
        for (size_t at = log.Text().find("writing has failed"); at != std::string::npos;
             at = log.Text().find("writing has failed", at + 1))
            ++reports;
        EXPECT_EQ(reports, 1u) << log.Text();
    }
    disk.Free();
    // The value committed before the disk filled up has to outlast the failed writes.
    EXPECT_EQ(SqlitePrefs(disk.dir.path()).GetInt("CarsUnlocked"), 2);
}

TEST(SqlitePrefs, AFullDiskStillReadsTheStoredValues) {
    SmallDisk disk;
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small file system here";
    // The temporary store is destroyed at the end of the statement, so the file is closed before
    // the disk is filled.
    SqlitePrefs(disk.dir.path()).SetInt("CarsUnlocked", 7);
    disk.Fill();
    EXPECT_EQ(SqlitePrefs(disk.dir.path()).GetInt("CarsUnlocked"), 7);
    disk.Free();
    // Read again with space available, to show that opening on the full disk did not replace or
    // empty the file.
    EXPECT_EQ(SqlitePrefs(disk.dir.path()).GetInt("CarsUnlocked"), 7);
}

}  // namespace
}  // namespace carspa
