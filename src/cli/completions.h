// The completion scripts that `completions bash|zsh|fish` prints.
#pragma once

#include <string>

#include "cli/commands.h"
#include "cmdline/command.h"

namespace vl::cli {

// The script for `shell` that completes the whole tree of `definition` (the
// one cli_command builds) for the command vorrel-linear, whatever name the
// program was started under: a script registered for a link's name would
// never be loaded by shells that look it up by the installed name.
std::string generate_completions(Shell shell, const cmdline::Command& definition);

}  // namespace vl::cli
