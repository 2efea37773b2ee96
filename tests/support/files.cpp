/*
 * Test helpers over whole files. They read a file through fileio and write one with truncation,
 * throwing on failure. They also give a file's raw lstat mode bits, the names in a folder, and
 * paths under the source tree's tests folder.
 */
#include "support/files.h"

#include <sys/stat.h>

#include <fstream>
#include <stdexcept>

#include "fileio/files.h"

namespace vl::support {

namespace fs = std::filesystem;

std::optional<std::string> read_file(const fs::path& path) {
    auto text = fileio::read_file(path);
    if (!text) return std::nullopt;
    // The content is moved out rather than copied.
    return std::move(*text);
}

void write_file(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing before the check makes a failed flush at close throw as well.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

unsigned mode_of(const fs::path& path) {
    struct stat info {};
    // lstat gives a link's own mode rather than its target's; a failing call yields 0.
    if (::lstat(path.c_str(), &info) != 0) return 0;
    // 07777 keeps the permission bits plus setuid, setgid and sticky, and drops the file-type
    // bits.
    return info.st_mode & 07777;
}

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    // directory_iterator yields no "." or ".." entries, and it throws when the folder cannot be
    // opened.
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

fs::path fixture_path(std::string_view relative) {
    return fs::path(VL_SOURCE_DIR) / "tests" / relative;
}

std::string read_fixture(std::string_view relative) {
    const fs::path path = fixture_path(relative);
    auto text = read_file(path);
    if (!text) throw std::runtime_error("no fixture at " + path.string());
    return std::move(*text);
}

}  // namespace vl::support
