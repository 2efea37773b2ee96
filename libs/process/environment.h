// The environment this process was started with.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace process {

// The value of the variable `name`, byte for byte (also when empty); none
// when it is unset.
std::optional<std::string> environment_variable(std::string_view name);

}  // namespace process
