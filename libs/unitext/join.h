// Words put together into one text.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace unitext {

// The words in order with `separator` between each two: "" for none.
std::string join(std::span<const std::string> words, std::string_view separator);

}  // namespace unitext
