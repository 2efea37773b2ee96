// Stepping through UTF-8 text one code point at a time, exactly as ICU's
// U8_NEXT does, and the few things built on it that text handling needs:
// every module steps, counts, cuts and encodes UTF-8 through these, so that
// all of them agree on what ill-formed input is and how much of it one
// replacement character stands for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "unitext/byte_scan.h"
#include "unitext/properties.h"

namespace unitext {

// Whether `byte` continues a multi-byte sequence (ICU's U8_IS_TRAIL).
constexpr bool is_trail_byte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// What next_code_point gives for an ill-formed sequence (ICU's U_SENTINEL).
inline constexpr CodePoint kIllFormed = -1;

// What stands for an ill-formed sequence in lossy decoding.
inline constexpr CodePoint kReplacementCharacter = 0xFFFD;
inline constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// Decodes the code point that starts at text[i], i < text.size(), and moves
// i past it. A well-formed sequence gives its code point, so never a
// surrogate, an overlong form or a value above U+10FFFF. An ill-formed one
// gives kIllFormed and moves i past its maximal subpart: the lead byte and
// every following byte that could still have continued it, at least one
// byte in all (Unicode's "substitution of maximal subparts").
CodePoint next_code_point(std::string_view text, std::size_t& i);

// next_code_point, with kReplacementCharacter for an ill-formed sequence.
inline CodePoint next_scalar(std::string_view text, std::size_t& i) {
    const CodePoint c = next_code_point(text, i);
    return c == kIllFormed ? kReplacementCharacter : c;
}

// The scalar values of `text`, each ill-formed sequence as one U+FFFD.
std::u32string decode_lossy(std::string_view text);

// How many scalar values `text` reads as: each ill-formed sequence counts as
// one, as it shows as one replacement character.
std::size_t scalar_count(std::string_view text);

// The first `n` scalar values of `text` (all of it when it has no more),
// counted as scalar_count counts them. Never splits a sequence, well-formed
// or not.
std::string_view first_scalars(std::string_view text, std::size_t n);

// Appends the UTF-8 form of `c`, a code point of 0..0x10FFFF.
void append_code_point(std::string& out, CodePoint c);

// Every byte from 0x80 up: the bytes of the characters beyond ASCII.
inline constexpr StopBytes kNonAscii{.non_ascii = true};

// Where the first ill-formed sequence at or after `from` starts, as
// next_code_point steps through the text from there; text.size() when
// there is none.
std::size_t first_ill_formed(std::string_view text, std::size_t from);

// Whether `text` is well-formed UTF-8 throughout: next_code_point never
// gives kIllFormed on it.
bool is_well_formed(std::string_view text);

}  // namespace unitext
