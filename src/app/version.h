// The version command's output.
#pragma once

#include <string>

namespace vl::app {

// The command definition's version text, "vorrel-linear 0.2.0" and a
// newline, then one newline more: the output ends with an empty line.
std::string version_output();

}  // namespace vl::app
