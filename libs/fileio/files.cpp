/*
 * Implements whole-file reading, exclusive file creation and all-or-nothing replacement on POSIX
 * calls, and reports every failure as an error code of the system category or of this file's text
 * category. replace_file is the main path. It finds the target's folder with parent_of and
 * absolute_directory and opens it. It then creates a randomly named temporary beside the target,
 * writes and syncs it through the descriptor that creation gave, renames it over the target and
 * syncs the folder. Calls a test must be able to fail go through the SystemCalls table, while
 * stat, lstat, readlink and unlink are called directly.
 */
#include "fileio/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <utility>

#include "fileio/descriptor_io.h"
#include "fileio/unique_fd.h"
#include "unitext/code_points.h"

namespace fileio {

namespace {

namespace fs = std::filesystem;

// The 62 characters random_name draws from, so six picks give 62^6, about 5.7e10, names.
constexpr std::string_view kNameAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Bounds replace_file's search for a free temporary name, so a folder where every try hits EEXIST
// ends in TooManyTemporaries rather than looping forever.
constexpr int kTemporaryNameTries = 65536;
// resolve_links follows this many links and fails with ELOOP on a 41st.
constexpr int kMaxLinks = 40;

// Every TextError value gets the same fixed message, and error_text adds no os error number to it.
class TextCategory : public std::error_category {
  public:
    const char* name() const noexcept override { return "text"; }
    std::string message(int) const override { return "stream did not contain valid UTF-8"; }
};

const TextCategory kTextCategory;

std::error_code system_error(int error_number) {
    return {error_number, std::system_category()};
}

// stat follows links, so a link to a folder counts as a folder; any stat failure counts as none.
bool is_a_directory(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// replace_file uses the result for the temporary's path and for the paths its errors name, so
// these are absolute.
std::expected<fs::path, std::error_code> absolute_directory(const fs::path& directory,
                                                            const SystemCalls& calls) {
    if (directory.is_absolute()) return directory;
    std::string cwd(256, '\0');
    // getcwd fails with ERANGE while the buffer is too short, so the buffer doubles (256, 512,
    // 1024, ...) until it fits; any other failure is returned.
    while (calls.getcwd(cwd.data(), cwd.size()) == nullptr) {
        if (errno != ERANGE) return std::unexpected(last_error());
        cwd.resize(cwd.size() * 2);
    }
    // The buffer starts zero-filled, so cutting at the first NUL drops the unused tail.
    cwd.resize(cwd.find('\0'));
    // The empty directory is parent_of's answer for a bare file name and stands for the working
    // folder itself.
    if (directory.empty()) return cwd;
    // A working folder "/" with "a" gives "/a", not "//a".
    return cwd.ends_with('/') ? cwd + directory.native() : cwd + "/" + directory.native();
}

// One generator, seeded once from random_device, serves every call. Prefix "." and suffix ".tmp"
// give names like ".Xa9kQ2.tmp".
std::string random_name(std::string_view prefix, std::string_view suffix) {
    static std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, kNameAlphabet.size() - 1);
    std::string name(prefix);
    for (int i = 0; i < 6; ++i) name += kNameAlphabet[pick(generator)];
    return name += suffix;
}

// With "/" and "x" this gives "/x"; with "d" and "x" it gives "d/x".
std::string joined(const std::string& directory, std::string_view name) {
    return directory + (directory.ends_with('/') ? "" : "/") + std::string(name);
}

// Builds replace_file's error return; steps that name no path leave it empty.
std::unexpected<ReplaceError> failed(ReplaceError::Step step, std::error_code error, fs::path path = {}) {
    return std::unexpected(ReplaceError{step, error, std::move(path)});
}

}  // namespace

std::error_code make_error_code(TextError error) {
    return {static_cast<int>(error), kTextCategory};
}

// The system and generic categories get their number appended, as in "No such file or directory
// (os error 2)" for ENOENT on Linux; other categories give their message alone.
std::string error_text(const std::error_code& error) {
    const bool numbered =
        error.category() == std::system_category() || error.category() == std::generic_category();
    if (!numbered) return error.message();
    return error.message() + " (os error " + std::to_string(error.value()) + ")";
}

std::string error_text(int error_number) {
    return error_text(system_error(error_number));
}

// Trailing slashes go first, then everything from the last slash on, then the slashes before it.
// "a//b//" trims to "a//b", then to "a". "/x" leaves nothing before the slash and gives "/". "x"
// gives the empty path.
std::optional<fs::path> parent_of(const fs::path& path_in) {
    std::string_view path = path_in.native();
    while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
    if (path.empty() || path == "/") return std::nullopt;
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return fs::path();
    auto parent = path.substr(0, slash);
    while (parent.size() > 1 && parent.ends_with('/')) parent.remove_suffix(1);
    return fs::path(parent.empty() ? "/" : parent);
}

std::expected<void, std::error_code> create_directories(const fs::path& path, unsigned mode) {
    if (path.empty()) return {};
    // mkdir comes first. Only ENOENT, a missing parent, sends it up the tree; any other error
    // passes only if a folder now stands there, so a file at the path fails with EEXIST.
    if (::mkdir(path.c_str(), mode) == 0) return {};
    const int error_number = errno;
    if (error_number != ENOENT) {
        if (is_a_directory(path)) return {};
        return std::unexpected(system_error(error_number));
    }
    const auto parent = parent_of(path);
    // With no parent there is nothing more to create, and the first ENOENT stands.
    if (!parent) return std::unexpected(system_error(error_number));
    if (auto made = create_directories(*parent, mode); !made) return made;
    // Another process may have made the folder between the two mkdir calls, and a folder there
    // counts as success.
    if (::mkdir(path.c_str(), mode) == 0 || is_a_directory(path)) return {};
    return std::unexpected(last_error());
}

std::expected<void, std::error_code> create_file(const fs::path& path, std::string_view text, unsigned mode) {
    // O_EXCL makes any file or link already at the path fail with EEXIST, so the unlink below only
    // ever removes a file made here.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!fd.valid()) return std::unexpected(last_error());
    // The file is the one just made (O_EXCL), so one that could not be
    // written whole is removed: no reader ever finds it short.
    std::error_code failed;
    if (auto written = write_all(fd.get(), text); !written) failed = written.error();
    // A close error counts only when the write went through, so the first failure is the one
    // returned.
    if (const auto closed = fd.close(); closed && !failed) failed = closed;
    if (!failed) return {};
    ::unlink(path.c_str());
    return std::unexpected(failed);
}

std::expected<std::string, std::error_code> read_file(const fs::path& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return std::unexpected(last_error());
    // No size limit; read_up_to reserves a regular file's size in one allocation.
    return read_up_to(fd.get());
}

std::expected<std::string, std::error_code> read_text_file(const fs::path& path) {
    auto text = read_file(path);
    if (!text) return text;
    // The check runs on the whole content once it is read.
    if (!unitext::is_well_formed(*text)) return std::unexpected(make_error_code(TextError::NotUtf8));
    return text;
}

std::expected<std::optional<std::string>, std::error_code> read_text_file_if_present(const fs::path& path) {
    struct stat info {};
    // Any stat failure gives none, EACCES on a folder on the way as much as ENOENT; once stat
    // succeeds, every failure is an error.
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    auto text = read_text_file(path);
    if (!text) return std::unexpected(text.error());
    return std::optional(std::move(*text));
}

std::expected<void, std::error_code> check_writable(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // No file there means nothing to refuse.
        if (errno == ENOENT) return {};
        return std::unexpected(last_error());
    }
    // Ownership by the effective uid picks the rule. A file owned by root with mode 0444 is
    // refused even to root, because only the owner's write bit is looked at.
    if (info.st_uid == ::geteuid()) {
        if ((info.st_mode & S_IWUSR) != 0) return {};
        return std::unexpected(system_error(EACCES));
    }
    // AT_EACCESS makes the check use the effective ids, the same ids the ownership test uses.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return std::unexpected(last_error());
    return {};
}

