// Token boundaries in JSON text that a strict reading has already accepted.
// They check nothing; on text that breaks the promise they still stay in
// bounds and always move forward.
#pragma once

#include <cstddef>
#include <string_view>

namespace vl::records {

inline constexpr std::string_view kJsonWhiteSpace = " \t\n\r";

// One past the closing quote of the string that starts at json[pos].
std::size_t string_token_end(std::string_view json, std::size_t pos);

// One past the value that starts at json[pos]: a string, a whole array or
// object, or a number or literal.
std::size_t value_token_end(std::string_view json, std::size_t pos);

// The first position from pos on that is not JSON white space.
std::size_t skip_json_white_space(std::string_view json, std::size_t pos);

}  // namespace vl::records
