#include "fileio/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <random>
#include <utility>

#include "unitext/code_points.h"

namespace fileio {

namespace {

constexpr std::string_view kNameAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kTemporaryNameTries = 65536;
constexpr int kMaxLinks = 40;

class TextCategory : public std::error_category {
  public:
    const char* name() const noexcept override { return "text"; }
    std::string message(int) const override { return "stream did not contain valid UTF-8"; }
};

const TextCategory kTextCategory;

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now so that a late write error (NFS reports some only here) is seen.
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

  private:
    int fd_;
};

bool is_directory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

std::expected<std::string, int> absolute_directory(const std::string& directory) {
    if (directory.starts_with('/')) return directory;
    std::string cwd(256, '\0');
    while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
        if (errno != ERANGE) return std::unexpected(errno);
        cwd.resize(cwd.size() * 2);
    }
    cwd.resize(cwd.find('\0'));
    if (directory.empty()) return cwd;
    return cwd.ends_with('/') ? cwd + directory : cwd + "/" + directory;
}

std::string random_name(std::string_view prefix, std::string_view suffix) {
    static std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, kNameAlphabet.size() - 1);
    std::string name(prefix);
    for (int i = 0; i < 6; ++i) name += kNameAlphabet[pick(generator)];
    return name += suffix;
}

std::unexpected<ReplaceError> failed(ReplaceError::Step step, int error_number, std::string path = {}) {
    return std::unexpected(ReplaceError{step, error_number, std::move(path)});
}

}  // namespace

std::error_code make_error_code(TextError error) {
    return {static_cast<int>(error), kTextCategory};
}

std::string error_text(const std::error_code& error) {
    if (error.category() == kTextCategory) return error.message();
    return error.message() + " (os error " + std::to_string(error.value()) + ")";
}

std::string error_text(int error_number) {
    return error_text(std::error_code(error_number, std::system_category()));
}

std::optional<std::string> parent_of(std::string_view path) {
    while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
    if (path.empty() || path == "/") return std::nullopt;
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return std::string();
    auto parent = path.substr(0, slash);
    while (parent.size() > 1 && parent.ends_with('/')) parent.remove_suffix(1);
    return std::string(parent.empty() ? "/" : parent);
}

std::expected<void, int> create_directories(const std::string& path, unsigned mode) {
    if (path.empty()) return {};
    if (::mkdir(path.c_str(), mode) == 0) return {};
    const int error_number = errno;
    if (error_number != ENOENT) {
        if (is_directory(path)) return {};
        return std::unexpected(error_number);
    }
    const auto parent = parent_of(path);
    if (!parent) return std::unexpected(error_number);
    if (auto made = create_directories(*parent, mode); !made) return made;
    if (::mkdir(path.c_str(), mode) == 0 || is_directory(path)) return {};
    return std::unexpected(errno);
}

std::expected<void, int> create_file(const std::string& path, std::string_view text, unsigned mode) {
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (fd.get() < 0) return std::unexpected(errno);
    if (!write_all(fd.get(), text) || !fd.close()) return std::unexpected(errno);
    return {};
}

std::expected<std::string, int> read_file(const std::string& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return std::unexpected(errno);
    std::string text;
    std::array<char, 16384> buffer;
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(errno);
        }
        if (got == 0) return text;
        text.append(buffer.data(), static_cast<size_t>(got));
    }
}

std::expected<std::string, std::error_code> read_text_file(const std::string& path) {
    auto text = read_file(path);
    if (!text) return std::unexpected(std::error_code(text.error(), std::system_category()));
    if (!unicode::is_well_formed(*text)) return std::unexpected(make_error_code(TextError::NotUtf8));
    return std::move(*text);
}

std::expected<std::string, int> resolve_links(std::string_view path_view) {
    std::string path(path_view);
    for (int links = 0;; ++links) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        if (links == kMaxLinks) return std::unexpected(ELOOP);
        std::string target(static_cast<std::size_t>(info.st_size) + 1, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) return std::unexpected(errno);
        // A link that grew between the two calls is read again.
        if (static_cast<std::size_t>(length) == target.size()) {
            --links;
            continue;
        }
        target.resize(static_cast<std::size_t>(length));
        const auto parent = parent_of(path);
        if (target.starts_with('/') || !parent || parent->empty()) {
            path = std::move(target);
        } else {
            path = *parent + (parent->ends_with('/') ? "" : "/") + target;
        }
    }
}

std::expected<void, ReplaceError> replace_file(std::string_view path_view, std::string_view text,
                                               std::string_view prefix, std::string_view suffix) {
    using Step = ReplaceError::Step;
    const std::string path(path_view);
    const auto parent = parent_of(path);
    if (!parent) return failed(Step::NoDirectory, 0, path);
    const auto directory = absolute_directory(*parent);
    if (!directory) return failed(Step::WorkingDirectory, directory.error());
    FileDescriptor directory_fd(::open(directory->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory_fd.get() < 0) return failed(Step::OpenDirectory, errno, *directory);

    // Exclusive creation, and every write through the descriptor it gave:
    // nothing can slip a file or link in under that name between the two.
    std::string temporary;
    FileDescriptor fd;
    for (int tries = 0;; ++tries) {
        if (tries == kTemporaryNameTries) return failed(Step::TooManyTemporaries, 0, *directory);
        temporary = *directory + (directory->ends_with('/') ? "" : "/") + random_name(prefix, suffix);
        const int opened = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (opened >= 0) {
            fd = FileDescriptor(opened);
            break;
        }
        if (errno != EEXIST) return failed(Step::CreateTemporary, errno, temporary);
    }

    // The whole text reaches the disk before the rename, so a crash leaves
    // either the old file or the complete new one, never an empty file.
    if (!write_all(fd.get(), text) || ::fsync(fd.get()) != 0 || !fd.close()) {
        const int error_number = errno;
        ::unlink(temporary.c_str());
        return failed(Step::Write, error_number, temporary);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error_number = errno;
        ::unlink(temporary.c_str());
        return failed(Step::Rename, error_number, path);
    }
    // Makes the rename itself durable; a file system that can't sync a
    // directory says EINVAL, and then there is nothing more to do.
    if (::fsync(directory_fd.get()) != 0 && errno != EINVAL) {
        return failed(Step::SyncDirectory, errno, *directory);
    }
    return {};
}

}  // namespace fileio
