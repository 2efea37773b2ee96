// Just enough UTF-8 for the records: stepping over one encoded character
// and telling well-formed text from bytes that merely look like it.
#pragma once

#include <cstddef>
#include <string_view>

namespace vl::records {

struct Utf8Step {
    char32_t code_point = 0;  // U+FFFD when the sequence is ill-formed
    std::size_t length = 1;   // bytes taken; for an ill-formed sequence, its maximal subpart
    bool valid = false;
};

// Decodes the character that starts at text[pos] (pos < text.size()).
// Ill-formed input is consumed a maximal subpart at a time, so that each
// bad stretch becomes exactly one replacement character.
Utf8Step utf8_step(std::string_view text, std::size_t pos);

bool is_valid_utf8(std::string_view text);

// The characters of the Unicode White_Space property.
bool is_unicode_white_space(char32_t c);

}  // namespace vl::records
