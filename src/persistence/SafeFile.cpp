/*
 * Replaces a file through a flushed temporary and a rename, so the path holds either the old
 * contents or the complete new ones. It also reads a file back under a size limit and copies one
 * aside under an unused name. The small helpers return false and put the reason in `why`, from
 * which the public methods build `error`. Both writing methods can succeed and still fill `error`,
 * when the data is in place but a flush failed.
 */
#include "persistence/SafeFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/DurableWrites.hpp"

namespace carspa {
namespace fs = std::filesystem;
namespace {

const char* StepName(SafeFile::Step step) {
    switch (step) {
        case SafeFile::Step::OpenTemp:
            return "create temporary file";
        case SafeFile::Step::Write:
            return "write";
        case SafeFile::Step::SyncTemp:
            return "flush to disk";
        case SafeFile::Step::Rename:
            return "rename over the old file";
        case SafeFile::Step::SyncDirectory:
            return "flush directory";
    }
    return "?";
}

// Runs the hook for `step`; false means "fail this step" with errno-like text in `why`.
bool Allowed(const SafeFile::FaultHook& hook, SafeFile::Step step, std::string& why) {
    // An empty hook lets every step through.
    if (hook && !hook(step)) {
        why = "injected failure";
        return false;
    }
    return true;
}

// write may take fewer bytes than asked: if it takes 60 of 100, the loop goes on from byte 60 with
// 40 left. A call interrupted by a signal before writing is repeated.
bool WriteFully(int fd, std::string_view bytes, std::string& why) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = std::strerror(errno);
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool SyncFd(int fd, std::string& why) {
    while (::fsync(fd) != 0) {
        if (errno == EINTR) continue;
        why = std::strerror(errno);
        return false;
    }
    return true;
}

bool SyncDirectory(const fs::path& dir, std::string& why) {
    // A bare file name has an empty parent path, which stands for the current directory.
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    const bool ok = SyncFd(fd, why);
    ::close(fd);
    return ok;
}

}  // namespace

// False means the file at `path` was not replaced. True with text in `error` means it was, but the
// directory flush failed. `error` is not cleared on success, so pass in an empty string to tell
// the two apart.
bool SafeFile::WriteAtomically(const fs::path& path, std::string_view bytes, std::string& error,
                               const FaultHook& hook) {
    const fs::path dir = path.parent_path();
    std::error_code ec;
    if (!dir.empty() && !fs::exists(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) {
            error = "cannot create directory " + dir.string() + ": " + ec.message();
            return false;
        }
    }

    // The temporary sits beside the target (save.dat gives save.dat.tmp) because rename cannot
    // cross file systems.
    fs::path temp = path;
    temp += ".tmp";
    std::string why;
    // Moved on before each attempt, so the message below names the step that failed.
    Step failed = Step::OpenTemp;
    int fd = -1;
    bool ok = Allowed(hook, Step::OpenTemp, why);
    if (ok) {
        // A stale temporary file from a crash is simply truncated and reused.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ok = fd >= 0;
        if (!ok) why = std::strerror(errno);
    }
    if (ok) {
        failed = Step::Write;
        ok = Allowed(hook, Step::Write, why) && WriteFully(fd, bytes, why);
    }
    if (ok) {
        // The data must reach the disk before the rename; otherwise a power cut could leave the
        // new name on an empty or partial file.
        failed = Step::SyncTemp;
        ok = Allowed(hook, Step::SyncTemp, why) && SyncFd(fd, why);
    }
    // The descriptor is closed even after a failure, but a close error counts only if nothing
    // failed earlier, which keeps the first reason. It is reported under the flush step.
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
    }
    if (ok) {
        failed = Step::Rename;
        ok = Allowed(hook, Step::Rename, why);
        if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
            ok = false;
            why = std::strerror(errno);
        }
    }
    if (!ok) {
        ::unlink(temp.c_str());  // ours, or a stale one: never the player's file
        error = "cannot " + std::string(StepName(failed)) + " (" + temp.string() + "): " + why;
        return false;
    }
    // The new contents are in place; the directory sync only makes the rename itself
    // survive a power cut. Its failure is worth a log line but the data is written.
    failed = Step::SyncDirectory;
    if (!Allowed(hook, Step::SyncDirectory, why) || !SyncDirectory(dir, why)) {
        error = "cannot " + std::string(StepName(failed)) + " (" + dir.string() + "): " + why;
    }
    // Reached even when the directory flush failed, but not from the failure returns above.
    DurableWrites::Finished();
    return true;
}

// Returns the whole file or nullopt with a reason. An empty file gives an empty string, while a
// missing one gives nullopt.
std::optional<std::string> SafeFile::ReadAll(const fs::path& path, std::size_t maxBytes,
                                             std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    struct stat st {};
    // Asking the open descriptor rather than the path means the checks apply to the very file that
    // is read. A failed fstat gets the same message.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return std::nullopt;
    }
    // Checked before the reserve below, so an oversized file costs no memory. A file of exactly
    // maxBytes is accepted.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = "file is " + std::to_string(st.st_size) + " bytes, more than the " +
                std::to_string(maxBytes) + " a save can be";
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        // The file can grow after fstat: with a limit of 100 and a size of 90 at the check,
        // reading 120 bytes is refused here.
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            error = "file grew beyond " + std::to_string(maxBytes) + " bytes while reading";
            ::close(fd);
            return std::nullopt;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

// For save.dat and ".bad" this tries save.dat.bad, then save.dat.bad.1 up to save.dat.bad.9999.
// That last name is returned even if taken, and a name found free may be taken later, so the
// caller must still refuse to overwrite.
fs::path SafeFile::FreeName(const fs::path& path, std::string_view suffix) {
    fs::path candidate = path;
    candidate += std::string(suffix);
    std::error_code ec;
    for (int i = 1; fs::exists(candidate, ec) && i < 10000; ++i) {
        candidate = path;
        candidate += std::string(suffix) + "." + std::to_string(i);
    }
    return candidate;
}

// Leaves the original in place and returns the copy's path. Text in `error` beside a returned path
// means the copy was made but not flushed.
std::optional<fs::path> SafeFile::CopyAside(const fs::path& path, std::string_view suffix,
                                            std::string& error) {
    const fs::path target = FreeName(path, suffix);
    std::error_code ec;
    // copy_file streams in the kernel, so even a huge garbage file is kept without
    // reading it into memory; copy_options::none refuses to overwrite.
    if (!fs::copy_file(path, target, fs::copy_options::none, ec)) {
        error = "cannot copy " + path.string() + " to " + target.string() + ": " + ec.message();
        return std::nullopt;
    }
    std::string why;
    // copy_file hands back no descriptor, so the copy is reopened to flush it.
    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) why = std::strerror(errno);
    const bool synced = fd >= 0 && SyncFd(fd, why);
    if (fd >= 0) ::close(fd);
    // The directory is flushed only after the file was, so `why` keeps the first failure.
    if (!synced || !SyncDirectory(target.parent_path(), why)) {
        // The copy exists; only its durability across a power cut is in doubt.
        error = "copied to " + target.string() + " but could not flush it: " + why;
    }
    DurableWrites::Finished();
    return target;
}

}  // namespace carspa
