/*
 * Maps the model's Shell enum onto the cmdline library's shell kind and asks the library for a
 * script over the given definition, always naming the command kProgramName.
 */
#include "cli/completions.h"

#include "cli/command_tree.h"
#include "cmdline/completions.h"

namespace vl::cli {

namespace {

cmdline::CompletionShell shell_kind(Shell shell) {
    switch (shell) {
        case Shell::Bash:
            return cmdline::CompletionShell::Bash;
        case Shell::Zsh:
            return cmdline::CompletionShell::Zsh;
        case Shell::Fish:
            return cmdline::CompletionShell::Fish;
    }
    // Reached only for a value outside the three enumerators; such a value gets the Bash script.
    return cmdline::CompletionShell::Bash;
}

}  // namespace

std::string generate_completions(Shell shell, const cmdline::Command& definition) {
    return cmdline::completion_script(shell_kind(shell), definition, kProgramName);
}

}  // namespace vl::cli
