#pragma once
// Reads and writes one SaveDataFields record at a path, without losing the player's data:
// writes replace the file atomically (SafeFile::WriteAtomically), and a file that cannot be
// fully read is copied to "<file>.corrupt" before any later save may replace it.
// Plain C++, no engine objects: SaveSystem drives it, tests use it directly.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/SafeFile.hpp"
#include "persistence/SaveDataFields.hpp"

namespace carspa {

class SaveStore {
  public:
    static constexpr std::string_view kFileName = "SaveData.json";
    static constexpr std::string_view kCorruptSuffix = ".corrupt";
    /// Damaged copies kept beside the file; older ones are removed, so a file that is damaged
    /// at every start (a failing disk) does not fill the data directory.
    static constexpr size_t kKeptDamagedCopies = 5;

    explicit SaveStore(std::filesystem::path file) : file_(std::move(file)) {}

    enum class LoadStatus {
        Missing,     ///< no file: the record is untouched
        Loaded,      ///< every member present was used
        Damaged,     ///< JSON, but some members were unusable and kept their values
        Unreadable,  ///< not readable or not a JSON object: the record is untouched
    };
    struct LoadResult {
        LoadStatus status = LoadStatus::Missing;
        std::vector<std::string> problems;
        std::optional<std::filesystem::path> corruptCopy;  ///< where the bad file was kept
    };

    /// Overlays the file onto `fields`. Problems are logged as errors naming the file and
    /// member; a damaged or unreadable file is copied aside at once.
    LoadResult Load(SaveDataFields& fields);

    /// Writes `fields`. False (logged) when the write failed; the old file is then intact.
    /// Refuses to write while a damaged file could not be copied aside, so it is never lost.
    bool Save(const SaveDataFields& fields);

    bool Exists() const;
    const std::filesystem::path& Path() const { return file_; }
    void SetFaultHook(SafeFile::FaultHook hook) { hook_ = std::move(hook); }

  private:
    bool KeepDamagedCopy(std::optional<std::filesystem::path>& copy);
    void RemoveOldDamagedCopies(const std::filesystem::path& newest);

    std::filesystem::path file_;
    SafeFile::FaultHook hook_;
    bool copyPending_ = false;  ///< a damaged file is on disk with no copy beside it yet
};

}  // namespace carspa
