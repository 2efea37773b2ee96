/*
 * Decodes UTF-8 one character at a time, passing non-ASCII bytes to the shared code-point decoder,
 * and tests whole texts for well-formedness and single characters for white space.
 */
#include "records/utf8.h"

#include "unitext/code_points.h"

namespace vl::records {

Utf8Step utf8_step(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    // A byte below 0x80 is a whole character, so the decoder is skipped.
    if (lead < 0x80) return {lead, 1, true};
    std::size_t after = pos;
    const unicode::CodePoint c = unicode::next_code_point(text, after);
    if (c == unicode::kIllFormed) return {U'\uFFFD', after - pos, false};
    return {static_cast<char32_t>(c), after - pos, true};
}

bool is_valid_utf8(std::string_view text) {
    return unicode::is_well_formed(text);
}

bool is_unicode_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

}  // namespace vl::records
