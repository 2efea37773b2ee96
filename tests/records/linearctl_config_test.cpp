/*
 * Tests parse_linearctl_config and write_linearctl_config. The reader accepts an object or a
 * three-element array, reports failures with line and column, and keeps members it does not model,
 * at top level and inside profiles, as raw value text. The writer puts out a fixed two-space
 * layout: currentKey, profiles in name order, and defaultProfile, followed by the kept members in
 * file order. Round-trip tests, over hand-made, random and damaged files, require each rewrite to
 * read back and rewrite to the same text.
 */
#include "records/linearctl_config.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>

namespace {

using namespace vl::records;

// A failed read is only recorded, and the default config is returned, so the caller's checks still
// run and then fail on the empty result.
LinearctlConfig read_ok(std::string_view text) {
    auto config = parse_linearctl_config(text);
    EXPECT_TRUE(config.has_value()) << text << " -> " << config.error().display();
    return config.value_or(LinearctlConfig{});
}

// Absent strings are written as null rather than left out, and an empty profile map as {}.
constexpr std::string_view kEmptyRewrite =
    "{\n  \"currentKey\": null,\n  \"profiles\": {},\n  \"defaultProfile\": null\n}";

TEST(LinearctlConfigWriter, WritesTheFixedLayout) {
    EXPECT_EQ(write_linearctl_config({}), kEmptyRewrite);

    LinearctlConfig one;
    one.currentKey = "lin_top";
    // Quotes inside a value are backslash-escaped on output.
    one.profiles["work"].apiKey = "lin_\"w\"";
    one.defaultProfile = "work";
    EXPECT_EQ(write_linearctl_config(one),
              "{\n  \"currentKey\": \"lin_top\",\n  \"profiles\": {\n    \"work\": {\n"
              "      \"apiKey\": \"lin_\\\"w\\\"\"\n    }\n  },\n  \"defaultProfile\": \"work\"\n}");

    LinearctlConfig two;
    // A profile without an apiKey still gets an "apiKey": null line.
    two.profiles["a"] = {};
    two.profiles["b"].apiKey = "k";
    EXPECT_EQ(write_linearctl_config(two),
              "{\n  \"currentKey\": null,\n  \"profiles\": {\n    \"a\": {\n      \"apiKey\": null\n    },\n"
              "    \"b\": {\n      \"apiKey\": \"k\"\n    }\n  },\n  \"defaultProfile\": null\n}");
}

TEST(LinearctlConfigReader, ReadsObjectAndArrayForms) {
    const struct {
        std::string_view text;
        std::string_view rewrite;
    } table[] = {
        {"{}", kEmptyRewrite},
        {" \r\n\t{ } \n", kEmptyRewrite},
        {"[null,{},null]", kEmptyRewrite},
        {R"({"currentKey":null,"profiles":{},"defaultProfile":null})", kEmptyRewrite},
        {R"(["top",{"w":["k"]},"w"])",
         "{\n  \"currentKey\": \"top\",\n  \"profiles\": {\n    \"w\": {\n      \"apiKey\": \"k\"\n    }\n  "
         "},\n"
         "  \"defaultProfile\": \"w\"\n}"},
        // The later of two profiles under one name wins, whole.
        {R"({"profiles":{"work":{"apiKey":"a","x":1},"work":{"apiKey":"b"}}})",
         "{\n  \"currentKey\": null,\n  \"profiles\": {\n    \"work\": {\n      \"apiKey\": \"b\"\n    }\n  "
         "},\n"
         "  \"defaultProfile\": null\n}"},
        {R"({"profiles":{"":{"apiKey":null}},"\u0063urrentKey":"k"})",
         "{\n  \"currentKey\": \"k\",\n  \"profiles\": {\n    \"\": {\n      \"apiKey\": null\n    }\n  },\n"
         "  \"defaultProfile\": null\n}"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(write_linearctl_config(read_ok(row.text)), row.rewrite);
    }
}

// Lines are 1-based; the column counts bytes up to the offending one, so empty input gives column
// 0. In {"currentKey":5}, the 5 is byte 15. Duplicate known members are refused, although
// duplicate profile names are accepted above, and a leading byte-order mark is not skipped.
TEST(LinearctlConfigReader, RefusesWithMessageAndPosition) {
    const struct {
        std::string_view text;
        std::string_view display;
    } table[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"   ", "EOF while parsing a value at line 1 column 3"},
        {"5", "invalid type: integer `5`, expected struct LinearctlConfig at line 1 column 1"},
        {"\"x\"", "invalid type: string \"x\", expected struct LinearctlConfig at line 1 column 3"},
        {R"({"profiles":null})", "invalid type: null, expected a map at line 1 column 16"},
        {R"({"profiles":[]})", "invalid type: sequence, expected a map at line 1 column 12"},
        {R"({"currentKey":5})", "invalid type: integer `5`, expected a string at line 1 column 15"},
        {"{\n  \"currentKey\": 5\n}", "invalid type: integer `5`, expected a string at line 2 column 17"},
        {R"({"currentKey":null,"currentKey":"a"})", "duplicate field `currentKey` at line 1 column 31"},
        {R"({"profiles":{"w":{"apiKey":"a","apiKey":"b"}}})", "duplicate field `apiKey` at line 1 column 39"},
        {R"({"profiles":{"w":[]}})",
         "invalid length 0, expected struct LinearctlProfile with 1 element at line 1 column 19"},
        {R"({"profiles":{"w":5}})",
         "invalid type: integer `5`, expected struct LinearctlProfile at line 1 column 18"},
        {"[]", "invalid length 0, expected struct LinearctlConfig with 3 elements at line 1 column 2"},
        {"[null]", "invalid length 2, expected struct LinearctlConfig with 3 elements at line 1 column 6"},
        {"[null,{}]", "invalid length 2, expected struct LinearctlConfig with 3 elements at line 1 column 9"},
        {"[null,{},null,null]", "trailing characters at line 1 column 15"},
        {"[null,null,null]", "invalid type: null, expected a map at line 1 column 10"},
        {"{} x", "trailing characters at line 1 column 4"},
        {R"({"profiles":{},})", "trailing comma at line 1 column 16"},
        {R"({"other":[1,]})", "expected value at line 1 column 13"},
        {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.text);
        auto config = parse_linearctl_config(row.text);
        ASSERT_FALSE(config.has_value());
        EXPECT_EQ(config.error().display(), row.display);
    }
}

// The file belongs to the outside tool: what this program does not model
// must survive a read and a rewrite, in order and with its values.
TEST(LinearctlConfigRewrite, KeepsUnknownMembersAtBothLevels) {
    // Kept members appear at top level (theme, telemetry, note, big, neg) and inside the work
    // profile; home uses the array form.
    constexpr std::string_view kFile = R"({
  "theme": {"dark": true, "sizes": [1, 2.50, {}], "empty": [ ]},
  "currentKey": "lin_top",
  "profiles": {
    "work": {"team": "ENG", "apiKey": "lin_w", "limits": [ ], "deep": [[{"a": null}]]},
    "home": ["lin_h"]
  },
  "telemetry": false,
  "note": "tab\there \u00e9 {[,:]}",
  "big": 12345678901234567890,
  "neg": -1.5e-7
}
)";
    // Known members come first and kept ones follow in file order. Inside work, apiKey moves ahead
    // of team. Numbers keep their text (2.50, a 20-digit integer, -1.5e-7), string escapes stay as
    // written, and empty containers shrink to [] and {}.
    constexpr std::string_view kRewrite = R"({
  "currentKey": "lin_top",
  "profiles": {
    "home": {
      "apiKey": "lin_h"
    },
    "work": {
      "apiKey": "lin_w",
      "team": "ENG",
      "limits": [],
      "deep": [
        [
          {
            "a": null
          }
        ]
      ]
    }
  },
  "defaultProfile": null,
  "theme": {
    "dark": true,
    "sizes": [
      1,
      2.50,
      {}
    ],
    "empty": []
  },
  "telemetry": false,
  "note": "tab\there \u00e9 {[,:]}",
  "big": 12345678901234567890,
  "neg": -1.5e-7
})";
    const LinearctlConfig config = read_ok(kFile);
    EXPECT_EQ(config.currentKey, "lin_top");
    EXPECT_EQ(config.profiles.at("work").apiKey, "lin_w");
    EXPECT_EQ(config.profiles.at("home").apiKey, "lin_h");
    const std::string rewritten = write_linearctl_config(config);
    EXPECT_EQ(rewritten, kRewrite);
    // A second round changes nothing.
    EXPECT_EQ(write_linearctl_config(read_ok(rewritten)), kRewrite);
}

