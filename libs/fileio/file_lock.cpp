#include "fileio/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "fileio/files.h"

namespace fileio {

namespace {

class LockCategory : public std::error_category {
  public:
    const char* name() const noexcept override { return "lock"; }
    std::string message(int) const override { return "lock file is not a regular file"; }
};

const LockCategory kLockCategory;

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the lock file at `path`, which open refused with `error_number`,
// failed only because its folder takes no new file. Anything already at
// that name (a folder, a link, a file the user may not open) is no such
// case: the folder would take the replacement, and a change made without
// the lock could be lost.
bool folder_takes_no_new_file(const std::filesystem::path& path, int error_number) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) return false;
    const auto parent = parent_of(path);
    const std::string folder = !parent || parent->empty() ? std::string(".") : parent->native();
    // No folder holds no file to lose, and the replace fails without one.
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return true;
    switch (error_number) {
        case EACCES:  // a folder the user may not write
        case EPERM:   // an immutable one
        case EROFS:
        case ENOSPC:
        case EDQUOT:
        case ENOENT:  // removed meanwhile
            return true;
        default:
            return false;
    }
}

}  // namespace

std::error_code make_error_code(LockError error) {
    return {static_cast<int>(error), kLockCategory};
}

std::expected<FileLock, std::error_code> FileLock::acquire(const std::filesystem::path& path,
                                                           const SystemCalls& calls) {
    // Without O_NONBLOCK a fifo at the path would hold the open up for good.
    constexpr int kFlags = O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    for (;;) {
        UniqueFd fd(calls.open(path.c_str(), kFlags, 0600));
        if (!fd.valid()) return std::unexpected(last_error());
        struct stat held {};
        if (::fstat(fd.get(), &held) != 0) return std::unexpected(last_error());
        if (!S_ISREG(held.st_mode)) return std::unexpected(make_error_code(LockError::NotARegularFile));
        while (calls.flock(fd.get(), LOCK_EX) != 0) {
            if (errno != EINTR) return std::unexpected(last_error());
        }
        struct stat named {};
        if (::lstat(path.c_str(), &named) == 0) {
            if (same_file(held, named)) return FileLock(path, std::move(fd));
        } else if (errno != ENOENT) {
            return std::unexpected(last_error());
        }
        // The owner before removed the file this one waited on, or something
        // else now stands at its name; the next open tells which.
    }
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        path_ = std::move(other.path_);
        fd_ = std::move(other.fd_);
    }
    return *this;
}

void FileLock::release() noexcept {
    if (!fd_.valid()) return;
    // A lock file that can't be removed stays, and is taken as it is.
    ::unlink(path_.c_str());
    fd_.reset();
}

std::expected<std::optional<FileLock>, std::error_code> lock_for_replace(const std::filesystem::path& file,
                                                                         const SystemCalls& calls) {
    std::filesystem::path path = file;
    path += ".lock";
    auto lock = FileLock::acquire(path, calls);
    if (lock) return std::optional(std::move(*lock));
    // A lock file that is there but no lock (LockError) is never the
    // folder's refusal.
    const std::error_code error = lock.error();
    if (error.category() == std::system_category() && folder_takes_no_new_file(path, error.value())) {
        return std::nullopt;
    }
    return std::unexpected(error);
}

}  // namespace fileio
