/*
 * Appends one newline to the definition's rendered version text.
 */
#include "app/version.h"

#include "cmdline/parser.h"

namespace vl::app {

std::string version_output(const cmdline::Command& definition) {
    return cmdline::render_version(definition) + "\n";
}

}  // namespace vl::app
