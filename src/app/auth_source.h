// Where the outside tool's configuration file lives, and the one error type
// of reading it, writing it and resolving the API key.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "records/json_read_error.h"
#include "records/linearctl_config.h"

namespace vl::app {

class AuthSourceError {
  public:
    enum class Kind { NoKeyFound, SourceIo, ConfigMalformed, OpReturnedNoKey };

    static AuthSourceError no_key_found() { return {Kind::NoKeyFound, {}}; }
    // Also for failures while writing the file. Worded as the program words
    // every such error: "Is a directory (os error 21)".
    static AuthSourceError source_io(const std::error_code& error);
    // The reader's message with its position, less any string value it
    // quotes from the document: a malformed file may hold a key in the
    // wrong place. Field names, tokens and other values stay.
    static AuthSourceError config_malformed(const records::JsonReadError& error);
    static AuthSourceError op_returned_no_key() { return {Kind::OpReturnedNoKey, {}}; }

    Kind kind() const { return kind_; }
    // The I/O or JSON error's own text; empty for the other kinds.
    const std::string& detail() const { return detail_; }
    // The fixed message of the kind, filled with the detail. The file is
    // always named with "~", whatever HOME holds.
    std::string message() const;

    bool operator==(const AuthSourceError&) const = default;

  private:
    AuthSourceError(Kind kind, std::string detail) : kind_(kind), detail_(std::move(detail)) {}

    Kind kind_;
    std::string detail_;
};

// $HOME/.linearctl/config.json with HOME taken as it is (an empty HOME gives
// the relative ".linearctl/config.json"); none when HOME is not set.
std::optional<std::filesystem::path> linearctl_config_path();

// The configuration in the file at `path`; none when there is no file there
// (also when its metadata can't be had). Errors never quote the file: it
// holds API keys.
std::expected<std::optional<records::LinearctlConfig>, AuthSourceError> load_linearctl_config(
    const std::filesystem::path& path);

// The user's Linear API key, from the first source that has one: the
// configuration file (its current key, else its default profile's key),
// then $LINEAR_API_KEY, then `op read`, which is asked only when standard
// output is a terminal, where someone can answer its sign-in. A file that is
// there but cannot be read or parsed ends the search.
std::expected<std::string, AuthSourceError> resolve_api_key();

}  // namespace vl::app
