/*
 * Checks how a ReadError renders. display() appends the position only when the error has one.
 * display_without_quoted_value() drops the quoted copy of a string value taken from the input and
 * keeps every other part of the message. Errors come from read_text_as, which carries a line and
 * column, and from read_value_as over an nlohmann::json value, whose error here has no position.
 */
#include "strictjson/read_error.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "strictjson/text_reader.h"
#include "strictjson/value_reader.h"

namespace {

// A record with one required unsigned field, so each case below breaks exactly one rule.
struct Id {
    std::uint64_t id = 0;
};
constexpr strictjson::FieldSpec kIdFields[] = {
    strictjson::member_field<&Id::id>("id", strictjson::Presence::Required),
};
constexpr strictjson::Shape kIdShape{"Id", kIdFields};

TEST(ReadError, DisplaysPositionOnlyWhenItHasOne) {
    // A nonzero line and column are appended to the message as " at line L column C".
    EXPECT_EQ((strictjson::ReadError{"trailing characters", 2, 1}.display()),
              "trailing characters at line 2 column 1");
    // A zero line and column mean no position, so the message is shown bare.
    EXPECT_EQ((strictjson::ReadError{"missing field `id`", 0, 0}.display()), "missing field `id`");
}

// The readers mark a string they quote from the input, and only that.
TEST(ReadError, LeavesOutOnlyAQuotedStringValue) {
    struct Case {
        std::string_view text;
        std::string_view display;
    };
    // Columns name the last byte read. In the first case, 17 is the string's closing quote. In the
    // second, 10 is the last digit of 5.5. For the duplicate, 14 is the closing quote of the
    // second key. Only the string case loses text; the float and the boolean keep their backquoted
    // values.
    const Case cases[] = {
        {R"({"id": "se\"cret"})", "invalid type: string, expected u64 at line 1 column 17"},
        {R"({"id": 5.5})", "invalid type: floating point `5.5`, expected u64 at line 1 column 10"},
        {R"({"id": true})", "invalid type: boolean `true`, expected u64 at line 1 column 11"},
        {R"({"id": 1, "id": 2})", "duplicate field `id` at line 1 column 14"},
        {R"({})", "missing field `id` at line 1 column 2"},
        {R"({"id" 1})", "expected `:` at line 1 column 7"},
    };
    for (const Case& c : cases) {
        const auto read = strictjson::read_text_as<Id>(c.text, strictjson::root_of<Id>(&kIdShape));
        ASSERT_FALSE(read) << c.text;
        EXPECT_EQ(read.error().display_without_quoted_value(), c.display) << c.text;
    }
    // Read from an already parsed value, the error has no position, so display() is the bare
    // message with the string quoted and escaped.
    const auto from_value =
        strictjson::read_value_as<Id>(nlohmann::json{{"id", "se\"cret"}}, strictjson::root_of<Id>(&kIdShape));
    ASSERT_FALSE(from_value);
    EXPECT_EQ(from_value.error().display(), "invalid type: string \"se\\\"cret\", expected u64");
    EXPECT_EQ(from_value.error().display_without_quoted_value(), "invalid type: string, expected u64");
}

}  // namespace
