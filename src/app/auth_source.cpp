/*
 * Finds the user's Linear API key by trying three sources in turn: the configuration file, then
 * the environment, then the op tool. Reading the file tells an absent file (no value) apart from
 * one that can't be read or parsed (an error). resolve_api_key treats the first as a reason to go
 * on searching and the second as the end of the search. AuthSourceError holds a kind and a detail,
 * and message() builds its text from a table indexed by that kind.
 */
#include "app/auth_source.h"

#include <unistd.h>

#include <array>
#include <cstdlib>

#include "fileio/files.h"
#include "process/child_process.h"
#include "records/linearctl_config.h"
#include "unitext/code_points.h"
#include "unitext/text.h"

namespace vl::app {

namespace {

// has_detail says whether the error's detail is appended to the prefix.
struct KindText {
    std::string_view prefix;
    bool has_detail;
};

// Indexed by AuthSourceError::Kind.
constexpr std::array<KindText, 4> kMessages = {{
    {"no Linear API key found (tried ~/.linearctl/config.json, $LINEAR_API_KEY, op read)", false},
    {"io error reading auth source: ", true},
    {"~/.linearctl/config.json malformed: ", true},
    {"op read returned no key", false},
}};

// The item of the user's vault that holds the key.
constexpr std::string_view kOpReference = "op://Private/linear-api-key-all-teams/password";

// A key from the configuration file; none sends the search on, an error
// ends it.
std::expected<std::optional<std::string>, AuthSourceError> key_from_config() {
    const std::optional<std::filesystem::path> path = linearctl_config_path();
    // A file that is not there, or cannot be reached, is no source.
    if (!path) return std::nullopt;
    auto loaded = load_linearctl_config(*path);
    if (!loaded) return std::unexpected(loaded.error());
    // No file at the path is no key here, not an error.
    if (!*loaded) return std::nullopt;
    const records::LinearctlConfig& config = **loaded;

    // currentKey wins only when it is set and non-empty. Otherwise the default profile is looked
    // up, named "default" when defaultProfile is unset.
    if (config.currentKey && !config.currentKey->empty()) return *config.currentKey;
    // An empty key in the profile is a key all the same, unlike an empty
    // currentKey.
    const auto profile = config.profiles.find(config.defaultProfile.value_or("default"));
    if (profile != config.profiles.end() && profile->second.apiKey) return *profile->second.apiKey;
    return std::nullopt;
}

std::optional<std::string> key_from_environment() {
    const char* key = std::getenv("LINEAR_API_KEY");
    // An empty value, or one that isn't well-formed UTF-8, counts as unset.
    if (key == nullptr || *key == '\0' || !unitext::is_well_formed(key)) return std::nullopt;
    return std::string(key);
}

std::optional<std::string> key_from_op() {
    // Without a terminal on standard output, op is never started.
    if (::isatty(STDOUT_FILENO) != 1) return std::nullopt;
    process::Command op;
    op.program = "op";
    op.args = {"read", std::string(kOpReference)};
    const auto ran = process::run(op);
    if (!ran || !ran->succeeded()) return std::nullopt;
    // Output is made valid UTF-8 and stripped of surrounding white space, so a trailing newline
    // from op doesn't end up in the key.
    std::string key(unitext::trim_white_space(unitext::to_valid_utf8(ran->out)));
    if (key.empty()) return std::nullopt;
    return key;
}

}  // namespace

AuthSourceError AuthSourceError::source_io(const std::error_code& error) {
    return {Kind::SourceIo, fileio::error_text(error)};
}

AuthSourceError AuthSourceError::config_malformed(const records::JsonReadError& error) {
    return {Kind::ConfigMalformed, error.display_without_quoted_value()};
}

std::string AuthSourceError::message() const {
    // The cast makes the enum's order the table's order: NoKeyFound 0, SourceIo 1, ConfigMalformed
    // 2, OpReturnedNoKey 3.
    const KindText& text = kMessages[static_cast<std::size_t>(kind_)];
    std::string message(text.prefix);
    if (text.has_detail) message += detail_;
    return message;
}

std::optional<std::filesystem::path> linearctl_config_path() {
    const char* home = std::getenv("HOME");
    // An empty HOME is not rejected; it yields a relative path.
    if (home == nullptr) return std::nullopt;
    return std::filesystem::path(home) / ".linearctl" / "config.json";
}

std::expected<std::optional<records::LinearctlConfig>, AuthSourceError> load_linearctl_config(
    const std::filesystem::path& path) {
    auto text = fileio::read_text_file_if_present(path);
    if (!text) return std::unexpected(AuthSourceError::source_io(text.error()));
    if (!*text) return std::nullopt;
    auto config = records::parse_linearctl_config(**text);
    if (!config) return std::unexpected(AuthSourceError::config_malformed(config.error()));
    return std::optional(std::move(*config));
}

std::expected<std::string, AuthSourceError> resolve_api_key() {
    auto from_config = key_from_config();
    // A config error stops the search before the environment or op is tried.
    if (!from_config) return std::unexpected(from_config.error());
    if (*from_config) return std::move(**from_config);
    if (auto key = key_from_environment()) return std::move(*key);
    if (auto key = key_from_op()) return std::move(*key);
    return std::unexpected(AuthSourceError::no_key_found());
}

}  // namespace vl::app
