// The program's name and version, and the version command's output.
#pragma once

#include <string>
#include <string_view>

namespace vl::app {

inline constexpr std::string_view kProgramName = "vorrel-linear";
inline constexpr std::string_view kProgramVersion = "0.2.0";

// The version line, "vorrel-linear 0.2.0", then an empty line: the command
// prints the version text, which ends in a newline, and one newline more.
std::string version_output();

}  // namespace vl::app
