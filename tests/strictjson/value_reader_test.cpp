/*
 * Checks that read_value_as builds a Change or a Term from a parsed JSON value by the FieldSpec
 * table of its Shape, and that each refusal displays one fixed message. Objects are matched by
 * exact key, with unknown keys passed over, and arrays by position in the table's order. Every
 * Change case is read twice: once from a temporary the reader may take over, and once from a const
 * value. Both reads must give the same outcome, and the const value must still equal a fresh
 * parse. The root from root_of is built once per Shape and passed on every read.
 */
#include "strictjson/value_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using nlohmann::json;
using strictjson::member_field;
using strictjson::Presence;

// Every number and list kind, as a batch update has them.
struct Change {
    // An optional string: a number here displays "expected a string".
    std::optional<std::string> title;
    // Both i32 bounds are accepted; one past either, such as 2147483648, is an invalid value,
    // while 2.0 or "2" is an invalid type.
    std::optional<std::int32_t> priority;
    // Required and not optional: absence gives "missing field `add`", and null gives "expected a
    // sequence".
    std::vector<std::string> add;
    // Null reads as nullopt, while an object is refused as a map.
    std::optional<std::vector<std::string>> labels;
    // An integer such as 3 is taken and read as 3.0, but a string is refused as "expected f64".
    std::optional<double> estimate;
    // Defaulted: when absent it keeps false, yet an explicit null is refused as "expected a
    // boolean".
    bool active = false;
    // Defaulted equality lets whole expected values be compared in one check.
    bool operator==(const Change&) const = default;
};
// Table order is array position: an array must hold all six elements, except that the trailing
// Defaulted `active` may be left off (five elements read, three do not).
constexpr strictjson::FieldSpec kChangeFields[] = {
    member_field<&Change::title>("title", Presence::Optional),
    member_field<&Change::priority>("priority", Presence::Optional),
    member_field<&Change::add>("add", Presence::Required),
    member_field<&Change::labels>("labels", Presence::Optional),
    member_field<&Change::estimate>("estimate", Presence::Optional),
    member_field<&Change::active>("active", Presence::Defaulted),
};
// The name "Change" is the one the messages show, as in "expected struct Change".
constexpr strictjson::Shape kChange{"Change", kChangeFields};
// One root shared by every Change read in this file, including error_of.
const auto kRoot = strictjson::root_of<Change>(&kChange);

// Unsigned kinds, as a thesaurus term has them.
struct Term {
    // The full u64 range is accepted, up to 18446744073709551615; -1 and 1.0 are refused.
    std::uint64_t id = 0;
    // A u8 inside an optional: 255 fits and 300 is refused; being Defaulted, it may be left off an
    // array.
    std::optional<std::uint8_t> priority;
};
constexpr strictjson::FieldSpec kTermFields[] = {
    member_field<&Term::id>("id", Presence::Required),
    member_field<&Term::priority>("priority", Presence::Defaulted),
};
// Its root is made inside the Term test, not at file scope.
constexpr strictjson::Shape kTerm{"Term", kTermFields};

// The message of reading `value`, taken over or where it stands.
template <class Value>
std::string error_of(Value&& value) {
    // Forwarding keeps a temporary as an rvalue, so it reaches the read that may take the value
    // over, while a named const value is read where it stands.
    auto read = strictjson::read_value_as<Change>(std::forward<Value>(value), kRoot);
    // "ok" stands for success, so each case needs just one expected string.
    return read ? "ok" : read.error().display();
}

