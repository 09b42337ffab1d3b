#include "persistence/SqlitePrefs.hpp"

#include <sqlite3.h>

#include <cctype>
#include <climits>
#include <system_error>

#include "core/DurableWrites.hpp"
#include "core/Log.hpp"
#include "persistence/SafeFile.hpp"

namespace carspa {
namespace fs = std::filesystem;
namespace {

// A column without a declared type has no affinity, so SQLite keeps each value exactly as
// bound: integers stay integers, texts stay texts (even "12").
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) "
    "WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kSelectAll = "SELECT key, value FROM prefs";

bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void MoveIfPresent(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::exists(from, ec)) return;
    fs::rename(from, to, ec);
    if (ec) Log::Error("Prefs: cannot move " + from.string() + " aside: " + ec.message());
}

}  // namespace

SqlitePrefs::SqlitePrefs(const fs::path& directory) : file_(directory / kFileName) {
    if (!Open()) {
        Log::Error("Prefs: " + file_.string() +
                   " cannot be used; preferences of this session will not be kept");
    }
}

SqlitePrefs::~SqlitePrefs() {
    CloseDb();
}

void SqlitePrefs::LogSqlError(std::string_view context, std::string_view key) const {
    std::string line = "Prefs: " + file_.string() + ": " + std::string(context);
    if (!key.empty()) line += " (key \"" + std::string(key) + "\")";
    if (db_) line += ": " + std::string(sqlite3_errmsg(db_));
    Log::Error(line);
}

bool SqlitePrefs::Exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SqlitePrefs::Prepare(const char* sql, sqlite3_stmt** stmt) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK;
}

void SqlitePrefs::CloseDb() {
    for (sqlite3_stmt** s : {&upsert_, &delete_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool SqlitePrefs::Open() {
    std::error_code ec;
    if (!file_.parent_path().empty()) fs::create_directories(file_.parent_path(), ec);
    if (ec) {
        Log::Error("Prefs: cannot create directory " + file_.parent_path().string() + ": " +
                   ec.message());
        return false;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        OpenResult result = OpenResult::Failed;
        if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) == SQLITE_OK) {
            result = OpenAndLoad();
        } else {
            LogSqlError("cannot open the preference store");
        }
        if (result == OpenResult::Ok) {
            if (attempt > 0) KeepSalvagedValues();
            return true;
        }
        CloseDb();
        // A read-only directory or a full disk: SQLite cannot make its side files, but the
        // stored values can still be read and apply for this session.
        if (result == OpenResult::Failed) {
            if (attempt == 0 && values_.empty()) OpenReadOnly();
            return false;
        }
        if (attempt > 0) return false;
        // What could be read of the damaged file (values_) goes into the fresh one.
        MoveAsideDamaged();
    }
    return false;
}

void SqlitePrefs::KeepSalvagedValues() {
    if (values_.empty()) return;
    Exec("BEGIN");
    for (const auto& [key, value] : values_) {
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value.isInt)
            sqlite3_bind_int(upsert_, 2, value.i);
        else
            sqlite3_bind_text(upsert_, 2, value.s.data(), static_cast<int>(value.s.size()),
                              SQLITE_STATIC);
        RunWrite(upsert_, key, "cannot keep a value read from the damaged file");
        if (!db_) return;
    }
    if (!Exec("COMMIT")) {
        WritesFailed("cannot keep the values read from the damaged file", {});
        return;
    }
    DurableWrites::Finished();
    Log::Error("Prefs: kept " + std::to_string(values_.size()) +
               " value(s) read from the damaged file");
}

// Percent-encodes a path for a "file:" URI (SQLite decodes %HH; '?' and '#' would end it).
std::string SqlitePrefs::FileUri(const fs::path& file, const char* query) {
    std::string uri = "file:";
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?" + query;
}

void SqlitePrefs::OpenReadOnly() {
    std::error_code ec;
    if (!fs::exists(file_, ec)) return;
    // "mode=ro" still reads a journal left by a crash; "immutable=1" needs no side file at all.
    for (const char* query : {"mode=ro", "immutable=1"}) {
        sqlite3* db = nullptr;
        const std::string uri = FileUri(file_, query);
        if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
            SQLITE_OK) {
            db_ = db;
            const bool read = LoadAll();
            db_ = nullptr;
            sqlite3_close(db);
            if (read) {
                Log::Error("Prefs: " + file_.string() + ": read " + std::to_string(values_.size()) +
                           " stored value(s) without writing; changes of this session will not "
                           "be kept");
                return;
            }
            values_.clear();
        } else {
            sqlite3_close(db);
        }
    }
}

SqlitePrefs::OpenResult SqlitePrefs::Classify(std::string_view context) const {
    LogSqlError(context);
    return IsDamage(sqlite3_extended_errcode(db_)) ? OpenResult::Damaged : OpenResult::Failed;
}

