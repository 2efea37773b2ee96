/*
 * Tests the text readers. read_text_as fills a typed value (a record, a list or a map of records)
 * from JSON text according to a Shape's field specs, and parse_json turns text into an
 * nlohmann::json value under its own strict rules. Each case compares a whole display() string,
 * which pins down both the wording and the line and column. A record reads from an object by key
 * or from an array by field order. Members the shape does not name are scanned and skipped by
 * default, parsed under Skipped::Parsed, or kept raw when the shape has a place for them.
 */
#include "strictjson/text_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using strictjson::member_field;
using strictjson::Presence;

// A record of three required texts, the shape most rules are stated on.
struct Team {
    std::string id;
    std::string key;
    std::string name;
    // Defaulted equality lets EXPECT_EQ compare a whole read result with an expected Team.
    bool operator==(const Team&) const = default;
};
// The order of the specs is the order the array form must give: ["i","k","n"] reads as id "i", key
// "k", name "n".
constexpr strictjson::FieldSpec kTeamFields[] = {
    member_field<&Team::id>("id", Presence::Required),
    member_field<&Team::key>("key", Presence::Required),
    member_field<&Team::name>("name", Presence::Required),
};
// The name given here is the one messages use, as in "expected struct Team with 3 elements", where
// 3 counts the specs.
constexpr strictjson::Shape kTeam{"Team", kTeamFields};

// Optional, defaulted, nested and map kinds, as a configuration file has them.
struct Profile {
    std::optional<std::string> api_key;
    bool operator==(const Profile&) const = default;
};
constexpr strictjson::FieldSpec kProfileFields[] = {
    member_field<&Profile::api_key>("apiKey", Presence::Optional),
};
// A one-field shape, so its array form is reported as "with 1 element" in the singular.
constexpr strictjson::Shape kProfile{"Profile", kProfileFields};

struct Config {
    std::optional<std::string> current;
    // Read through kProfile. It is Defaulted, so an absent member leaves the map empty, while an
    // explicit null is refused with "expected a map".
    std::map<std::string, Profile> profiles;
    std::optional<std::string> preferred;
};
// The array form of Config is positional in this order, so [null,{},"w"] sets preferred to "w".
constexpr strictjson::FieldSpec kConfigFields[] = {
    member_field<&Config::current>("current", Presence::Optional),
    member_field<&Config::profiles>("profiles", Presence::Defaulted, &kProfile),
    member_field<&Config::preferred>("preferred", Presence::Optional),
};
constexpr strictjson::Shape kConfig{"Config", kConfigFields};

const auto kTeamRoot = strictjson::root_of<Team>(&kTeam);
// The same record shape as kTeamRoot, read as the elements of a top-level list.
const auto kTeamListRoot = strictjson::root_of<std::vector<Team>>(&kTeam);
const auto kConfigRoot = strictjson::root_of<Config>(&kConfig);

// Returns "ok" on success and the full display() otherwise, so each case can compare one string.
std::string team_error(std::string_view text) {
    auto read = strictjson::read_text_as<Team>(text, kTeamRoot);
    return read ? "ok" : read.error().display();
}

std::string list_error(std::string_view text) {
    auto read = strictjson::read_text_as<std::vector<Team>>(text, kTeamListRoot);
    return read ? "ok" : read.error().display();
}

// Same as team_error, but for parse_json, which has no target shape.
std::string parse_error(std::string_view text) {
    auto read = strictjson::parse_json(text);
    return read ? "ok" : read.error().display();
}

