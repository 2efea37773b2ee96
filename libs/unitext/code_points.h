// Stepping through UTF-8 text one code point at a time, exactly as ICU's
// U8_NEXT does, so that code which decides what text is valid agrees with
// the ICU-based code that reads it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "unitext/properties.h"

namespace unicode {

// Whether `byte` continues a multi-byte sequence (ICU's U8_IS_TRAIL).
constexpr bool is_trail_byte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// What next_code_point gives for an ill-formed sequence (ICU's U_SENTINEL).
inline constexpr CodePoint kIllFormed = -1;

// Decodes the code point that starts at text[i], i < text.size(), and moves
// i past it. A well-formed sequence gives its code point, so never a
// surrogate, an overlong form or a value above U+10FFFF. An ill-formed one
// gives kIllFormed and moves i past its maximal subpart: the lead byte and
// every following byte that could still have continued it, at least one
// byte in all (Unicode's "substitution of maximal subparts").
CodePoint next_code_point(std::string_view text, std::size_t& i);

// Appends the UTF-8 form of `c`, a code point of 0..0x10FFFF.
void append_code_point(std::string& out, CodePoint c);

// Whether `text` is well-formed UTF-8 throughout: next_code_point never
// gives kIllFormed on it.
bool is_well_formed(std::string_view text);

}  // namespace unicode
