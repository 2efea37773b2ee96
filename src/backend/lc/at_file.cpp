#include "backend/lc/at_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "fileio/descriptor_io.h"
#include "fileio/unique_fd.h"
#include "unitext/code_points.h"
#include "unitext/text.h"

namespace vl::backend::lc {

namespace {

records::Unavailable refusal(std::string text) {
    return records::Unavailable{std::move(text)};
}

records::Io system_error(int error_number) {
    return records::Io::from_errno(error_number);
}

records::Unavailable too_large(std::string_view path, std::size_t size) {
    return refusal("@file " + std::string(path) + " is " + std::to_string(size) + " bytes; max is " +
                   std::to_string(kAtFileLimit));
}

// No more than one byte past the limit, so that a file growing while it is
// read is still refused rather than read whole.
Result<std::string> read_limited(int fd, std::string_view path) {
    auto text = fileio::read_up_to(fd, kAtFileLimit + 1);
    if (!text) return std::unexpected(system_error(text.error().value()));
    if (text->size() > kAtFileLimit) return std::unexpected(too_large(path, text->size()));
    return std::move(*text);
}

}  // namespace

Result<std::string> load_at_file(std::string_view value, ValueSource source) {
    const std::string_view trimmed = unitext::trim_white_space(value);
    if (source != ValueSource::CommandLine || !trimmed.starts_with('@')) return std::string(value);
    if (trimmed.size() == 1) return std::unexpected(refusal("@file path is empty"));
    const std::string path(trimmed.substr(1));

    // The checks are made on the file that was opened, never on the path
    // again: nothing can swap a link in between. O_NONBLOCK keeps a FIFO
    // from holding the open up.
    const fileio::UniqueFd file(
        ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid()) {
        const int error = errno;
        struct stat link {};
        if (error == ELOOP && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            return std::unexpected(
                refusal("refusing to follow symlink " + path + " (pass --follow-symlinks to override)"));
        }
        return std::unexpected(system_error(error));
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return std::unexpected(system_error(errno));
    if (S_ISDIR(info.st_mode)) return std::unexpected(system_error(EISDIR));
    if (!S_ISREG(info.st_mode)) return std::unexpected(records::Io{path + " is not a regular file"});
    if (static_cast<std::size_t>(info.st_size) > kAtFileLimit) {
        return std::unexpected(too_large(path, static_cast<std::size_t>(info.st_size)));
    }

    auto text = read_limited(file.get(), path);
    if (!text) return text;
    if (text->find('\0') != std::string::npos) {
        return std::unexpected(refusal("@file " + path + " contains a null byte; refusing binary input"));
    }
    if (!unitext::is_well_formed(*text))
        return std::unexpected(refusal("@file " + path + " is not valid UTF-8"));
    return text;
}

}  // namespace vl::backend::lc
