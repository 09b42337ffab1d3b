#pragma once
// The preference store on disk: one SQLite table in the data directory.
//
// Every write is its own committed transaction (WAL, synchronous=FULL), so it is on disk
// when Set* returns and visible to every later read. Reads come from an in-memory copy
// loaded once at open, so the per-frame reads of switches like "Haptic" never touch disk.
//
// If the database cannot be opened for writing (read-only directory, full disk) the error is
// logged, the stored values are still read (without SQLite's side files), and the store runs
// from memory for the session: the game never stops for its preferences. The same happens
// when writes start failing later, reported once. A damaged file (failed integrity check,
// a header marking it unwritable, not a database) is moved aside to "<name>.corrupt" (with
// its -wal/-shm companions), never deleted, and what could be read of it goes into the fresh
// one.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "core/Prefs.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace carspa {

class SqlitePrefs final : public IPrefs {
  public:
    static constexpr std::string_view kFileName = "prefs.db";

    /// Opens (or creates) `directory`/prefs.db. Never throws; check Persistent().
    explicit SqlitePrefs(const std::filesystem::path& directory);
    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    bool HasKey(std::string_view key) const override;
    int GetInt(std::string_view key, int fallback = 0) const override;
    void SetInt(std::string_view key, int value) override;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;

    /// False when the store fell back to memory; writes then last only for this run.
    bool Persistent() const { return db_ != nullptr; }
    const std::filesystem::path& FilePath() const { return file_; }

  private:
    struct Value {
        bool isInt = true;
        int i = 0;
        std::string s;
    };

    enum class OpenResult { Ok, Damaged, Failed };

    bool Open();
    OpenResult OpenAndLoad();
    OpenResult Classify(std::string_view context) const;
    bool QueryText(const char* sql, std::string& out);
    /// Reads every row into values_; false when the read stopped early (rows so far kept).
    bool LoadAll();
    void OpenReadOnly();
    void KeepSalvagedValues();
    void WritesFailed(std::string_view what, std::string_view key);
    static std::string FileUri(const std::filesystem::path& file, const char* query);
    void LoadRow(sqlite3_stmt* row);
    void CloseDb();
    void MoveAsideDamaged();
    bool Exec(const char* sql);
    bool Prepare(const char* sql, sqlite3_stmt** stmt);
    /// Runs a bound write statement; on failure reports it once and drops to memory-only.
    void RunWrite(sqlite3_stmt* stmt, std::string_view key, const char* what);
    void LogSqlError(std::string_view context, std::string_view key = {}) const;

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;  ///< prepared once, reused for ints and texts
    sqlite3_stmt* delete_ = nullptr;
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace carspa
