#include "fileio/unique_fd.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace fileio {

int UniqueFd::release() noexcept {
    return std::exchange(fd_, -1);
}

void UniqueFd::reset(int fd) noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

std::error_code UniqueFd::close() noexcept {
    if (fd_ < 0) return {};
    // The descriptor is gone after close() whatever it returns, EINTR
    // included (Linux), so it is never closed twice.
    if (::close(std::exchange(fd_, -1)) != 0) return last_error();
    return {};
}

std::error_code last_error() noexcept {
    return {errno, std::system_category()};
}

std::error_code write_all(int fd, std::string_view text) noexcept {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return last_error();
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

}  // namespace fileio
