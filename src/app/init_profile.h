// The init and profile commands: they keep the outside tool's configuration
// file, $HOME/.linearctl/config.json, and need no backend.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "app/auth_source.h"
#include "app/output.h"
#include "cli/commands.h"
#include "records/backend_error.h"

namespace vl::app {

using ConfigPath = std::optional<std::filesystem::path>;
using ConfigCommandResult = std::expected<CommandOutput, records::BackendError>;

// `init`: stores the API key as the file's current key, or under the named
// profile (which becomes the default when there is none). Creates the file
// (mode 0600) and its directory when missing. Without a key it refuses
// with status 2 and touches nothing.
ConfigCommandResult cmd_init(const std::optional<std::string>& profile,
                             const std::optional<std::string>& api_key);

// `profile list`, `profile delete NAME`, `profile set-default NAME`.
ConfigCommandResult cmd_profile(const cli::ProfileCommands& command);

// The same against the file at `path` (none: no HOME).
ConfigCommandResult cmd_init_at(const ConfigPath& path, const std::optional<std::string>& profile,
                                const std::optional<std::string>& api_key);
ConfigCommandResult cmd_profile_at(const ConfigPath& path, const cli::ProfileCommands& command);

// The file's errors as the commands report them: behind "backend unavailable: ".
records::BackendError as_backend_error(const AuthSourceError& error);

}  // namespace vl::app
