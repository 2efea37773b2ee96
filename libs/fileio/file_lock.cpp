#include "fileio/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace fileio {

namespace {

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::expected<FileLock, std::error_code> FileLock::acquire(const std::filesystem::path& path) {
    for (;;) {
        UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0600));
        if (!fd.valid()) return std::unexpected(last_error());
        while (::flock(fd.get(), LOCK_EX) != 0) {
            if (errno != EINTR) return std::unexpected(last_error());
        }
        struct stat held {};
        if (::fstat(fd.get(), &held) != 0) return std::unexpected(last_error());
        struct stat named {};
        if (::stat(path.c_str(), &named) == 0) {
            if (same_file(held, named)) return FileLock(path, std::move(fd));
        } else if (errno != ENOENT) {
            return std::unexpected(last_error());
        }
        // The owner before removed the file this one waited on.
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

std::optional<FileLock> lock_for_replace(const std::filesystem::path& file) {
    std::filesystem::path path = file;
    path += ".lock";
    auto lock = FileLock::acquire(path);
    if (!lock) return std::nullopt;
    return std::move(*lock);
}

}  // namespace fileio
