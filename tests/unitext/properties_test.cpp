#include "unitext/properties.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <array>
#include <climits>
#include <cstdio>
#include <string>

namespace unicode {
namespace {

constexpr std::array<Property, 3> kProperties = {Property::white_space, Property::alphabetic,
                                                 Property::grapheme_extend};

std::string hex(CodePoint c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

// Every code point, ASCII from the built-in data and the rest through the
// loaded library, answered as the linked ICU answers. Only the first few
// differences are listed, so one wrong range does not flood the output.
TEST(Properties, EveryCodePointAgreesWithIcu) {
    int differences = 0;
    for (CodePoint c = 0; c <= 0x10FFFF; ++c) {
        const bool category_agrees = general_category(c) == u_charType(c);
        bool properties_agree = true;
        for (Property p : kProperties) {
            properties_agree &=
                has_property(c, p) == (u_hasBinaryProperty(c, static_cast<UProperty>(p)) != 0);
        }
        if (category_agrees && properties_agree) continue;
        if (++differences <= 10) {
            ADD_FAILURE() << hex(c) << ": category " << general_category(c) << " where ICU has "
                          << int{u_charType(c)} << (properties_agree ? "" : "; a binary property differs");
        }
    }
    EXPECT_EQ(differences, 0);
}

// Values that are no code point, such as the sentinel of an ill-formed
// sequence, get ICU's answer too: unassigned, no property.
TEST(Properties, ValuesOutsideTheCodeSpace) {
    for (CodePoint c : {-1, -2, INT_MIN, 0x110000, 0x1FFFFF, INT_MAX}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(general_category(c), U_UNASSIGNED);
        EXPECT_EQ(general_category(c), u_charType(c));
        for (Property p : kProperties) EXPECT_FALSE(has_property(c, p));
    }
}

}  // namespace
}  // namespace unicode