std::expected<fs::path, std::error_code> resolve_links(const fs::path& start) {
    std::string path = start.native();
    for (int links = 0;; ++links) {
        struct stat info {};
        // A path that is no link, or has nothing behind it, is the answer; a dangling link's
        // target is returned, where a write would create the file.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        if (links == kMaxLinks) return std::unexpected(system_error(ELOOP));
        // st_size is the target's length without a terminator, so one spare byte lets a full
        // buffer show that the link changed.
        std::string target(static_cast<std::size_t>(info.st_size) + 1, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) return std::unexpected(last_error());
        // A link that grew between the two calls is read again.
        if (static_cast<std::size_t>(length) == target.size()) {
            // Undoing the count keeps a reread from using up the link allowance.
            --links;
            continue;
        }
        target.resize(static_cast<std::size_t>(length));
        const auto parent = parent_of(path);
        // A relative target is joined to the link's folder: link "d/l" pointing to "x" becomes
        // "d/x". A link at a bare name has the empty parent and keeps its target as it is.
        if (target.starts_with('/') || !parent || parent->empty()) {
            path = std::move(target);
        } else {
            path = joined(parent->native(), target);
        }
    }
}

std::expected<void, ReplaceError> replace_file(const fs::path& path, std::string_view text,
                                               std::string_view prefix, std::string_view suffix,
                                               const SystemCalls& calls) {
    using Step = ReplaceError::Step;
    const auto parent = parent_of(path);
    if (!parent) return failed(Step::NoDirectory, {}, path);
    const auto directory = absolute_directory(*parent, calls);
    if (!directory) return failed(Step::WorkingDirectory, directory.error());
    // The folder's descriptor stays open until the end, for the final fsync that makes the rename
    // durable.
    UniqueFd directory_fd(calls.open(directory->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (!directory_fd.valid()) return failed(Step::OpenDirectory, last_error(), *directory);

    // Exclusive creation, and every write through the descriptor it gave:
    // nothing can slip a file or link in under that name between the two.
    std::string temporary;
    UniqueFd fd;
    // Each try draws a fresh name. Only EEXIST, a name already taken, leads to another try; any
    // other error stops at once.
    for (int tries = 0;; ++tries) {
        if (tries == kTemporaryNameTries) return failed(Step::TooManyTemporaries, {}, *directory);
        temporary = joined(directory->native(), random_name(prefix, suffix));
        fd.reset(calls.open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (fd.valid()) break;
        if (errno != EEXIST) return failed(Step::CreateTemporary, last_error(), temporary);
    }

    // The whole text reaches the disk before the rename, so a crash leaves
    // either the old file or the complete new one, never an empty file.
    std::error_code written;
    if (auto all = write_all(fd.get(), text, calls); !all) {
        written = all.error();
    } else if (calls.fsync(fd.get()) != 0) {
        written = last_error();
    }
    // Some file systems (NFS) report a failed write only here. The
    // descriptor is gone afterwards whatever close says (Linux).
    if (calls.close(fd.release()) != 0 && !written) written = last_error();
    // Any write, sync or close failure removes the temporary and leaves the target untouched.
    if (written) {
        ::unlink(temporary.c_str());
        return failed(Step::Write, written, temporary);
    }
    // rename swaps the target in one step; when it fails, the target stays as it was and the
    // temporary is removed.
    if (calls.rename(temporary.c_str(), path.c_str()) != 0) {
        const auto error = last_error();
        ::unlink(temporary.c_str());
        return failed(Step::Rename, error, path);
    }
    // Makes the rename itself durable; a file system that can't sync a
    // directory says EINVAL, and then there is nothing more to do.
    if (calls.fsync(directory_fd.get()) != 0 && errno != EINVAL) {
        return failed(Step::SyncDirectory, last_error(), *directory);
    }
    return {};
}

}  // namespace fileio
