// Shell completion scripts written from a command definition, so that what a
// shell offers is always the tree that the parser accepts: every command and
// sub-command (the automatic `help` and the command path it takes included),
// each level's own options with the global options it receives, the help and
// version flags, and the possible values after an option that has them.
//
// Usage:
//
//   cmdline::Command root = build_tree();
//   std::string script = cmdline::completion_script(cmdline::CompletionShell::Bash, root, "tool");
//   // bash: `source` it; zsh: save it as _tool on $fpath; fish: save it as tool.fish.
#pragma once

#include <string>
#include <string_view>

#include "cmdline/command.h"

namespace cmdline {

enum class CompletionShell { Bash, Zsh, Fish };

// The script for `shell` that completes the whole tree of `root` for the
// command `program_name`, whatever the root itself is called. The name
// should be a plain command name (letters, digits, '-', '_', '.').
std::string completion_script(CompletionShell shell, const Command& root, std::string_view program_name);

}  // namespace cmdline