TEST(ValueReader, KindsAndTheirMessages) {
    // The order of the outcomes is fixed by these cases. {"title":5} reports title's type before
    // the missing `add`, [5] reports the type before the length, and with both title and priority
    // bad the message is priority's.
    const struct {
        const char* text;
        const char* display;
    } cases[] = {
        {R"({"add":[]})", "ok"},
        {R"({"add":[],"priority":-2147483648,"estimate":3})", "ok"},
        {R"({"add":[],"priority":2147483647,"labels":null})", "ok"},
        {R"({"add":[],"priority":2147483648})", "invalid value: integer `2147483648`, expected i32"},
        {R"({"add":[],"priority":-2147483649})", "invalid value: integer `-2147483649`, expected i32"},
        {R"({"add":[],"priority":2.0})", "invalid type: floating point `2.0`, expected i32"},
        {R"({"add":[],"priority":"2"})", "invalid type: string \"2\", expected i32"},
        {R"({"add":[],"estimate":"3"})", "invalid type: string \"3\", expected f64"},
        {R"({"add":null})", "invalid type: null, expected a sequence"},
        {R"({"add":["a",5]})", "invalid type: integer `5`, expected a string"},
        {R"({"add":[],"labels":{}})", "invalid type: map, expected a sequence"},
        {R"({"add":[],"active":null})", "invalid type: null, expected a boolean"},
        {R"({"title":5})", "invalid type: integer `5`, expected a string"},
        {R"({"title":5,"priority":"x"})", "invalid type: string \"x\", expected i32"},
        {R"({"title":"t"})", "missing field `add`"},
        {R"({"Add":[]})", "missing field `add`"},
        {R"([null,null,[]])", "invalid length 3, expected struct Change with 6 elements"},
        {R"([null,null,[],null,null,true])", "ok"},
        {R"([null,null,[],null,null,true,1])", "invalid length 7, expected fewer elements in array"},
        {R"([null,5,[],null,null])", "ok"},
        {R"([5])", "invalid type: integer `5`, expected a string"},
        {"[]", "invalid length 0, expected struct Change with 6 elements"},
        {"null", "invalid type: null, expected struct Change"},
        {"-1.5", "invalid type: floating point `-1.5`, expected struct Change"},
        {"\"x\"", "invalid type: string \"x\", expected struct Change"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // First read: a temporary the reader may consume.
        EXPECT_EQ(error_of(json::parse(c.text)), c.display);
        // Read where it stands: the same outcome, and the value as it was.
        const json value = json::parse(c.text);
        EXPECT_EQ(error_of(value), c.display);
        // The const read must leave the value unchanged.
        EXPECT_EQ(value, json::parse(c.text));
    }
}

TEST(ValueReader, FillsFieldsAndTakesStringsOver) {
    // The unknown keys "id" and "zz" are passed over, duplicates in `add` are kept, an empty title
    // stays "" rather than nullopt, and an empty `labels` is an empty vector.
    auto read = strictjson::read_value_as<Change>(
        json::parse(R"({"id":"x","title":"","add":["a","a"],"labels":[],"estimate":3,"priority":4,"zz":{}})"),
        kRoot);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (Change{"", 4, {"a", "a"}, std::vector<std::string>{}, 3.0, false}));
    // The integer 3 in the text compares equal as a double.
    EXPECT_EQ(read->estimate, 3.0);

    // Read where it stands, the strings are copied and the value keeps them.
    const json kept = json::parse(R"({"title":"t","add":["a"],"labels":["b"],"zz":[[1],{"y":"z"}]})");
    // A const value with an unknown nested key: the fields are filled while `kept` is left as it
    // was.
    auto copied = strictjson::read_value_as<Change>(kept, kRoot);
    ASSERT_TRUE(copied);
    EXPECT_EQ(*copied,
              (Change{"t", std::nullopt, {"a"}, std::vector<std::string>{"b"}, std::nullopt, false}));
    EXPECT_EQ(kept, json::parse(R"({"title":"t","add":["a"],"labels":["b"],"zz":[[1],{"y":"z"}]})"));

    // Integers built in code are signed even when not negative.
    auto built = strictjson::read_value_as<Change>(json{{"add", json::array()}, {"priority", 7}}, kRoot);
    ASSERT_TRUE(built);
    // A signed 7 fits i32 just as a parsed one would.
    EXPECT_EQ(built->priority, 7);
}

TEST(ValueReader, UnsignedKindsRefuseNegativeAndLarge) {
    // Made here because only this test reads Term.
    const auto root = strictjson::root_of<Term>(&kTerm);
    const auto error = [&](const char* text) {
        auto read = strictjson::read_value_as<Term>(json::parse(text), root);
        return read ? "ok" : read.error().display();
    };
    EXPECT_EQ(error(R"({"id":18446744073709551615,"priority":255})"), "ok");
    EXPECT_EQ(error(R"({"id":-1})"), "invalid value: integer `-1`, expected u64");
    EXPECT_EQ(error(R"({"id":1,"priority":300})"), "invalid value: integer `300`, expected u8");
    EXPECT_EQ(error(R"({"id":1.0})"), "invalid type: floating point `1.0`, expected u64");
    // One element fills `id`; the Defaulted `priority` is left off.
    EXPECT_EQ(error(R"([7])"), "ok");
}

}  // namespace