// Builds depth copies of open, then middle, then depth copies of close. For example, nested(2,
// "[{\"k\":", "}]", "1") gives [{"k":[{"k":1}]}].
std::string nested(int depth, std::string_view open = "[", std::string_view close = "]",
                   std::string_view middle = "") {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += middle;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

struct Case {
    std::string text;
    std::string display;
};

TEST(TextReaderRecord, ObjectAndArrayFormsReportExactly) {
    // Two hundred levels of arrays and objects under an unknown member, more than parse_json's
    // limit of 127. The skipped value is only scanned, so the record still reads.
    const std::string deep = nested(100, "[{\"k\":", "}]", "1");
    // Scalars are reported at their last byte, but a container of the wrong kind is reported at
    // the byte before it. In {"id":[]}, column 6 is the colon, and with a space it is 7. A missing
    // field is reported at the closing brace, a duplicate at its key's closing quote, or at the
    // space before the colon. A skipped number cut off after "1." or "-" is an invalid number,
    // whereas the same cut in a read field is an EOF.
    const Case cases[] = {
        {R"({"id":"a","key":"b","name":"c"})", "ok"},
        {R"({"name":"c","other":[1,{"x":null}],"key":"b","id":"a"})", "ok"},
        {R"({"\u0069d":"a","key":"b","name":"c"})", "ok"},
        {R"(["a","b","c"])", "ok"},
        {R"({"id":"a","key":"b","name":"c","deep":)" + deep + "}", "ok"},
        {R"({"id":"a"})", "missing field `key` at line 1 column 10"},
        {R"({})", "missing field `id` at line 1 column 2"},
        {R"({"ID":"a","key":"b","name":"c"})", "missing field `id` at line 1 column 31"},
        {R"({"id":5})", "invalid type: integer `5`, expected a string at line 1 column 7"},
        {R"({"id":null,"key":"b","name":"c"})", "invalid type: null, expected a string at line 1 column 10"},
        {R"({"id":[]})", "invalid type: sequence, expected a string at line 1 column 6"},
        {R"({"id": []})", "invalid type: sequence, expected a string at line 1 column 7"},
        {R"({"id":{"a":1}})", "invalid type: map, expected a string at line 1 column 6"},
        {R"({"id":"a","id":"b"})", "duplicate field `id` at line 1 column 14"},
        {R"({"id":"a","id":5})", "duplicate field `id` at line 1 column 14"},
        {R"({"id":"a","id" :5})", "duplicate field `id` at line 1 column 15"},
        {R"({"id":"a","x":[1,]})", "expected value at line 1 column 18"},
        {R"({"id":"a","x":{"a":1,}})", "key must be a string at line 1 column 22"},
        {R"({"id":"a","key":"b","name":"c",})", "trailing comma at line 1 column 32"},
        {R"({"id" "a"})", "expected `:` at line 1 column 7"},
        {R"({"id":"a" "key":"b"})", "expected `,` or `}` at line 1 column 11"},
        {R"({id:"a"})", "key must be a string at line 1 column 2"},
        {R"({"id":tru})", "expected ident at line 1 column 10"},
        {R"(["a","b"])", "invalid length 2, expected struct Team with 3 elements at line 1 column 9"},
        {R"([])", "invalid length 0, expected struct Team with 3 elements at line 1 column 2"},
        {R"(["a","b","c","d"])", "trailing characters at line 1 column 14"},
        {R"(["a","b","c" "d"])", "trailing characters at line 1 column 14"},
        {R"(["a","b","c",])", "trailing comma at line 1 column 14"},
        {R"(["a","b","c",)", "trailing characters at line 1 column 13"},
        {R"(["a","b","c")", "EOF while parsing a list at line 1 column 12"},
        {R"(["a",5,"c"])", "invalid type: integer `5`, expected a string at line 1 column 6"},
        {"5", "invalid type: integer `5`, expected struct Team at line 1 column 1"},
        {"null", "invalid type: null, expected struct Team at line 1 column 4"},
        {R"("x")", "invalid type: string \"x\", expected struct Team at line 1 column 3"},
        {"true", "invalid type: boolean `true`, expected struct Team at line 1 column 4"},
        {R"({"id":"a","zz":1.)", "invalid number at line 1 column 17"},
        {R"({"id":1.)", "EOF while parsing a value at line 1 column 8"},
        {R"({"id":"a","zz":-)", "invalid number at line 1 column 16"},
        {R"({"id":"a","zz":"x)", "EOF while parsing a string at line 1 column 17"},
        {"{\"id\":\"a\",\"zz\":\"\tx\"}",
         "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 16"},
        {"{\"id\":\"\tx\"}",
         "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 8"},
        {R"({"id":"a","zz":"\ud800x"})", "ok_if_complete"},
        {R"({"id":"a","zz":[1 2]})", "expected `,` or `]` at line 1 column 19"},
        {R"({"id":"a","zz":{"a" 1}})", "expected `:` at line 1 column 21"},
        {R"({"id":"a","zz":[)", "EOF while parsing a list at line 1 column 16"},
        {R"({"id":"a")", "EOF while parsing an object at line 1 column 9"},
        {R"({"id":"a",)", "EOF while parsing a value at line 1 column 10"},
        {R"({"id":"a","key":"b","name":"c"} x)", "trailing characters at line 1 column 33"},
    };
    for (const auto& c : cases) {
        // The lone surrogate lies in a skipped member and is not checked, so the reading goes on
        // to the closing brace at column 25 and fails only for the absent key.
        const auto expected =
            c.display == "ok_if_complete" ? "missing field `key` at line 1 column 25" : c.display;
        EXPECT_EQ(team_error(c.text), expected) << c.text;
    }
    // The array form fills the fields in spec order.
    EXPECT_EQ(strictjson::read_text_as<Team>(R"(["i","k","n"])", kTeamRoot), (Team{"i", "k", "n"}));
}

TEST(TextReaderRecord, PositionsCountBytesOfTheirLine) {
    const Case cases[] = {
        {"{\"id\":\"a\",\n\"key\":\"b\",\n   \"name\": 7}",
         "invalid type: integer `7`, expected a string at line 3 column 12"},
        {"{\r\n\"id\":\"a\",\r\n\"key\":7}",
         "invalid type: integer `7`, expected a string at line 3 column 7"},
        {"{\"id\":\"a\",\r", "EOF while parsing a value at line 1 column 11"},
        {"{\"id\":\"a\",\n", "EOF while parsing a value at line 2 column 0"},
        {"{\"id\":\"é€\",\"key\":5}", "invalid type: integer `5`, expected a string at line 1 column 21"},
        {"{\"id\":\"é\",\n\"nämé\":1,\"key\":5}",
         "invalid type: integer `5`, expected a string at line 2 column 18"},
    };
    for (const auto& c : cases) EXPECT_EQ(team_error(c.text), c.display) << c.text;
}

TEST(TextReaderList, ListLevelRules) {
    // A top-level container of the wrong kind is refused before any of its bytes is taken, so the
    // column counts only the leading spaces: 0 for "{}", 2 for "  {}". Errors inside elements use
    // the record rules, with each position counted from the start of the whole text.
    const Case cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {" \t\r\n[ \n]\r\n ", "ok"},
        {"{}", "invalid type: map, expected a sequence at line 1 column 0"},
        {"  {}", "invalid type: map, expected a sequence at line 1 column 2"},
        {"5", "invalid type: integer `5`, expected a sequence at line 1 column 1"},
        {R"([["a","b","c"])", "EOF while parsing a list at line 1 column 14"},
        {R"([["a","b","c"],])", "trailing comma at line 1 column 16"},
        {R"([["a","b","c"],)", "EOF while parsing a value at line 1 column 15"},
        {R"([["a","b","c"]["a","b","c"]])", "expected `,` or `]` at line 1 column 15"},
        {R"([]x)", "trailing characters at line 1 column 3"},
        {R"([{"id":"a","key":"b","name":"c"},{"id":"a"}])", "missing field `key` at line 1 column 43"},
        {"[5]", "invalid type: integer `5`, expected struct Team at line 1 column 2"},
        {"[null]", "invalid type: null, expected struct Team at line 1 column 5"},
        {R"(["x"])", "invalid type: string \"x\", expected struct Team at line 1 column 4"},
        {"[true]", "invalid type: boolean `true`, expected struct Team at line 1 column 5"},
        {R"([["a","b"]])", "invalid length 2, expected struct Team with 3 elements at line 1 column 10"},
        {"[[]]", "invalid length 0, expected struct Team with 3 elements at line 1 column 3"},
        {R"([["a","b","c","d"]])", "trailing characters at line 1 column 15"},
        {R"([{"id":"a"}])", "missing field `key` at line 1 column 11"},
        {"[{}]", "missing field `id` at line 1 column 3"},
        {R"([{"id":5}])", "invalid type: integer `5`, expected a string at line 1 column 8"},
        {R"([{"id":"a","id":[}])", "duplicate field `id` at line 1 column 15"},
        {"[\n{\"id\":\"a\",\n   \"key\": 7}]",
         "invalid type: integer `7`, expected a string at line 3 column 11"},
        {"[" + nested(200, "[{\"k\":", "}]", "1") + "]",
         "invalid type: map, expected a string at line 1 column 2"},
        {R"([{"id":"a","key":"b","name":"c","x":)" + nested(200) + "}]", "ok"},
        {R"([{"id":"a","key":"b","name":"c","x":)" + nested(200, "{\"k\":", "}", "1") + "}]", "ok"},
    };
    for (const auto& c : cases) EXPECT_EQ(list_error(c.text), c.display) << c.text;

    // Each element of a list may take either form on its own.
    const auto mixed = strictjson::read_text_as<std::vector<Team>>(
        R"([["1","K1","one"],{"name":"two","key":"K2","id":"2"}])", kTeamListRoot);
    ASSERT_TRUE(mixed);
    EXPECT_EQ(*mixed, (std::vector<Team>{{"1", "K1", "one"}, {"2", "K2", "two"}}));
}