SqlitePrefs::OpenResult SqlitePrefs::OpenAndLoad() {
    sqlite3_busy_timeout(db_, 2000);
    const bool readOnly = sqlite3_db_readonly(db_, "main") == 1;
    // Opened for writing but read-only once SQLite has read it: the file's header marks it
    // unwritable, so every later write would fail. The game never writes such a file: it is
    // damage. Damage keeps whatever can still be read.
    auto damaged = [&](const std::string& why) {
        Log::Error("Prefs: " + file_.string() + ": " + why);
        LoadAll();
        return OpenResult::Damaged;
    };
    auto failed = [&](std::string_view context) {
        const OpenResult result = Classify(context);
        if (result == OpenResult::Damaged) LoadAll();
        if (result == OpenResult::Failed && sqlite3_db_readonly(db_, "main") == 1)
            return damaged("the file's header marks it unwritable");
        return result;
    };
    if (!readOnly) {
        // WAL keeps each commit to one appended frame plus one fsync; FULL makes that
        // fsync happen at every commit, so a write that returned is on disk.
        std::string mode;
        if (!QueryText("PRAGMA journal_mode=WAL", mode)) return failed("cannot set up the store");
        if (mode != "wal") {
            Log::Error("Prefs: " + file_.string() + ": journal mode stays \"" + mode +
                       "\" (WAL unavailable); writes remain durable but slower");
        }
        if (!Exec("PRAGMA synchronous=FULL") || !Exec(kCreateTable)) {
            return failed("cannot set up the store");
        }
        // A file that is a database but damaged inside opens fine; the check finds it now
        // rather than in the middle of a write later. The full check, because the quick one
        // misses rows out of key order, after which writes add a second row for a key and
        // the old value comes back at the next start. The table is tiny, so this is cheap.
        std::string check;
        if (!QueryText("PRAGMA integrity_check", check)) return failed("cannot check the store");
        if (check != "ok") return damaged("failed its integrity check: " + check);
        if (sqlite3_db_readonly(db_, "main") == 1)
            return damaged("the file's header marks it unwritable");
        if (!Prepare(kUpsert, &upsert_) || !Prepare(kDelete, &delete_)) {
            return Classify("cannot prepare statements");
        }
    }

    if (!LoadAll()) return Classify("cannot read the store");
    if (readOnly) {
        Log::Error("Prefs: " + file_.string() +
                   " is read-only; stored values apply but "
                   "changes of this session will not be kept");
        return OpenResult::Failed;
    }
    return OpenResult::Ok;
}

bool SqlitePrefs::LoadAll() {
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(db_, kSelectAll, -1, &all, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) LoadRow(all);
    sqlite3_finalize(all);
    return rc == SQLITE_DONE;
}

bool SqlitePrefs::QueryText(const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) == SQLITE_OK;
    if (ok) {
        const int rc = sqlite3_step(stmt);
        ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
        const auto* text = rc == SQLITE_ROW
                               ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))
                               : nullptr;
        out = text ? text : "";
    }
    sqlite3_finalize(stmt);
    return ok;
}

void SqlitePrefs::LoadRow(sqlite3_stmt* row) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(row, 0)));
    switch (sqlite3_column_type(row, 1)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(row, 1);
            if (v < INT_MIN || v > INT_MAX) {
                Log::Error("Prefs: " + file_.string() + ": key \"" + key + "\" holds " +
                           std::to_string(v) + ", outside the integer range; ignored");
                return;
            }
            values_[std::move(key)] = Value{true, static_cast<int>(v), {}};
            return;
        }
        case SQLITE_TEXT: {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
            const auto n = static_cast<size_t>(sqlite3_column_bytes(row, 1));
            values_[std::move(key)] = Value{false, 0, std::string(t ? t : "", n)};
            return;
        }
        default:
            Log::Error("Prefs: " + file_.string() + ": key \"" + key +
                       "\" holds neither an integer nor a text; ignored");
            return;
    }
}

void SqlitePrefs::MoveAsideDamaged() {
    const fs::path aside = SafeFile::FreeName(file_, ".corrupt");
    Log::Error("Prefs: " + file_.string() + " is damaged; moved to " + aside.string() +
               " and starting with fresh preferences");
    // Companions keep SQLite's naming so the moved copy still opens with its journal.
    for (const char* companion : {"-wal", "-shm"}) {
        fs::path from = file_, to = aside;
        from += companion;
        to += companion;
        MoveIfPresent(from, to);
    }
    MoveIfPresent(file_, aside);
    DurableWrites::Finished();
}

void SqlitePrefs::RunWrite(sqlite3_stmt* stmt, std::string_view key, const char* what) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) {
        WritesFailed(what, key);
        return;
    }
    // Inside the salvage transaction the commit below is the write that counts.
    if (sqlite3_get_autocommit(db_)) DurableWrites::Finished();
}

// Once a write fails (a full disk, a file gone read-only, I/O errors) the next ones would
// fail too: say so once and keep the session's values in memory, rather than logging every
// write and leaving some of them on disk and some not.
void SqlitePrefs::WritesFailed(std::string_view what, std::string_view key) {
    LogSqlError(what, key);
    Log::Error("Prefs: " + file_.string() +
               ": writing has failed; preferences changed from now on are kept for this "
               "session only");
    CloseDb();
}

bool SqlitePrefs::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int SqlitePrefs::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.isInt ? it->second.i : fallback;
}

std::string SqlitePrefs::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && !it->second.isInt ? it->second.s : std::string(fallback);
}

// The in-memory copy is updated even when the disk write fails, so the rest of the run
// sees the player's choice; the failure is logged with the key.
void SqlitePrefs::SetInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), Value{}).first;
    it->second.isInt = true;
    it->second.i = value;
    it->second.s.clear();
    if (!db_) return;
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, value);
    RunWrite(upsert_, key, "cannot write an integer");
}

void SqlitePrefs::SetString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), Value{}).first;
    it->second.isInt = false;
    it->second.i = 0;
    it->second.s.assign(value);
    if (!db_) return;
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(upsert_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    RunWrite(upsert_, key, "cannot write a text");
}

void SqlitePrefs::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    if (!db_) return;
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    RunWrite(delete_, key, "cannot delete");
}

}  // namespace carspa