// Kept members come out in the writer's own layout, their keys decoded and
// written again, everything inside their values byte for byte.
TEST(LinearctlConfigRewrite, KeptValuesKeepTheirBytesWhateverTheirSpacing) {
    // The known members end with a comma here because kept members always follow in these rows.
    constexpr std::string_view kHead =
        "{\n  \"currentKey\": null,\n  \"profiles\": {},\n  \"defaultProfile\": null,\n";
    const struct {
        std::string_view text;
        std::string_view kept;  // what follows the known members
    } table[] = {
        {"{ \"a\"\n:\t[ 1 ,\r\n2 ] , \"b\" :{ \"c\" : { } , \"d\":[[ ]] } }",
         "  \"a\": [\n    1,\n    2\n  ],\n  \"b\": {\n    \"c\": {},\n    \"d\": [\n      []\n    ]\n  "
         "}\n}"},
        {R"({"\u0041\n":"x\u00e9\/\"y","o":{"\u0042":"\\"}})",
         "  \"A\\n\": \"x\\u00e9\\/\\\"y\",\n  \"o\": {\n    \"\\u0042\": \"\\\\\"\n  }\n}"},
        {"{\"\xC3\xA9\" : \"\xE6\x97\xA5\",\"k\":[\"\\ud83d\\ude00\", \"\xF0\x9F\x98\x80\"]}",
         "  \"\xC3\xA9\": \"\xE6\x97\xA5\",\n  \"k\": [\n    \"\\ud83d\\ude00\",\n    \"\xF0\x9F\x98\x80\"\n "
         " ]\n}"},
        {R"({"t":true,"t":false,"n":null,"z":-0,"e":1E+2})",
         "  \"t\": true,\n  \"t\": false,\n  \"n\": null,\n  \"z\": -0,\n  \"e\": 1E+2\n}"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.text);
        const std::string rewritten = write_linearctl_config(read_ok(row.text));
        EXPECT_EQ(rewritten, std::string(kHead) + std::string(row.kept));
        // The first rewrite is a fixed point: reading and writing it again changes nothing.
        EXPECT_EQ(write_linearctl_config(read_ok(rewritten)), rewritten);
    }

    // Inside a profile, one level deeper.
    EXPECT_EQ(write_linearctl_config(read_ok(
                  "{\"profiles\":{\"p\":{ \"\xC3\xA9\" :\n{\"a\" :[ \"\\t\" ]} , \"apiKey\":\"k\"}}}")),
              "{\n  \"currentKey\": null,\n  \"profiles\": {\n    \"p\": {\n      \"apiKey\": \"k\",\n"
              "      \"\xC3\xA9\": {\n        \"a\": [\n          \"\\t\"\n        ]\n      }\n    }\n  },\n"
              "  \"defaultProfile\": null\n}");
}

