// The `alias` command: list, add and remove entries of the alias registry.
#pragma once

#include <string>
#include <string_view>

#include "app/output.h"
#include "cli/commands.h"
#include "forgiving/aliases_toml.h"

namespace vl::app {

// Runs one alias command against the registry at `aliases_path()`. A refused
// definition never touches the registry file.
CommandOutput cmd_alias(const cli::AliasCommands& command);

// The listing: names sorted by bytes, arrows in one column.
std::string alias_list_text(const forgiving::AliasRegistry& registry);

// A segment is letters, digits and numerals of any script, "_" and "-".
bool is_allowed_segment(std::string_view segment);

}  // namespace vl::app
