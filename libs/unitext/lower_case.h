// Full Unicode lower-casing of UTF-8 text, for case-blind matching.
#pragma once

#include <string>
#include <string_view>

namespace unitext {

// `text` in lower case as ICU's root locale maps it: one code point may
// become several (U+0130 gives "i" and U+0307) and a final capital sigma
// becomes U+03C2. ASCII is mapped inline and the rest from the tables drawn
// from ICU at build time; an ill-formed sequence becomes U+FFFD.
std::string to_lower(std::string_view text);

}  // namespace unitext