TEST(TextReaderRecord, DefaultsMapsAndNullables) {
    auto read = [](std::string_view text) { return strictjson::read_text_as<Config>(text, kConfigRoot); };
    // Optional fields left absent stay empty, and the Defaulted map stays empty.
    const auto empty = read("{}");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->current);
    EXPECT_TRUE(empty->profiles.empty());

    const auto full =
        read(R"({"current":null,"profiles":{"w":{"apiKey":"a","n":1},"w":["b"],"":{}},"x":[]})");
    ASSERT_TRUE(full) << full.error().display();
    EXPECT_FALSE(full->current);
    EXPECT_EQ(full->profiles, (std::map<std::string, Profile>{{"w", {"b"}}, {"", {}}}));

    const auto array = read(R"([null,{},"w"])");
    ASSERT_TRUE(array);
    EXPECT_EQ(array->preferred, "w");

    const Case cases[] = {
        {"[]", "invalid length 0, expected struct Config with 3 elements at line 1 column 2"},
        {"[null]", "invalid length 2, expected struct Config with 3 elements at line 1 column 6"},
        {"[null,{}]", "invalid length 2, expected struct Config with 3 elements at line 1 column 9"},
        {R"({"profiles":null})", "invalid type: null, expected a map at line 1 column 16"},
        {R"({"current":5})", "invalid type: integer `5`, expected a string at line 1 column 12"},
        {R"({"current":null,"current":"a"})", "duplicate field `current` at line 1 column 25"},
        {R"({"profiles":{"w":[]}})",
         "invalid length 0, expected struct Profile with 1 element at line 1 column 19"},
        {R"({"profiles":{"w":5}})", "invalid type: integer `5`, expected struct Profile at line 1 column 18"},
        {R"({"profiles":{"w":{"apiKey":"a","apiKey":"b"}}})", "duplicate field `apiKey` at line 1 column 39"},
        {"5", "invalid type: integer `5`, expected struct Config at line 1 column 1"},
        {"  ", "EOF while parsing a value at line 1 column 2"},
        {"{} {}", "trailing characters at line 1 column 4"},
    };
    for (const auto& c : cases) {
        const auto result = read(c.text);
        EXPECT_EQ(result ? "ok" : result.error().display(), c.display) << c.text;
    }
}

