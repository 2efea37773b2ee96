/*
 * Checks the value readers one word at a time: a ranged integer, float64, one_of and text. Every
 * read goes through the `read` helper, which passes the same command and an option named x, so
 * only the reader and the word change. A read that works gives a Value variant holding an int64, a
 * double, a size_t index or a string. A read that fails gives a ValueError with a kind, the word
 * and a reason, plus the possible values for choices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cmdline/command.h"

namespace cmdline {
namespace {

// Only gives parse the command it needs; no test here looks at it.
const Command kCommand("t");

std::expected<Value, ValueError> read(const ValueParser& parser, std::string_view word) {
    return parser.parse(kCommand, Arg::option("x"), word);
}

// An empty reason marks a word that must read as value; any other reason is the exact error text
// expected.
struct IntegerCase {
    std::string word;
    std::int64_t value;  // when reason is empty
    std::string reason;
};

// The digits are read as a signed 64-bit number first and the range is checked after. So
// "9223372036854775807" fails on the range, while one more fails as too large. A single sign and
// leading zeros are accepted: "+7" and "007" both read as 7.
TEST(IntegerReader, ReadsSignedDecimalThenChecksTheRange) {
    const ValueParser u32 = ValueParser::integer(0, 4294967295);
    for (const IntegerCase& c : std::vector<IntegerCase>{
             {"0", 0, ""},
             {"4294967295", 4294967295, ""},
             {"+7", 7, ""},
             {"-0", 0, ""},
             {"007", 7, ""},
             {"4294967296", 0, "4294967296 is not in 0..=4294967295"},
             {"-1", 0, "-1 is not in 0..=4294967295"},
             {"", 0, "cannot parse integer from empty string"},
             {"+", 0, "invalid digit found in string"},
             {"-", 0, "invalid digit found in string"},
             {"1.5", 0, "invalid digit found in string"},
             {" 5", 0, "invalid digit found in string"},
             {"5 ", 0, "invalid digit found in string"},
             {"1_000", 0, "invalid digit found in string"},
             {"0x10", 0, "invalid digit found in string"},
             {"ten", 0, "invalid digit found in string"},
             {"++1", 0, "invalid digit found in string"},
             {"9223372036854775807", 0, "9223372036854775807 is not in 0..=4294967295"},
             {"9223372036854775808", 0, "number too large to fit in target type"},
             // The digits overflow before the stray letter is reached.
             {"99999999999999999999x", 0, "number too large to fit in target type"},
             {"-9223372036854775809", 0, "number too small to fit in target type"},
         }) {
        auto v = read(u32, c.word);
        if (c.reason.empty()) {
            ASSERT_TRUE(v.has_value()) << c.word;
            EXPECT_EQ(std::get<std::int64_t>(*v), c.value) << c.word;
        } else {
            ASSERT_FALSE(v.has_value()) << c.word;
            // Every integer failure is Kind::Invalid and repeats the word as given, even the empty
            // word, unlike one_of, which gives Kind::Empty.
            EXPECT_EQ(v.error().kind, ValueError::Kind::Invalid);
            EXPECT_EQ(v.error().value, c.word);
            EXPECT_EQ(v.error().reason, c.reason) << c.word;
        }
    }
    // The reason always names the reader's own bounds.
    auto byte = read(ValueParser::integer(0, 255), "256");
    ASSERT_FALSE(byte.has_value());
    EXPECT_EQ(byte.error().reason, "256 is not in 0..=255");
}

// "1." and ".5" read, but "." alone does not, and an exponent needs digits. "1e400" reads as
// infinity instead of failing.
TEST(FloatReader, AcceptsDecimalFormsAndNamedValuesOnly) {
    const ValueParser f64 = ValueParser::float64();
    const std::vector<std::pair<std::string, double>> accepted{
        {"2.5", 2.5},    {"-1", -1.0},     {"+1", 1.0},     {"1.", 1.0}, {".5", 0.5},        {"1e1", 10.0},
        {"1E+2", 100.0}, {"2.5e-1", 0.25}, {"1.e2", 100.0}, {"0", 0.0},  {"1e400", INFINITY}};
    for (const auto& [word, value] : accepted) {
        auto v = read(f64, word);
        ASSERT_TRUE(v.has_value()) << word;
        EXPECT_EQ(std::get<double>(*v), value) << word;
    }
    // inf, infinity and nan match in any case with an optional sign; "infinit" and "nan1" at 336
    // do not.
    for (const std::string word : {"inf", "-Infinity", "INF", "+infinity"}) {
        auto v = read(f64, word);
        ASSERT_TRUE(v.has_value()) << word;
        EXPECT_TRUE(std::isinf(std::get<double>(*v))) << word;
    }
    for (const std::string word : {"nan", "NaN", "-NAN"}) {
        auto v = read(f64, word);
        ASSERT_TRUE(v.has_value()) << word;
        EXPECT_TRUE(std::isnan(std::get<double>(*v))) << word;
    }
    // All malformed words share one reason; only the empty word at 342 has its own.
    for (const std::string word : {"abc", ".", "e5", "1e", "1e+", "0x1p3", "1 ", " 1", "1_0", "1,5", "+", "-",
                                   "infinit", "nan1", "--1", "1.2.3"}) {
        auto v = read(f64, word);
        ASSERT_FALSE(v.has_value()) << word;
        EXPECT_EQ(v.error().reason, "invalid float literal") << word;
    }
    auto empty = read(f64, "");
    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error().reason, "cannot parse float from empty string");
}

TEST(ChoiceReader, MatchesExactlyAndWithCase) {
    const ValueParser formats = ValueParser::one_of({"table", "json", "json-ld"});
    auto v = read(formats, "json-ld");
    ASSERT_TRUE(v.has_value());
    // A choice reads as its index in the list given to one_of, here 2 for the third entry.
    EXPECT_EQ(std::get<std::size_t>(*v), 2u);
    // Matching is exact, so a change of case, a dropped hyphen or a leading space fails; each
    // error carries the reader's whole possible_values list.
    for (const std::string word : {"JSON", "Json", "jsonld", " json"}) {
        auto bad = read(formats, word);
        ASSERT_FALSE(bad.has_value());
        EXPECT_EQ(bad.error().kind, ValueError::Kind::Invalid);
        EXPECT_EQ(bad.error().possible_values, formats.possible_values());
    }
    // An empty word is Kind::Empty here, not Invalid.
    auto empty = read(formats, "");
    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error().kind, ValueError::Kind::Empty);
}

// Text keeps commas, spaces, hyphens and non-ASCII letters unchanged and accepts the empty word.
TEST(TextReader, KeepsTheWordAndRefusesInvalidUtf8) {
    auto v = read(ValueParser::text(), "a,b -x ünï");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(std::get<std::string>(*v), "a,b -x ünï");
    auto empty = read(ValueParser::text(), "");
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(std::get<std::string>(*empty), "");
    // The byte 0xFF never occurs in valid UTF-8, so this is the one failing case, with its own
    // kind.
    auto bad = read(ValueParser::text(), "a\xff");
    ASSERT_FALSE(bad.has_value());
    EXPECT_EQ(bad.error().kind, ValueError::Kind::InvalidUtf8);
}

}  // namespace
}  // namespace cmdline
