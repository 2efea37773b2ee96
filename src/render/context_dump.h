// The `context dump KIND` command's text: the JSON-LD context of a resource
// kind.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vl::render {

// The context of `kind` as pretty JSON and a newline; none for a kind
// without a context.
std::optional<std::string> context_dump(std::string_view kind);

}  // namespace vl::render
