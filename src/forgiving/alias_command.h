// The `alias` command: list, add and remove entries of the alias registry.
#pragma once

#include <string>
#include <string_view>

#include "cli/commands.h"
#include "forgiving/aliases_toml.h"

namespace vl::forgiving {

// The command model's own alias commands under the names this module uses.
using ListAliases = cli::AliasList;
using AddAlias = cli::AliasAdd;  // canonical: one segment per command-line word
using RemoveAlias = cli::AliasRemove;
using AliasAction = cli::AliasCommands;

// What the command prints and how the process ends; the caller writes `out`
// to standard output, `err` to standard error, and exits with `status`.
struct AliasOutcome {
    std::string out;
    std::string err;
    int status = 0;
    bool operator==(const AliasOutcome&) const = default;
};

// Runs one alias command against the registry at `aliases_path()`. A refused
// definition never touches the registry file.
AliasOutcome cmd_alias(const AliasAction& action);

// The listing: names sorted by bytes, arrows in one column.
std::string alias_list_text(const AliasRegistry& registry);

// A segment is letters, digits and numerals of any script, "_" and "-".
bool is_allowed_segment(std::string_view segment);

}  // namespace vl::forgiving
