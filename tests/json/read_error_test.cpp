/*
 * Checks that a read error's display text adds "at line L column C" when it has a position, and is
 * the bare message when line and column are zero.
 */
#include "json/read_error.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadError, DisplaysPositionOnlyWhenItHasOne) {
    EXPECT_EQ((strictjson::ReadError{"trailing characters", 2, 1}.display()),
              "trailing characters at line 2 column 1");
    EXPECT_EQ((strictjson::ReadError{"missing field `id`", 0, 0}.display()), "missing field `id`");
}

}  // namespace
