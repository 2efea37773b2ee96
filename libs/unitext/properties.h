// The Unicode character properties that text handling asks about, with
// ICU's values and answers: the tables are drawn from ICU when the program
// is built (tables.h), so no run needs ICU itself.
#pragma once

#include <cstdint>

namespace unitext {

// A code point as ICU's UChar32 holds one; negative stands for none.
using CodePoint = std::int32_t;

// The general category, numbered as ICU's UCharCategory.
enum class Category : std::uint8_t {
    unassigned,             // Cn
    uppercase_letter,       // Lu
    lowercase_letter,       // Ll
    titlecase_letter,       // Lt
    modifier_letter,        // Lm
    other_letter,           // Lo
    non_spacing_mark,       // Mn
    enclosing_mark,         // Me
    spacing_mark,           // Mc
    decimal_number,         // Nd
    letter_number,          // Nl
    other_number,           // No
    space_separator,        // Zs
    line_separator,         // Zl
    paragraph_separator,    // Zp
    control,                // Cc
    format,                 // Cf
    private_use,            // Co
    surrogate,              // Cs
    dash_punctuation,       // Pd
    open_punctuation,       // Ps
    close_punctuation,      // Pe
    connector_punctuation,  // Pc
    other_punctuation,      // Po
    math_symbol,            // Sm
    currency_symbol,        // Sc
    modifier_symbol,        // Sk
    other_symbol,           // So
    initial_punctuation,    // Pi
    final_punctuation,      // Pf
};

enum class Property : std::uint8_t {
    white_space,
    alphabetic,
    grapheme_extend,
    cased,
    case_ignorable,
};

// Category::unassigned for a value outside 0..0x10FFFF.
Category general_category(CodePoint c);

// False for a value outside 0..0x10FFFF.
bool has_property(CodePoint c, Property property);

// The two below are asked of every character of the texts they scan, most
// of it ASCII: that much is answered here, where it can be inlined.

// White_Space.
inline bool is_white_space(CodePoint c) {
    if (c >= 0 && c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
    return has_property(c, Property::white_space);
}

bool is_alphanumeric_beyond_ascii(CodePoint c);

// Alphabetic, or a number (Nd, Nl, No): what counts as a letter or digit in
// a word. False for a value outside 0..0x10FFFF.
inline bool is_alphanumeric(CodePoint c) {
    if (c >= 0 && c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return is_alphanumeric_beyond_ascii(c);
}

}  // namespace unitext
