#include "unitext/lower_case.h"

#include <gtest/gtest.h>

namespace unicode {
namespace {

TEST(LowerCase, MapsAsIcuRootLocaleDoes) {
    const struct {
        std::string_view text;
        std::string_view lower;
    } cases[] = {
        {"", ""},
        {"ENG-12 Fix Login", "eng-12 fix login"},
        {"\xC3\x80\xC3\x89t\xC3\xA9", "\xC3\xA0\xC3\xA9t\xC3\xA9"},  // ÀÉté
        {"\xCE\xA3\xCE\x91\xCE\xA3", "\xCF\x83\xCE\xB1\xCF\x82"},    // ΣΑΣ -> σας
        {"\xC4\xB0", "i\xCC\x87"},                                   // İ grows
        {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},                    // Deseret, beyond the BMP
        {"A\xFF"
         "B",
         "a\xEF\xBF\xBD"
         "b"},                  // ill-formed
        {"\xE2\x84\xAA", "k"},  // Kelvin sign
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(to_lower(c.text), c.lower);
    }
}

TEST(LowerCase, LongTextsThatGrowAreMappedWhole) {
    std::string text;
    std::string lower;
    for (int i = 0; i < 100; ++i) {
        text += "\xC4\xB0";
        lower += "i\xCC\x87";
    }
    EXPECT_EQ(to_lower(text), lower);
}

}  // namespace
}  // namespace unicode