// A record that keeps the members it does not know, in both places a record
// can stand: at the top and as the element of a map.
struct Keeping {
    std::optional<std::string> name;
    std::vector<strictjson::RawMember> others;
};
constexpr strictjson::FieldSpec kKeepingFields[] = {
    member_field<&Keeping::name>("name", Presence::Optional),
};
// kept_members names the field that collects every member the shape's specs do not name, as a
// RawMember holding the decoded key and the raw value.
constexpr strictjson::Shape kKeeping{"Keeping", kKeepingFields, strictjson::kept_members<&Keeping::others>()};

// A value's tokens as "kind:text" words, to compare them in one line.
std::string token_words(const strictjson::RawValue& value) {
    using Kind = strictjson::RawToken::Kind;
    // Container tokens contribute only their text, while keys and scalars are prefixed with their
    // kind. Whitespace between tokens is never part of a token, so two spacings of one value give
    // the same words.
    std::string words;
    for (const auto& token : value.tokens) {
        if (!words.empty()) words += ' ';
        switch (token.kind) {
            case Kind::BeginObject:
            case Kind::EndObject:
            case Kind::BeginArray:
            case Kind::EndArray:
                break;
            case Kind::Key:
                words += "key:";
                break;
            case Kind::Scalar:
                words += "scalar:";
                break;
        }
        words += value.token_text(token);
    }
    return words;
}

TEST(TextReaderRecord, KeepsUnknownMembersAsTheTextHeldThem) {
    // The key is decoded, but the value is kept exactly as written: inner whitespace, "\r\n" and
    // escapes included. A "]" or "}" inside a string does not end the kept container.
    const struct {
        std::string text;
        std::string key;    // decoded
        std::string bytes;  // the value's own span
        std::string words;  // its tokens
    } cases[] = {
        {R"({"x":1})", "x", "1", "scalar:1"},
        {"{ \"x\" :\t-0.50e+3 \n}", "x", "-0.50e+3", "scalar:-0.50e+3"},
        {R"({"\u0078\"":"a\"\\\u00e9"})", "x\"", R"("a\"\\\u00e9")", R"(scalar:"a\"\\\u00e9")"},
        {"{\"\xC3\xA9\":\"\xE6\x97\xA5\"}", "\xC3\xA9", "\"\xE6\x97\xA5\"", "scalar:\"\xE6\x97\xA5\""},
        {"{\"x\" : [ true ,\r\nnull,\"]\" ] }", "x", "[ true ,\r\nnull,\"]\" ]",
         "[ scalar:true scalar:null scalar:\"]\" ]"},
        {R"({"x":{ "a" : { "\u0062" : [[ ], {}] } , "c":"}"}})", "x",
         R"({ "a" : { "\u0062" : [[ ], {}] } , "c":"}"})",
         R"({ key:"a" { key:"\u0062" [ [ ] { } ] } key:"c" scalar:"}" })"},
        {R"({"x":[]})", "x", "[]", "[ ]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = strictjson::read_text_as<Keeping>(c.text, strictjson::root_of<Keeping>(&kKeeping));
        ASSERT_TRUE(read) << read.error().display();
        ASSERT_EQ(read->others.size(), 1u);
        EXPECT_EQ(read->others[0].key, c.key);
        EXPECT_EQ(read->others[0].value.text, c.bytes);
        EXPECT_EQ(token_words(read->others[0].value), c.words);
    }
}