// A kept value may nest to any depth. Its first 127 levels are laid out as
// every other value is, the rest on one line, so that a rewrite stays about
// the size of the file.
TEST(LinearctlConfigRewrite, KeptValuesOfAnyDepthRewriteAtTheirOwnSize) {
    // nested(2) gives "[[1]]".
    const auto nested = [](std::size_t levels) {
        return std::string(levels, '[') + "1" + std::string(levels, ']');
    };
    const std::string indented = write_linearctl_config(read_ok(R"({"deep":)" + nested(127) + "}"));
    // At 127 levels, the innermost 1 sits on its own line behind 254 spaces. No "[[1]" run
    // appears, so nothing was put on one line.
    EXPECT_NE(indented.find(std::string(2 * 127, ' ') + "1\n"), std::string::npos);
    EXPECT_EQ(indented.find(nested(2)), std::string::npos);
    for (const std::size_t levels : {128u, 1'000'000u}) {
        SCOPED_TRACE(levels);
        const std::string text = R"({"deep":)" + nested(levels) + "}";
        const LinearctlConfig config = read_ok(text);
        const std::string rewritten = write_linearctl_config(config);
        // The allowance is 128 levels of at most 2*128 spaces plus 4 bytes each, 33280 bytes in
        // all. Indenting a million levels would make the output grow with the square of the depth.
        EXPECT_LT(rewritten.size(), text.size() + 128 * (2 * 128 + 4));
        const LinearctlConfig again = read_ok(rewritten);
        // The kept text is compared as read back, so the one-line tail must parse to the same
        // members.
        EXPECT_EQ(again.other_members, config.other_members);
    }
}

