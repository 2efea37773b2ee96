#include "app/version.h"

#include "cli/command_tree.h"
#include "cmdline/parser.h"

namespace vl::app {

std::string version_output() {
    return cmdline::render_version(cli::cli_command()) + "\n";
}

}  // namespace vl::app
