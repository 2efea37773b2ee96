/*
 * Pins how answer values are read from parsed JSON. priority_of keeps only integers and cuts them
 * to 32 bits. The pointer readers give nothing rather than throwing on any pointer that does not
 * resolve.
 */
#include "records/answer_values.h"

#include <gtest/gtest.h>

namespace vl::records {
namespace {

using nlohmann::json;

TEST(AnswerValues, PriorityIsASixtyFourBitIntegerCutToItsLowThirtyTwoBits) {
    // Floats, strings, null, booleans and anything past signed 64 bits give 0. 4294967297 is
    // 2^32+1, so its low 32 bits read 1, and 2147483648 wraps to the lowest int32.
    const struct {
        const char* text;
        std::int32_t priority;
    } cases[] = {
        {"3", 3},
        {"-1", -1},
        {"0", 0},
        {"3.0", 0},
        {"2.0", 0},
        {"3e0", 0},
        {"\"3\"", 0},
        {"null", 0},
        {"true", 0},
        {"4294967297", 1},
        {"2147483648", -2147483648},
        {"-2147483649", 2147483647},
        {"9223372036854775807", -1},
        {"-9223372036854775808", 0},
        {"9223372036854775808", 0},
        {"18446744073709551615", 0},
        {"99999999999999999999999", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const json value = json::parse(c.text);
        EXPECT_EQ(priority_of(&value), c.priority);
    }
    EXPECT_EQ(priority_of(nullptr), 0);
}

TEST(AnswerValues, PointerReadsNeverThrow) {
    const json value = json::parse(R"({"a": [{"b": "x"}], "c~d": "tilde", "e/f": "slash", "": "empty"})");
    EXPECT_EQ(text_at(value, "/a/0/b"), "x");
    EXPECT_EQ(text_at(value, "/c~0d"), "tilde");
    EXPECT_EQ(text_at(value, "/e~1f"), "slash");
    EXPECT_EQ(text_at(value, "/"), "empty");
    // Out-of-range, "-", leading-zero, negative, hex and overflowing indexes, steps into a string,
    // and a pointer with no leading slash all give nullopt.
    for (const char* pointer : {"/a/1/b", "/a/-/b", "/a/00/b", "/a/b", "/a/0/b/c", "a",
                                "/a/18446744073709551616", "/a/-1", "/a/0x0", "/x/y/z"}) {
        SCOPED_TRACE(pointer);
        EXPECT_NO_THROW(EXPECT_EQ(text_at(value, pointer), std::nullopt));
    }
    EXPECT_EQ(value_at(value, ""), &value);
    EXPECT_NE(array_at(value, "/a"), nullptr);
    EXPECT_EQ(array_at(value, "/a/0"), nullptr);
    EXPECT_EQ(array_at(json(nullptr), "/a"), nullptr);
}

}  // namespace
}  // namespace vl::records
