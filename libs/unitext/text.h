// Text from outside the program made fit to show: ill-formed UTF-8 made
// well-formed, and white space cut from the ends as Unicode defines it.
#pragma once

#include <string>
#include <string_view>

namespace unitext {

// `text` with every ill-formed sequence replaced by U+FFFD, one for each
// maximal subpart (as next_code_point steps over it); well-formed text comes
// back unchanged.
std::string to_valid_utf8(std::string_view text);

// `text` without the White_Space characters at either end. Ill-formed
// sequences are not white space and stay.
std::string_view trim_white_space(std::string_view text);

}  // namespace unitext
