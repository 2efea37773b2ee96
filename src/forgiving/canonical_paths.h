// The command paths the forgiving front end rewrites words into: exactly the
// leaf commands of the command tree (checked against the command table where
// the paths are built), though not in the tree's order.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vl::forgiving {

// The order matters: the group step takes the first path that fits, and
// suggestions at equal distance keep it. It is its own, not the help's: issue
// mine comes before issue batch here, and version follows replay run.
inline constexpr std::array<std::string_view, 47> kCanonicalPaths = {
    "issue list",
    "issue get",
    "issue create",
    "issue update",
    "issue delete",
    "issue mine",
    "issue batch",
    "comment add",
    "comment list",
    "project list",
    "project get",
    "project create",
    "project update",
    "team list",
    "team get",
    "user list",
    "user get",
    "label list",
    "label create",
    "cycle list",
    "document get",
    "document list",
    "attachment add",
    "attachment list",
    "attachment delete",
    "attachment upload",
    "status get",
    "status list",
    "init",
    "profile list",
    "profile delete",
    "profile set-default",
    "doctor run",
    "doctor eval",
    "replay run",
    "version",
    "alias list",
    "alias add",
    "alias remove",
    "completions bash",
    "completions zsh",
    "completions fish",
    "explain cmd",
    "context dump",
    "learn list",
    "learn capture",
    "learn query",
};

// The paths as owned texts, for the parser that keeps its own copy.
std::vector<std::string> canonical_paths();

}  // namespace vl::forgiving
