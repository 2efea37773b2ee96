// Text from outside the program made fit to show: ill-formed UTF-8 made
// well-formed, white space cut from the ends as Unicode defines it, and the
// control characters that would steer a terminal written as escapes.
#pragma once

#include <string>
#include <string_view>

#include "unitext/properties.h"

namespace unitext {

// `text` with every ill-formed sequence replaced by U+FFFD, one for each
// maximal subpart (as next_code_point steps over it); well-formed text comes
// back unchanged.
std::string to_valid_utf8(std::string_view text);

// Appends `text` to `out` as to_valid_utf8 gives it.
void append_valid_utf8(std::string& out, std::string_view text);

// Makes `text` what to_valid_utf8 gives for it, in place: well-formed text
// is checked where it lies and neither copied nor moved.
void make_valid_utf8(std::string& text);

// `text` without the White_Space characters at either end. Ill-formed
// sequences are not white space and stay.
std::string_view trim_white_space(std::string_view text);

// Appends the escape that shows `c` rather than writing it: "\u{1b}", the
// code point in lower-case hexadecimal between braces.
void append_code_point_escape(std::string& out, CodePoint c);

// `text` with every character that could start a terminal sequence, move the
// cursor or overwrite a line written as append_code_point_escape writes it:
// each C0 control but line feed and tab, a carriage return unless a line
// feed follows it (CR LF line ends stay), DEL and each C1 control
// (U+0080..U+009F). Everything else, ill-formed sequences too, stays as it
// is, so text without such characters comes back unchanged.
std::string escape_controls(std::string_view text);

// Appends `text` to `out` as escape_controls shows it.
void append_escaped_controls(std::string& out, std::string_view text);

}  // namespace unitext
