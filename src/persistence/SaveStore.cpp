/*
 * Loads the save record from its file and writes it back, keeping copies of files that could not
 * be fully used. Loading decodes into a scratch record and commits it only if the text was a JSON
 * object; a bad file is then copied aside, and the oldest copies beyond the limit are deleted. If
 * that copy fails, a flag carries the fact over to saving, which must make the copy before it may
 * replace the file.
 */
#include "persistence/SaveStore.hpp"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <utility>

#include "core/Log.hpp"
#include "persistence/SaveDataJson.hpp"

namespace carspa {

bool SaveStore::Exists() const {
    std::error_code ec;
    return std::filesystem::exists(file_, ec);
}

// Success depends on the copy alone: an error text that arrives together with a copy is logged but
// still counts as kept. Old copies are pruned only after the new one exists.
bool SaveStore::KeepDamagedCopy(std::optional<std::filesystem::path>& copy) {
    std::string error;
    copy = SafeFile::CopyAside(file_, kCorruptSuffix, error);
    if (!copy) {
        Log::Error("SaveData: " + error);
        return false;
    }
    if (!error.empty()) Log::Error("SaveData: " + error);
    Log::Error("SaveData: kept a copy of the damaged file as " + copy->string());
    RemoveOldDamagedCopies(*copy);
    return true;
}

void SaveStore::RemoveOldDamagedCopies(const std::filesystem::path& newest) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string prefix = file_.filename().string() + std::string(kCorruptSuffix);
    std::vector<std::pair<fs::file_time_type, fs::path>> copies;
    fs::file_time_type latest = fs::file_time_type::min();
    for (auto it = fs::directory_iterator(file_.parent_path(), ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0 || !it->is_regular_file(ec) || it->path() == newest)
            continue;
        // When the time cannot be read, the library returns the minimum time, so such a copy sorts
        // first and is the first to go.
        copies.emplace_back(it->last_write_time(ec), it->path());
        latest = std::max(latest, copies.back().first);
    }
    // The copy's time is when it was kept (not the damaged file's own), so newer sorts later;
    // and always later than every older copy, also where the file system keeps whole seconds
    // (the browser's, FAT) and two copies were kept within one.
    const fs::file_time_type stamp =
        std::max(fs::file_time_type::clock::now(),
                 latest == fs::file_time_type::min() ? latest : latest + std::chrono::seconds(2));
    // With the latest older copy at 12:00:00 and the clock at 12:00:01, the stamp becomes
    // 12:00:02.
    fs::last_write_time(newest, stamp, ec);
    copies.emplace_back(stamp, newest);
    if (copies.size() <= kKeptDamagedCopies) return;
    std::sort(copies.begin(), copies.end());
    // With 7 copies and a limit of 5, indexes 0 and 1, the two oldest, are removed.
    for (size_t i = 0; i + kKeptDamagedCopies < copies.size(); ++i) {
        if (copies[i].second == newest) continue;
        fs::remove(copies[i].second, ec);
        if (!ec) Log::Info("SaveData: removed an old damaged copy, " + copies[i].second.string());
    }
}

SaveStore::LoadResult SaveStore::Load(SaveDataFields& fields) {
    LoadResult result;
    std::error_code ec;
    // Only a definite "does not exist" counts as missing. If the check itself fails, the read
    // below is still tried, so an inaccessible file ends up reported and not mistaken for a new
    // player's.
    if (!std::filesystem::exists(file_, ec) && !ec) return result;

    std::string error;
    std::optional<std::string> text = SafeFile::ReadAll(file_, SafeFile::kMaxReadBytes, error);
    if (text) {
        // Decode into a copy so a file that is not JSON at all cannot touch the record.
        SaveDataFields merged = fields;
        SaveDataJson::ReadResult read = SaveDataJson::Read(*text, merged);
        result.problems = std::move(read.problems);
        if (read.parsed) {
            fields = std::move(merged);
            result.status = result.problems.empty() ? LoadStatus::Loaded : LoadStatus::Damaged;
        } else {
            result.status = LoadStatus::Unreadable;
        }
    } else {
        result.status = LoadStatus::Unreadable;
        result.problems.push_back("cannot read: " + error);
    }
    if (result.status == LoadStatus::Loaded) return result;

    for (const std::string& p : result.problems)
        Log::Error("SaveData: " + file_.string() + ": " + p);
    Log::Error(result.status == LoadStatus::Damaged
                   ? "SaveData: " + file_.string() + ": the unusable members keep their values"
                   : "SaveData: " + file_.string() + ": unreadable; the record keeps its values");
    // Remembers a failed copy so that Save tries again before it overwrites the file.
    copyPending_ = !KeepDamagedCopy(result.corruptCopy);
    return result;
}

bool SaveStore::Save(const SaveDataFields& fields) {
    if (copyPending_ && !Exists()) copyPending_ = false;  // nothing left to lose
    if (copyPending_) {
        std::optional<std::filesystem::path> copy;
        if (!KeepDamagedCopy(copy)) {
            Log::Error("SaveData: not saving over " + file_.string() +
                       ": it could not be read and no copy of it could be kept");
            return false;
        }
        copyPending_ = false;
    }
    std::string error;
    const bool ok = SafeFile::WriteAtomically(file_, SaveDataJson::Write(fields), error, hook_);
    // Tested apart from the result, so a message that accompanies a successful write is logged as
    // well.
    if (!error.empty()) Log::Error("SaveData: " + error);
    return ok;
}

}  // namespace carspa
