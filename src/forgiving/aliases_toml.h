// The user's alias registry, aliases.toml: where it lives, how it is read,
// and how it is written back in one atomic step.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fileio/file_lock.h"

namespace vl::forgiving {

// Alias name -> the words it stands for. Names are compared byte for byte;
// any text is a name, and the segment list may be empty.
using AliasRegistry = std::unordered_map<std::string, std::vector<std::string>>;

// A failure to read or write the registry file, as the text shown to the user.
struct AliasIoError {
    std::string message;
    bool operator==(const AliasIoError&) const = default;
};

// $VORREL_LINEAR_ALIASES_PATH as it stands, else $HOME/.vorrel-linear/aliases.toml,
// else none.
std::optional<std::string> aliases_path();

// The registry for the forgiving parse. Never fails and says nothing: a
// missing, unreadable or malformed file gives the empty registry, so the
// registry can never stop a command.
AliasRegistry load_aliases();

// The registry for a command that will save it back. A missing file is the
// empty registry, but a file that exists and did not load is an error naming
// the file and the reason, so that saving can't replace aliases that were
// never read.
std::expected<AliasRegistry, AliasIoError> load_aliases_for_update();

// Both read from an explicit path; `load_aliases` and
// `load_aliases_for_update` read from `aliases_path()`.
AliasRegistry load_aliases_from(std::string_view path);
std::expected<AliasRegistry, AliasIoError> load_aliases_for_update_from(std::string_view path);

// Keeps other updates of the registry out from before it is read until the
// lock is gone, so that an update that waits sees the changes of the one
// before it. `make_folder` makes the registry's folder first, as saving
// does, for an update that saves whatever it reads. None when there is no
// path, no folder or one that takes no new file (fileio::lock_for_replace):
// saving then fails by itself. Any other failure is the error, naming the
// lock file, and the registry must then not be saved.
using AliasLock = std::expected<std::optional<fileio::FileLock>, AliasIoError>;
AliasLock lock_aliases(bool make_folder);
AliasLock lock_aliases_at(std::string_view path, bool make_folder);

// Replaces the file at `aliases_path()` with the registry's text: a
// temporary file beside it, written and synced, renamed over it, then the
// directory synced. The file is either untouched or wholly replaced.
std::expected<void, AliasIoError> save_aliases(const AliasRegistry& registry);
std::expected<void, AliasIoError> save_aliases_to(std::string_view path, const AliasRegistry& registry);

// The failure of the final rename, from its errno.
AliasIoError persist_error(int error_number);

// The file text: one `key = [...]` line or block per alias, sorted by name.
std::string aliases_to_toml(const AliasRegistry& registry);

// The TOML forms of one alias name and one segment, each the first form
// that can hold the text: bare key, basic, literal, multi-line, escaped.
std::string toml_key(std::string_view name);
std::string toml_string(std::string_view value);

}  // namespace vl::forgiving
