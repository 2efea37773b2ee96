// The Unicode character properties that text handling asks about: the
// general category and three binary properties, with ICU's values and
// answers. ASCII is answered from built-in data; any other code point from
// ICU, which is loaded (icu_library.h) the first time such a code point is
// asked about, once per process and safe from any thread.
//
// Should ICU fail to load, standard error gets one warning naming the cause,
// and from then on every code point beyond ASCII is unassigned and has none
// of the properties, which is what ICU says of code points it has no data
// for. Text then stays readable and nothing crashes; the characters are
// taken for unknown ones: not letters, digits or white space, and shown as
// escapes where unknown characters are.
#pragma once

// For UCharCategory and UProperty; nothing of ICU is linked.
#include <unicode/uchar.h>

#include <cstdint>

namespace unicode {

// A code point as ICU's UChar32 holds one; negative stands for none.
using CodePoint = std::int32_t;

enum class Property : std::int32_t {
    white_space = UCHAR_WHITE_SPACE,
    alphabetic = UCHAR_ALPHABETIC,
    grapheme_extend = UCHAR_GRAPHEME_EXTEND,
};

// ICU's u_charType: U_UNASSIGNED for a value outside 0..0x10FFFF.
UCharCategory general_category(CodePoint c);

// ICU's u_hasBinaryProperty: false for a value outside 0..0x10FFFF.
bool has_property(CodePoint c, Property property);

}  // namespace unicode
