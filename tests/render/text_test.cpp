#include "render/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace vl::render;

TEST(AppendPadded, PadsToTheWidthInCharactersAndNeverShortens) {
    std::string out;
    append_padded(out, "\u00e9t\u00e9", 5);
    EXPECT_EQ(out, "\u00e9t\u00e9  ");
    out.clear();
    append_padded(out, "toolong", 3);
    EXPECT_EQ(out, "toolong");
    out.clear();
    // A byte that is no UTF-8 shows as one replacement mark, so it takes one place.
    append_padded(out, "a\x80", 3);
    EXPECT_EQ(out, "a\x80 ");
    out.clear();
    // A control character is written as its escape, and takes its places.
    append_padded(out, "\x1b", 8);
    EXPECT_EQ(out, "\\u{1b}  ");
}

TEST(NamedRows, NamesTakeAColumnAsWideAsTheLongestNameHasBytes) {
    EXPECT_EQ(named_rows({}), "");
    const NamedRow rows[] = {{"b", "[default]"}, {"cc", ""}, {"a", "-> issue get"}};
    EXPECT_EQ(named_rows(rows), "  b   [default]\n  cc  \n  a   -> issue get\n");
    // Two characters of two bytes each: a column four characters wide.
    const NamedRow wide[] = {{"\u00e9\u00e9", "x"}, {"e", "y"}};
    EXPECT_EQ(named_rows(wide), "  \u00e9\u00e9    x\n  e     y\n");
    // The user's own names, written as stored and padded by their own length.
    const NamedRow controls[] = {{"\x1b[1m", "a\x07"}, {"b", ""}};
    EXPECT_EQ(named_rows(controls), "  \x1b[1m  a\x07\n  b     \n");
}

}  // namespace
