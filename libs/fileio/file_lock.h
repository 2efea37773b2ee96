// An exclusive lock that keeps other processes' read-change-replace of a
// file out until the owner has replaced it, so that none of two changes
// made at once is lost.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <system_error>

#include "fileio/system_calls.h"
#include "fileio/unique_fd.h"

namespace fileio {

// Failures of taking a lock that the operating system has no number for.
enum class LockError { NotARegularFile = 1 };
std::error_code make_error_code(LockError error);

// An advisory lock (flock) on a lock file of its own rather than on the file
// it guards: that file is replaced by rename, and a lock on the old one
// would keep out nobody who opens the new one. Released when the owner
// goes; the lock file is removed first, while still held, so none is left
// behind, and a waiter that then holds a file no longer at the path takes
// the lock again on the one there now.
class FileLock {
  public:
    // Waits for the lock on the file at `path`, created (mode 0600) when
    // missing; its folder must exist. Only a regular file is taken: a link
    // there is never followed (ELOOP), so no file is made where it points,
    // and a folder (EISDIR), a fifo or a device (LockError) is no lock.
    // `calls` are the system calls it makes, but for looking at the file.
    static std::expected<FileLock, std::error_code> acquire(const std::filesystem::path& path,
                                                            const SystemCalls& calls = real_system_calls());

    FileLock(FileLock&&) noexcept = default;
    FileLock& operator=(FileLock&&) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() { release(); }

  private:
    FileLock(std::filesystem::path path, UniqueFd fd) : path_(std::move(path)), fd_(std::move(fd)) {}
    void release() noexcept;

    std::filesystem::path path_;
    UniqueFd fd_;
};

// The lock to hold from reading `file` to replacing it (replace_file):
// acquire(file + ".lock"). None where the folder takes no new file (it is
// missing, read-only, full or not the user's to write, and nothing is at
// the lock's name): a replace there fails as well, with the folder's own
// error, so going on without the lock loses no change. Any other failure is
// the error, and the caller must not replace the file: a change made
// without the lock may be lost to one made at the same time.
std::expected<std::optional<FileLock>, std::error_code> lock_for_replace(
    const std::filesystem::path& file, const SystemCalls& calls = real_system_calls());

}  // namespace fileio

template <>
struct std::is_error_code_enum<fileio::LockError> : std::true_type {};
