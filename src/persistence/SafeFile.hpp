#pragma once
// File operations that never leave the player's data half-written or silently gone:
// whole-file replacement through a synced temporary file, and keeping a damaged file
// beside the original under a name that does not clobber an earlier copy.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace carspa {

class SafeFile {
  public:
    /// The steps of WriteAtomically, in order. A fault hook sees each one before it runs.
    enum class Step { OpenTemp, Write, SyncTemp, Rename, SyncDirectory };
    /// Test seam: return false to make that step fail as if the system call had.
    using FaultHook = std::function<bool(Step)>;

    /// Replaces `path` with `bytes` so that after a crash at any moment the file holds
    /// either its old or its new contents: write "<path>.tmp" in the same directory,
    /// fsync it, rename it over `path`, fsync the directory. Creates the directory if
    /// missing. On failure the temporary file is removed, `path` is untouched and `error`
    /// says which step failed and why.
    static bool WriteAtomically(const std::filesystem::path& path, std::string_view bytes,
                                std::string& error, const FaultHook& hook = {});

    /// Reads a whole file of at most `maxBytes`. nullopt with `error` set when it cannot be
    /// opened or read, or is larger than the cap.
    static std::optional<std::string> ReadAll(const std::filesystem::path& path,
                                              std::size_t maxBytes, std::string& error);

    /// The first of "<path><suffix>", "<path><suffix>.1", "<path><suffix>.2", ... that does
    /// not exist, so an older damaged copy is never overwritten.
    static std::filesystem::path FreeName(const std::filesystem::path& path,
                                          std::string_view suffix);

    /// Copies `path` to FreeName(path, suffix) and syncs the copy. Returns the copy's path,
    /// or nullopt with `error` set.
    static std::optional<std::filesystem::path> CopyAside(const std::filesystem::path& path,
                                                          std::string_view suffix,
                                                          std::string& error);

    /// Default cap for files the game reads whole (saves, preferences). Far above any
    /// real save; keeps a garbage multi-gigabyte file from exhausting memory.
    static constexpr std::size_t kMaxReadBytes = 16u * 1024u * 1024u;
};

}  // namespace carspa