TEST(TextReaderRecord, KeptMembersFollowTheTextAndTheRecordsTheyBelongTo) {
    // Within one record, kept members follow the text order and a repeated unknown key is kept
    // each time. A repeated map key replaces the earlier record whole, so "b" keeps nothing from
    // {"q":0}.
    const auto read = strictjson::read_text_as<std::map<std::string, Keeping>>(
        R"({"a":{"z":1,"name":"n","y":2,"z":3},"b":{"q":0},"b":{"name":null},"c":[null]})",
        strictjson::root_of<std::map<std::string, Keeping>>(&kKeeping));
    ASSERT_TRUE(read) << read.error().display();
    const auto& a = read->at("a").others;
    ASSERT_EQ(a.size(), 3u);  // in text order, a repeated key kept each time
    EXPECT_EQ(a[0].key + a[1].key + a[2].key, "zyz");
    EXPECT_EQ(a[0].value.text + a[1].value.text + a[2].value.text, "123");
    EXPECT_EQ(read->at("a").name, "n");
    EXPECT_TRUE(read->at("b").others.empty());  // the later record replaced the earlier whole
    EXPECT_TRUE(read->at("c").others.empty());  // the array form has no keys

    // Equal values are equal token for token, whatever the space between.
    const auto spaced = strictjson::read_text_as<Keeping>("{\"x\": [ 1 , {\"k\" : \"v\"} ] }",
                                                          strictjson::root_of<Keeping>(&kKeeping));
    const auto tight =
        strictjson::read_text_as<Keeping>(R"({"x":[1,{"k":"v"}]})", strictjson::root_of<Keeping>(&kKeeping));
    const auto other =
        strictjson::read_text_as<Keeping>(R"({"x":[1,{"k":"w"}]})", strictjson::root_of<Keeping>(&kKeeping));
    ASSERT_TRUE(spaced && tight && other);
    // RawMember equality goes by tokens, so the spacing between them does not matter, while a
    // different string value does.
    EXPECT_EQ(spaced->others, tight->others);
    EXPECT_NE(tight->others, other->others);

    // What a record without a place for them does not know is skipped, and a
    // kept value breaks the reading as a skipped one does.
    EXPECT_EQ(team_error(R"({"id":"1","key":"K","name":"N","x":{"y":[1,2]}})"), "ok");
    // A kept value is checked as a skipped one is: the "}" at column 9, where a value must follow
    // the comma, fails the read.
    const auto broken =
        strictjson::read_text_as<Keeping>(R"({"x":[1,}]})", strictjson::root_of<Keeping>(&kKeeping));
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().display(), "expected value at line 1 column 9");
}

