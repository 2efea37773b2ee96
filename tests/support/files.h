// Files as tests look at them: whole contents, modes, folder listings and
// the fixture files kept beside the tests.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vl::support {

// The file's whole content, or none when it can't be read.
std::optional<std::string> read_file(const std::filesystem::path& path);

// Creates or truncates the file and writes `text`; throws when it can't,
// so that a test never goes on with a setup that did not happen.
void write_file(const std::filesystem::path& path, std::string_view text);

// The permission bits of the file or link itself (lstat).
unsigned mode_of(const std::filesystem::path& path);

// The names of what the folder holds.
std::set<std::string> names_in(const std::filesystem::path& folder);

// A fixture file of the source tree, given relative to tests/; a missing
// one throws, naming the path.
std::filesystem::path fixture_path(std::string_view relative);
std::string read_fixture(std::string_view relative);

}  // namespace vl::support
