#include "unitext/properties.h"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "unitext/icu_library.h"

namespace unicode {

namespace {

constexpr CodePoint kAsciiEnd = 0x80;
constexpr CodePoint kCodePointEnd = 0x110000;

// No default member initializers: g++ 12 at -O1 and above builds a
// value-initialized array of such members as zeros, so the table came out
// different in the shipped build. Every element is set explicitly below.
struct AsciiTraits {
    std::int8_t category;
    bool white_space;
    bool alphabetic;
};

// The printable ASCII characters by general category; the rest of ASCII is
// Cc. No ASCII character is Grapheme_Extend.
struct AsciiClass {
    UCharCategory category;
    std::string_view characters;
};

constexpr std::string_view kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kLower = "abcdefghijklmnopqrstuvwxyz";

constexpr std::array<AsciiClass, 11> kAsciiClasses = {{
    {U_SPACE_SEPARATOR, " "},
    {U_OTHER_PUNCTUATION, "!\"#%&'*,./:;?@\\"},
    {U_CURRENCY_SYMBOL, "$"},
    {U_START_PUNCTUATION, "([{"},
    {U_END_PUNCTUATION, ")]}"},
    {U_MATH_SYMBOL, "+<=>|~"},
    {U_DASH_PUNCTUATION, "-"},
    {U_DECIMAL_DIGIT_NUMBER, "0123456789"},
    {U_UPPERCASE_LETTER, kUpper},
    {U_LOWERCASE_LETTER, kLower},
    {U_MODIFIER_SYMBOL, "^`"},
}};
constexpr AsciiClass kConnector = {U_CONNECTOR_PUNCTUATION, "_"};
constexpr std::string_view kAsciiWhiteSpace = "\t\n\v\f\r ";

constexpr auto kAscii = [] {
    std::array<AsciiTraits, kAsciiEnd> table;
    for (auto& traits : table) traits = AsciiTraits{U_CONTROL_CHAR, false, false};
    auto mark = [&](const AsciiClass& c) {
        for (char ch : c.characters) table[static_cast<unsigned char>(ch)].category = c.category;
    };
    for (const auto& c : kAsciiClasses) mark(c);
    mark(kConnector);
    for (char ch : kAsciiWhiteSpace) table[static_cast<unsigned char>(ch)].white_space = true;
    for (auto letters : {kUpper, kLower}) {
        for (char ch : letters) table[static_cast<unsigned char>(ch)].alphabetic = true;
    }
    return table;
}();
static_assert(kAscii[0x09].category == U_CONTROL_CHAR && kAscii[0x09].white_space);
static_assert(kAscii[0x1F].category == U_CONTROL_CHAR && kAscii[0x7F].category == U_CONTROL_CHAR);
static_assert(kAscii['A'].category == U_UPPERCASE_LETTER && kAscii['A'].alphabetic);
static_assert(kAscii['_'].category == U_CONNECTOR_PUNCTUATION && !kAscii['_'].white_space);

}  // namespace

UCharCategory general_category(CodePoint c) {
    if (c >= 0 && c < kAsciiEnd) return static_cast<UCharCategory>(kAscii[c].category);
    if (c < 0 || c >= kCodePointEnd) return U_UNASSIGNED;
    return static_cast<UCharCategory>(process_icu().char_type(c));
}

bool has_property(CodePoint c, Property property) {
    if (c >= 0 && c < kAsciiEnd) {
        switch (property) {
            case Property::white_space:
                return kAscii[c].white_space;
            case Property::alphabetic:
                return kAscii[c].alphabetic;
            case Property::grapheme_extend:
                return false;
        }
    }
    if (c < 0 || c >= kCodePointEnd) return false;
    return process_icu().has_binary_property(c, static_cast<UProperty>(property)) != 0;
}

}  // namespace unicode