TEST(LinearctlConfigRewrite, ChangedKnownMembersLeaveKeptOnesAlone) {
    // Changing apiKey, adding profile n and setting defaultProfile leave "x" in w and the
    // top-level "z" where they were.
    LinearctlConfig config = read_ok(R"({"profiles":{"w":{"apiKey":"old","x":"y"}},"z":0})");
    config.profiles["w"].apiKey = "new";
    config.profiles["n"].apiKey = "added";
    config.defaultProfile = "n";
    EXPECT_EQ(
        write_linearctl_config(config),
        "{\n  \"currentKey\": null,\n  \"profiles\": {\n    \"n\": {\n      \"apiKey\": \"added\"\n    },\n"
        "    \"w\": {\n      \"apiKey\": \"new\",\n      \"x\": \"y\"\n    }\n  },\n"
        "  \"defaultProfile\": \"n\",\n  \"z\": 0\n}");
}

}  // namespace

namespace {

// Random JSON text with random white space, for the round-trip property.
class RandomJson {
  public:
    explicit RandomJson(unsigned seed) : rng_(seed) {}

    // At depth 0, only kinds 0 to 4 can come out, so strings are twice as likely and recursion
    // stops. Above that, kind 5 makes an array and the rest make an object, each with up to three
    // elements.
    std::string value(int depth) {
        switch (pick(depth > 0 ? 7 : 5)) {
            case 0:
                return "null";
            case 1:
                return pick(2) ? "true" : "false";
            case 2:
                return kNumbers[pick(std::size(kNumbers))];
            case 3:
            case 4:
                return string();
            case 5: {
                std::string out = "[" + space();
                for (int n = pick(4), i = 0; i < n; ++i)
                    out += (i ? "," + space() : "") + value(depth - 1) + space();
                return out + "]";
            }
            default: {
                std::string out = "{" + space();
                for (int n = pick(4), i = 0; i < n; ++i) {
                    out += (i ? "," + space() : "") + string() + space() + ":" + space() + value(depth - 1) +
                           space();
                }
                return out + "}";
            }
        }
    }

    std::string string() {
        std::string out = "\"";
        // The pieces put escapes, structural characters and raw UTF-8 inside strings, where a
        // reader must not treat them as JSON syntax.
        for (int n = pick(6), i = 0; i < n; ++i) out += kPieces[pick(std::size(kPieces))];
        return out + "\"";
    }

    std::string space() { return kSpaces[pick(std::size(kSpaces))]; }
    // n must be non-zero; each caller passes a table size or a fixed count.
    int pick(std::size_t n) { return static_cast<int>(rng_() % n); }