TEST(ParseJson, SyntaxErrorsAndPositions) {
    // Under parse_json a leading byte-order mark, a form feed, a "+" sign, NaN, single quotes and
    // comments are all refused. Numbers whose size is out of range are reported at their last
    // byte. The depth limit admits 127 levels and refuses the 128th opening: column 128 for
    // arrays, and 127 × 5 + 1 = 636 for objects, each level of which is the five bytes {"a":.
    const Case cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"   ", "EOF while parsing a value at line 1 column 3"},
        {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
        {"\f1", "expected value at line 1 column 1"},
        {"\"a\tb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {R"("\x")", "invalid escape at line 1 column 3"},
        {R"("\u12G4")", "invalid escape at line 1 column 7"},
        {R"("\u12)", "EOF while parsing a string at line 1 column 5"},
        {R"("\uDC00")", "lone leading surrogate in hex escape at line 1 column 7"},
        {R"("\uD800a")", "unexpected end of hex escape at line 1 column 8"},
        {R"("\uD800\n")", "unexpected end of hex escape at line 1 column 9"},
        {R"("\uD800\u0041")", "lone leading surrogate in hex escape at line 1 column 13"},
        {R"("\uD800)", "EOF while parsing a string at line 1 column 7"},
        {R"("abc)", "EOF while parsing a string at line 1 column 4"},
        {R"("a\)", "EOF while parsing a string at line 1 column 3"},
        {"1e400", "number out of range at line 1 column 5"},
        {"-1e400", "number out of range at line 1 column 6"},
        {"1e2147483648", "number out of range at line 1 column 12"},
        {"1e99999999999", "number out of range at line 1 column 12"},
        {"01", "invalid number at line 1 column 2"},
        {"-", "EOF while parsing a value at line 1 column 1"},
        {"-a", "invalid number at line 1 column 2"},
        {"1.", "EOF while parsing a value at line 1 column 2"},
        {"1.e1", "invalid number at line 1 column 3"},
        {"1e", "EOF while parsing a value at line 1 column 2"},
        {"1e+", "EOF while parsing a value at line 1 column 3"},
        {"1ex", "invalid number at line 1 column 3"},
        {"+1", "expected value at line 1 column 1"},
        {"NaN", "expected value at line 1 column 1"},
        {"nul", "EOF while parsing a value at line 1 column 3"},
        {"nulx", "expected ident at line 1 column 4"},
        {"True", "expected value at line 1 column 1"},
        {"1 2", "trailing characters at line 1 column 3"},
        {"{} x", "trailing characters at line 1 column 4"},
        {"1\n\n  \r\n", "ok"},
        {"{\"a\":", "EOF while parsing a value at line 1 column 5"},
        {"[1,", "EOF while parsing a value at line 1 column 3"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"{\"a\":1,}", "trailing comma at line 1 column 8"},
        {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        {"{1:2}", "key must be a string at line 1 column 2"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
        {"[1", "EOF while parsing a list at line 1 column 2"},
        {"'a'", "expected value at line 1 column 1"},
        {"[1]/*c*/", "trailing characters at line 1 column 4"},
        {"\"\xFF\"", "invalid unicode code point at line 1 column 3"},
        {"{\"\xC3\":1}", "invalid unicode code point at line 1 column 4"},
        {"\"\xED\xA0\x80\"", "invalid unicode code point at line 1 column 5"},
        {nested(127), "ok"},
        {nested(128), "recursion limit exceeded at line 1 column 128"},
        {nested(127, "{\"a\":", "}", "1"), "ok"},
        {nested(128, "{\"a\":", "}", "1"), "recursion limit exceeded at line 1 column 636"},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_error(c.text), c.display) << c.text;
}

// Strings are scanned sixteen and eight bytes at a time: every piece that
// needs attention, placed at every offset around those blocks, with the
// string ending at the very end of the text or well before it, reads as it
// would a byte at a time, its errors at the same positions.
TEST(ParseJson, StringPiecesReadAlikeWhereverTheyLie) {
    // None: the string reads. AtPieceByte: the error names byte index `byte` of the piece.
    // AtClosingQuote: the piece's bytes are refused only once the string ends, at its closing
    // quote.
    enum class Error { None, AtPieceByte, AtClosingQuote };
    const struct {
        std::string raw;      // as it stands between the quotes
        std::string decoded;  // the string's value, when it reads
        Error error = Error::None;
        std::string message{};
        std::size_t byte = 0;  // the piece's byte an AtPieceByte error names
    } pieces[] = {
        {R"(\n)", "\n"},
        {R"(\")", "\""},
        {R"(\u00e9)", "\xC3\xA9"},
        {R"(\ud83d\ude00)", "\xF0\x9F\x98\x80"},
        {"\xC3\xA9", "\xC3\xA9"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\x7F", "\x7F"},
        {"\x01", "", Error::AtPieceByte, "control character (\\u0000-\\u001F) found while parsing a string",
         0},
        {"\xC3\xA9\x1F", "", Error::AtPieceByte,
         "control character (\\u0000-\\u001F) found while parsing a string", 2},
        {"\xC3\x01", "", Error::AtPieceByte,
         "control character (\\u0000-\\u001F) found while parsing a string", 1},
        {R"(\x)", "", Error::AtPieceByte, "invalid escape", 1},
        {"\xC3", "", Error::AtClosingQuote, "invalid unicode code point"},
        {"\xC3\\n", "", Error::AtClosingQuote, "invalid unicode code point"},
        {"\xF0\x9F\x98", "", Error::AtClosingQuote, "invalid unicode code point"},
        {"\xED\xA0\x80", "", Error::AtClosingQuote, "invalid unicode code point"},
        {"\x80\xC3\xA9", "", Error::AtClosingQuote, "invalid unicode code point"},
    };
    // Offsets are 0-based and columns 1-based. With before = 0, a piece's first byte is at offset
    // 1, just after the opening quote, so it is column 2.
    const auto at = [](std::string_view message, std::size_t offset) {
        return message.empty() ? std::string("ok")
                               : std::string(message) + " at line 1 column " + std::to_string(offset + 1);
    };
    for (const auto& piece : pieces) {
        // Padding of 0 to 40 bytes before, and lengths around 8 and 16 after, moves the piece
        // across every boundary of the blocks the scanner reads.
        for (std::size_t before = 0; before <= 40; ++before) {
            for (const std::size_t after : {0, 1, 7, 8, 9, 15, 16, 17}) {
                const std::string body = std::string(before, 'a') + piece.raw + std::string(after, 'b');
                const std::size_t piece_at = 1 + before;  // the offset of its first byte in "\"" + body
                // With the string at the very end of the text, or followed by twenty spaces, a
                // block read may or may not run past the closing quote.
                for (const std::string_view tail : {"", "                    "}) {
                    const std::string text = "\"" + body + "\"" + std::string(tail);
                    const auto read = strictjson::parse_json(text);
                    switch (piece.error) {
                        case Error::None:
                            ASSERT_TRUE(read) << read.error().display() << " " << before << " " << after;
                            EXPECT_EQ(*read,
                                      std::string(before, 'a') + piece.decoded + std::string(after, 'b'));
                            break;
                        case Error::AtPieceByte:
                            EXPECT_EQ(parse_error(text), at(piece.message, piece_at + piece.byte))
                                << before << " " << after;
                            break;
                        case Error::AtClosingQuote:
                            // 1 + body.size() is the offset of the closing quote.
                            EXPECT_EQ(parse_error(text), at(piece.message, 1 + body.size()))
                                << before << " " << after;
                            break;
                    }
                }
                // Cut off before its closing quote, at the end of the text.
                const std::string cut = "\"" + body;
                // Without a closing quote, pieces refused at the quote never reach that check and
                // report an EOF at the last byte instead. Errors at a piece byte stay where they
                // were.
                EXPECT_EQ(parse_error(cut), piece.error == Error::AtPieceByte
                                                ? at(piece.message, piece_at + piece.byte)
                                                : at("EOF while parsing a string", cut.size() - 1))
                    << before << " " << after;
                // Under a member the record does not know, the string is only
                // scanned: its characters are not checked, and a control
                // byte's position names the byte before it.
                const std::string record = R"({"id":"i","key":"k","name":"n","x":")" + body + "\"}";
                // The offset where the body starts is the record's size less the two closing bytes
                // and the body, and before then moves past the padding. Pieces refused at the
                // closing quote are not checked when scanned, so they read "ok".
                const std::size_t skipped_at = record.size() - 2 - body.size() + before;
                std::string want = "ok";
                if (piece.error == Error::AtPieceByte)
                    want = piece.message == "invalid escape" ? at(piece.message, skipped_at + piece.byte)
                                                             : at(piece.message, skipped_at + piece.byte - 1);
                EXPECT_EQ(team_error(record), want) << before << " " << after;
            }
        }
    }
}

TEST(ParseJson, ValuesKeepTheirKinds) {
    // A text that fails to parse yields a null json, after the failure has been recorded.
    const auto held = [](std::string_view text) {
        auto value = strictjson::parse_json(text);
        EXPECT_TRUE(value) << text;
        return value ? *value : nlohmann::json();
    };
    // The largest u64 stays unsigned and one past it becomes a float. The i64 minimum stays signed
    // and one below it becomes a float. Zero is held as unsigned, while -0 is held as a float.
    EXPECT_TRUE(held("18446744073709551615").is_number_unsigned());
    EXPECT_EQ(held("18446744073709551615").get<std::uint64_t>(), 18446744073709551615u);
    EXPECT_TRUE(held("18446744073709551616").is_number_float());
    EXPECT_TRUE(held("-9223372036854775808").is_number_integer());
    EXPECT_EQ(held("-9223372036854775808").get<std::int64_t>(), INT64_MIN);
    EXPECT_TRUE(held("-9223372036854775809").is_number_float());
    EXPECT_TRUE(held("-1").is_number_integer());
    EXPECT_TRUE(held("0").is_number_unsigned());
    EXPECT_TRUE(held("2.0").is_number_float());
    EXPECT_EQ(held("1e2").get<double>(), 100.0);
    EXPECT_TRUE(held("-0").is_number_float());
    EXPECT_TRUE(std::signbit(held("-0").get<double>()));
    // Too small an exponent rounds to zero, keeping its sign, and "0e" or "1e-" with a huge
    // exponent reads as zero rather than out of range.
    EXPECT_EQ(held("1e-400").get<double>(), 0.0);
    EXPECT_TRUE(std::signbit(held("-1e-400").get<double>()));
    EXPECT_GT(held("5e-324").get<double>(), 0.0);
    EXPECT_EQ(held("0e99999999999").get<double>(), 0.0);
    EXPECT_EQ(held("1e-99999999999").get<double>(), 0.0);
    EXPECT_EQ(held("0.1").get<double>(), 0.1);
    // The parsed double must equal the compiler's own rounding of the same decimal.
    EXPECT_EQ(held("123456789.123456789e-3").get<double>(), 123456.789123456789);

    // A repeated key keeps its last value. The object orders its keys by bytes, so "B" dumps
    // before "a" and "b".
    EXPECT_EQ(held(R"({"a":1,"a":2})"), nlohmann::json({{"a", 2}}));
    EXPECT_EQ(held(R"({"b":1,"a":[true,false,null],"B":"x"})").dump(),
              R"({"B":"x","a":[true,false,null],"b":1})");
    EXPECT_EQ(held(R"("\uD83D\uDE00 \u00e9\n\/\\")").get<std::string>(), "\xF0\x9F\x98\x80 \xC3\xA9\n/\\");
    EXPECT_EQ(held(" \"x\" ").get<std::string>(), "x");
}

TEST(ReadErrorPosition, LineAndColumnFromOffset) {
    EXPECT_EQ(strictjson::error_at("ab\ncd", "m", 0), (strictjson::ReadError{"m", 1, 0}));
    EXPECT_EQ(strictjson::error_at("ab\ncd", "m", 3), (strictjson::ReadError{"m", 2, 0}));
    EXPECT_EQ(strictjson::error_at("ab\r\ncd", "m", 3), (strictjson::ReadError{"m", 1, 3}));
    EXPECT_EQ(strictjson::error_at("ab\ncd", "m", 5), (strictjson::ReadError{"m", 2, 2}));
}

}  // namespace

namespace {

// The same fields as kTeam, but the last argument, true, makes the reader refuse the array form.
constexpr strictjson::Shape kObjectTeam{"Team", kTeamFields, nullptr, true};
const auto kObjectTeamRoot = strictjson::root_of<Team>(&kObjectTeam);

TEST(TextReaderRecord, ObjectFormOnlyRefusesTheArrayForm) {
    const auto array = strictjson::read_text_as<Team>(R"(["a", "b", "c"])", kObjectTeamRoot);
    ASSERT_FALSE(array.has_value());
    // As with other top-level kinds, the array is refused before any byte of it is taken, so the
    // column is 0.
    EXPECT_EQ(array.error().display(), "invalid type: sequence, expected struct Team at line 1 column 0");
    EXPECT_EQ(strictjson::read_text_as<Team>(R"({"id": "a", "key": "b", "name": "c"})", kObjectTeamRoot),
              (Team{"a", "b", "c"}));
    // The shape that leaves the last argument off still reads the array form.
    EXPECT_TRUE(strictjson::read_text_as<Team>(R"(["a", "b", "c"])", kTeamRoot).has_value());
}

// Held to parse_json's rules, an unknown member fails the reading exactly
// where parse_json refuses its value; scanned, only its syntax counts.
TEST(TextReaderRecord, ParsedSkippingRefusesWhatParseJsonRefuses) {
    // 130 levels, three more than parse_json admits.
    const std::string deep = std::string(130, '[') + std::string(130, ']');
    for (const std::string& extra :
         std::vector<std::string>{R"(1e400)", R"("\ud800")", "\"\xC3\x28\"", deep}) {
        SCOPED_TRACE(extra);
        const std::string text = R"({"id": "a", "key": "b", "name": "c", "extra": )" + extra + "}";
        EXPECT_FALSE(strictjson::parse_json(text).has_value());
        // Scanned by default, each extra value passes, since only its syntax is checked.
        EXPECT_TRUE(strictjson::read_text_as<Team>(text, kTeamRoot).has_value());
        EXPECT_FALSE(
            strictjson::read_text_as<Team>(text, kTeamRoot, strictjson::Skipped::Parsed).has_value());
    }
    // Valid under parse_json's rules: 2.5e-400 rounds to zero rather than failing, so Parsed
    // skipping accepts it.
    const std::string fine =
        R"({"extra": [1, 2.5e-400, {"x": "\u00e9"}], "id": "a", "key": "b", "name": "c"})";
    EXPECT_EQ(strictjson::read_text_as<Team>(fine, kTeamRoot, strictjson::Skipped::Parsed),
              (Team{"a", "b", "c"}));
}

}  // namespace
