#include "fileio/descriptor_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <new>

#include "fileio/unique_fd.h"

namespace fileio {

std::expected<void, std::error_code> write_all(int fd, std::string_view text, const SystemCalls& calls) {
    while (!text.empty()) {
        const ssize_t written = calls.write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(last_error());
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::expected<std::string, std::error_code> read_up_to(int fd, std::size_t most) {
    // A file larger than memory, or one without end, fails as a read the
    // system could not complete.
    try {
        std::string text;
        // A regular file says how much there is: one allocation for all of it.
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
            text.reserve(std::min(static_cast<std::size_t>(info.st_size), most));
        std::array<char, 16384> buffer;
        while (text.size() < most) {
            const ssize_t got = ::read(fd, buffer.data(), std::min(buffer.size(), most - text.size()));
            if (got < 0) {
                if (errno == EINTR) continue;
                return std::unexpected(last_error());
            }
            if (got == 0) break;
            text.append(buffer.data(), static_cast<std::size_t>(got));
        }
        return text;
    } catch (const std::bad_alloc&) {
        return std::unexpected(std::error_code(ENOMEM, std::system_category()));
    }
}

}  // namespace fileio