  private:
    // Spellings such as -0, 2.50 and 1e5 differ from what a number round trip would give, so only
    // byte-exact keeping preserves them.
    static constexpr const char* kNumbers[] = {"0",    "-0",  "12",      "-7",
                                               "2.50", "1e5", "-1.5E-7", "18446744073709551616"};
    static constexpr const char* kPieces[] = {"a",       "Z", " ", "\\\"", "\\\\", "\\n",
                                              "\\u00e9", "{", "]", ",",    ":",    "\xC3\xA9"};
    static constexpr const char* kSpaces[] = {"", " ", "\n  ", "\r\n", "\t"};
    std::mt19937 rng_;
};

TEST(LinearctlConfigRewrite, RandomFilesKeepEverythingAcrossRewrites) {
    RandomJson random(20261214);
    for (int round = 0; round < 300; ++round) {
        // Up to four kept members k0..k3 come before profiles and currentKey, so kept members lead
        // in the input but follow in the output.
        std::string text = "{" + random.space();
        std::vector<std::pair<std::string, std::string>>
            top;  // what the file holds besides the known members
        const int members = random.pick(5);
        for (int i = 0; i < members; ++i) {
            top.emplace_back("\"k" + std::to_string(i) + "\"", random.value(3));
            text += top.back().first + ":" + random.space() + top.back().second + "," + random.space();
        }
        text += R"("profiles":{"p":{"apiKey":"x","extra":)" + random.value(3) + "}}," + random.space();
        text += R"("currentKey":)" + random.string() + "}";
        SCOPED_TRACE(text);

        const LinearctlConfig first = read_ok(text);
        const std::string rewritten = write_linearctl_config(first);
        const LinearctlConfig second = read_ok(rewritten);
        EXPECT_EQ(write_linearctl_config(second), rewritten);
        EXPECT_EQ(second.currentKey, first.currentKey);
        // The kept members must come back in count and order; only their values can contain random
        // keys.
        ASSERT_EQ(second.other_members.size(), top.size());
        for (std::size_t i = 0; i < top.size(); ++i) {
            // The generated keys contain no escapes, so quoting the decoded key reproduces the
            // text exactly.
            EXPECT_EQ("\"" + second.other_members[i].key + "\"", top[i].first);
            // Values are compared as parsed JSON, since the writer changes their layout.
            EXPECT_EQ(nlohmann::json::parse(second.other_members[i].value.text),
                      nlohmann::json::parse(top[i].second));
        }
        // Only "extra" is kept inside p, because apiKey is a known member.
        ASSERT_EQ(second.profiles.at("p").other_members.size(), 1u);
    }
}

// Damaged files: whatever the reader accepts must rewrite into a file that
// reads again and rewrites the same; nothing may crash on the way.
TEST(LinearctlConfigRewrite, DamagedFilesNeverBreakTheRoundTrip) {
    const std::string seeds[] = {
        R"({"currentKey":"a","profiles":{"w":{"apiKey":"k","x":[1,{"y":"\u00e9"}]}},"z":{"q":[]}})",
        R"(["a",{"w":["k"]},null])",
        "{\n  \"profiles\" : { \"\\\"q\" : { } } , \"n\" : -1.5e+3 }",
    };
    // The alphabet is mostly JSON syntax, escape, exponent and digit characters, so edits often
    // still leave parseable text.
    constexpr std::string_view kAlphabet = "{}[]\",: \n\\\"aeu0159.-+E";
    std::mt19937 rng(7);
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string text = seeds[rng() % std::size(seeds)];
        for (int edits = 1 + static_cast<int>(rng() % 3); edits > 0; --edits) {
            const std::size_t at = rng() % (text.size() + 1);
            const char c = kAlphabet[rng() % kAlphabet.size()];
            // Insert, delete and overwrite are equally likely. Deletes and overwrites at the end
            // position do nothing.
            switch (rng() % 3) {
                case 0:
                    text.insert(at, 1, c);
                    break;
                case 1:
                    if (at < text.size()) text.erase(at, 1);
                    break;
                default:
                    if (at < text.size()) text[at] = c;
            }
        }
        auto config = parse_linearctl_config(text);
        // Refused texts need no check here; the property concerns only what the reader accepts.
        if (!config) continue;
        ++accepted;
        SCOPED_TRACE(text);
        const std::string rewritten = write_linearctl_config(*config);
        auto again = parse_linearctl_config(rewritten);
        ASSERT_TRUE(again.has_value()) << rewritten << "\n" << again.error().display();
        EXPECT_EQ(write_linearctl_config(*again), rewritten);
    }
    // Requiring over 100 accepted texts keeps the round-trip checks from passing simply because
    // the damage left nothing that reads.
    EXPECT_GT(accepted, 100);
}

}  // namespace
