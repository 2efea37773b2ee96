// An exclusive lock that keeps other processes' read-change-replace of a
// file out until the owner has replaced it, so that none of two changes
// made at once is lost.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <system_error>

#include "fileio/unique_fd.h"

namespace fileio {

// An advisory lock (flock) on a lock file of its own rather than on the file
// it guards: that file is replaced by rename, and a lock on the old one
// would keep out nobody who opens the new one. Released when the owner
// goes; the lock file is removed first, while still held, so none is left
// behind, and a waiter that then holds a file no longer at the path takes
// the lock again on the one there now.
class FileLock {
  public:
    // Waits for the lock on the file at `path`, created (mode 0600) when
    // missing; its folder must exist.
    static std::expected<FileLock, std::error_code> acquire(const std::filesystem::path& path);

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
// acquire(file + ".lock"). None when it can't be had, mostly in a folder
// that takes no new file, where the replace then fails with the folder's
// own error, and no change is lost.
std::optional<FileLock> lock_for_replace(const std::filesystem::path& file);

}  // namespace fileio
