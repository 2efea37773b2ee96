/*
 * Finds where a token ends by scanning characters, not by parsing. Strings skip escaped
 * characters, arrays and objects count bracket depth, and scalars stop at white space or
 * punctuation.
 */
#include "records/json_tokens.h"

#include <algorithm>

namespace vl::records {

namespace {

constexpr std::string_view kScalarEnd = " \t\n\r,:]}";

}  // namespace

std::size_t string_token_end(std::string_view json, std::size_t pos) {
    for (++pos; pos < json.size(); ++pos) {
        if (json[pos] == '\\') {
            // Skips the escaped character, so an escaped quote does not end the string. A
            // backslash last in the text carries pos past the end, and the loop stops.
            ++pos;
        } else if (json[pos] == '"') {
            return pos + 1;
        }
    }
    return json.size();
}

std::size_t value_token_end(std::string_view json, std::size_t pos) {
    if (pos >= json.size()) return json.size();
    const char c = json[pos];
    if (c == '"') return string_token_end(json, pos);
    if (c != '{' && c != '[') return std::min(json.find_first_of(kScalarEnd, pos + 1), json.size());
    std::size_t depth = 0;
    while (pos < json.size()) {
        const char here = json[pos];
        if (here == '"') {
            pos = string_token_end(json, pos);
            continue;
        }
        // Braces and brackets share one depth count, and strings are jumped over whole, so a "}"
        // inside a string never closes anything.
        if (here == '{' || here == '[') ++depth;
        if ((here == '}' || here == ']') && --depth == 0) return pos + 1;
        ++pos;
    }
    return json.size();
}

std::size_t skip_json_white_space(std::string_view json, std::size_t pos) {
    return std::min(json.find_first_not_of(kJsonWhiteSpace, pos), json.size());
}

}  // namespace vl::records
