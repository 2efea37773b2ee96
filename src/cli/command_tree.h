// The whole command-line definition of vorrel-linear: the root, its 20
// top-level commands and everything below them, built afresh on each call.
// The parser, the help and error texts and the completion scripts all read
// this one definition.
#pragma once

#include <string_view>

#include "cmdline/command.h"

namespace vl::cli {

// The root's own name, shown wherever the program's path gives no plain name.
inline constexpr std::string_view kProgramName = "vorrel-linear";

// The complete definition: the root "vorrel-linear" with its group `Cli`,
// the 20 top-level commands, the global options --format and --profile/-P,
// the version "0.2.0" and the about texts.
cmdline::Command cli_command();

// Appends the 20 top-level commands, each with its whole sub-tree, to `root`
// and changes nothing else of it.
cmdline::Command add_top_level_commands(cmdline::Command root);

// Append the sub-commands of the issue (list ... mine), project (list, get,
// create, update) and attachment (add, list, delete, upload) groups to the
// group command they are given; the caller sets the group's marks and about.
cmdline::Command add_issue_commands(cmdline::Command issue);
cmdline::Command add_project_commands(cmdline::Command project);
cmdline::Command add_attachment_commands(cmdline::Command attachment);

}  // namespace vl::cli
