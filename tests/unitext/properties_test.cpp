#include "unitext/properties.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <array>
#include <climits>
#include <cstdio>
#include <string>
#include <utility>

namespace unitext {
namespace {

constexpr std::array<std::pair<Property, UProperty>, 5> kProperties = {{
    {Property::white_space, UCHAR_WHITE_SPACE},
    {Property::alphabetic, UCHAR_ALPHABETIC},
    {Property::grapheme_extend, UCHAR_GRAPHEME_EXTEND},
    {Property::cased, UCHAR_CASED},
    {Property::case_ignorable, UCHAR_CASE_IGNORABLE},
}};

std::string hex(CodePoint c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

bool icu_alphanumeric(CodePoint c) {
    const int category = u_charType(c);
    return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || category == U_DECIMAL_DIGIT_NUMBER ||
           category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
}

// Every code point answered from the built-in tables as the linked ICU
// answers. Only the first few differences are listed, so one wrong range
// does not flood the output.
TEST(Properties, EveryCodePointAgreesWithIcu) {
    int differences = 0;
    for (CodePoint c = 0; c <= 0x10FFFF; ++c) {
        std::string differs;
        if (static_cast<int>(general_category(c)) != u_charType(c)) {
            differs += " category " + std::to_string(static_cast<int>(general_category(c))) +
                       " where ICU has " + std::to_string(u_charType(c));
        }
        for (const auto& [ours, icus] : kProperties) {
            if (has_property(c, ours) != (u_hasBinaryProperty(c, icus) != 0)) {
                differs += std::string(" property ") + u_getPropertyName(icus, U_LONG_PROPERTY_NAME);
            }
        }
        if (is_white_space(c) != (u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) != 0))
            differs += " is_white_space";
        if (is_alphanumeric(c) != icu_alphanumeric(c)) differs += " is_alphanumeric";
        if (!differs.empty() && ++differences <= 10) ADD_FAILURE() << hex(c) << ":" << differs;
    }
    EXPECT_EQ(differences, 0);
}

// Values that are no code point, such as the sentinel of an ill-formed
// sequence, get ICU's answer too: unassigned, no property.
TEST(Properties, ValuesOutsideTheCodeSpace) {
    for (CodePoint c : {-1, -2, INT_MIN, 0x110000, 0x1FFFFF, INT_MAX}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(general_category(c), Category::unassigned);
        EXPECT_EQ(static_cast<int>(general_category(c)), u_charType(c));
        for (const auto& [ours, icus] : kProperties) EXPECT_FALSE(has_property(c, ours));
        EXPECT_FALSE(is_white_space(c));
        EXPECT_FALSE(is_alphanumeric(c));
    }
}

}  // namespace
}  // namespace unitext
