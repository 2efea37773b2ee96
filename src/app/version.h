// The version command's output.
#pragma once

#include <string>

#include "cmdline/command.h"

namespace vl::app {

// The version text of `definition`, the run's command tree: "vorrel-linear
// 0.2.0" and a newline, then one newline more, so that the output ends with
// an empty line.
std::string version_output(const cmdline::Command& definition);

}  // namespace vl::app
