/*
 * Exercises two readers: decode_update_issue, which turns one already parsed JSON value into an
 * UpdateIssue, and read_update_batch, which reads a newline-delimited batch of such records from a
 * ByteSource. The decode tests parse text with nlohmann::json and check field values, null
 * handling, numeric ranges and the exact error message chosen for each malformed shape. The batch
 * tests wrap input in a source that hands it out a few bytes per read and can end with a system
 * error. They check either the ordered ids that come back, or the error's message and exit code:
 * "backend unavailable" with 6 for bad records, "io error" with 1 for bad encoding or failed
 * reads.
 */
#include "records/batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <nlohmann/json.hpp>
#include <random>

namespace {

using namespace vl::records;

// These are the three members every object needs before decode_update_issue accepts it. Appending
// them lets each row vary only the members it is about.
constexpr std::string_view kLists = R"("add_labels":[],"remove_labels":[],"links":[])";

// nlohmann::json::parse throws on text that is not JSON, so every text passed here must be valid
// JSON; only the shape of the value is under test.
std::expected<UpdateIssue, JsonReadError> decode(std::string_view json) {
    return decode_update_issue(nlohmann::json::parse(json));
}

// The members are followed by a comma unconditionally, so they must not be empty. For example,
// with_lists(R"("id":"ENG-1")") gives
// {"id":"ENG-1","add_labels":[],"remove_labels":[],"links":[]}.
std::string with_lists(std::string_view members) {
    // Built up from a std::string: g++ 12 misreads `"{" + std::string` as an
    // overlapping copy at -O3 and warns (-Wrestrict).
    std::string text(1, '{');
    text += members;
    text += ',';
    text += kLists;
    return text + "}";
}

TEST(DecodeUpdateIssue, ReadsEveryFieldKind) {
    auto smallest = decode(with_lists(R"("id":"ENG-1")"));
    ASSERT_TRUE(smallest.has_value());
    // An id with empty lists compares equal to a default UpdateIssue. This shows "id" is not
    // stored in the record and that empty lists equal the defaults.
    EXPECT_EQ(*smallest, UpdateIssue{});

    // "Title" and "identifier" change nothing, which shows key matching is case-sensitive and
    // unknown keys are skipped rather than refused.
    auto full =
        decode(R"({"title":"","state":"Done","assignee":"ann","priority":-2147483648,"description":"d",
        "add_labels":["a","a"],"remove_labels":["b"],"labels":[],"project":"p","cycle":"c","due_date":"2026-03-01",
        "estimate":3,"duplicate_of":"ENG-2","parent":"ENG-3","links":["https://x"],"delegate":"bot",
        "Title":"ignored","identifier":"ignored","id":"ENG-1"})");
    ASSERT_TRUE(full.has_value()) << full.error().display();
    EXPECT_EQ(full->title, "");  // present, not absent
    EXPECT_EQ(full->state, "Done");
    EXPECT_EQ(full->assignee, "ann");
    // The lowest 32-bit value is accepted; the refusal rows below show that one past either end is
    // not.
    EXPECT_EQ(full->priority, INT32_MIN);
    EXPECT_EQ(full->description, "d");
    // Repeated labels are kept as given, in order, not merged.
    EXPECT_EQ(full->add_labels, (std::vector<std::string>{"a", "a"}));
    EXPECT_EQ(full->remove_labels, (std::vector<std::string>{"b"}));
    // "labels":[] gives a present but empty list, which is distinct from the absent list that null
    // gives in the next test.
    EXPECT_EQ(full->labels, std::vector<std::string>{});
    EXPECT_EQ(full->project, "p");
    EXPECT_EQ(full->cycle, "c");
    EXPECT_EQ(full->due_date, "2026-03-01");
    EXPECT_EQ(full->estimate, 3.0);
    EXPECT_EQ(full->duplicate_of, "ENG-2");
    EXPECT_EQ(full->parent, "ENG-3");
    EXPECT_EQ(full->links, (std::vector<std::string>{"https://x"}));
    EXPECT_EQ(full->delegate, "bot");
}

// Each row pairs extra members with a predicate. Null empties an optional field, and integers are
// widened into the double estimate; 18446744073709551615 does not fit int64 and still converts to
// a double.
TEST(DecodeUpdateIssue, NullMakesOptionalsAbsentAndNumbersConvert) {
    const struct {
        std::string_view members;
        std::function<bool(const UpdateIssue&)> check;
    } table[] = {
        {R"("labels":null,"title":null,"estimate":null,"priority":null)",
         [](const UpdateIssue& u) { return !u.labels && !u.title && !u.estimate && !u.priority; }},
        {R"("priority":4)", [](const UpdateIssue& u) { return u.priority == 4; }},
        {R"("priority":2147483647)", [](const UpdateIssue& u) { return u.priority == INT32_MAX; }},
        {R"("estimate":0.5)", [](const UpdateIssue& u) { return u.estimate == 0.5; }},
        {R"("estimate":-2)", [](const UpdateIssue& u) { return u.estimate == -2.0; }},
        {R"("estimate":18446744073709551615)",
         [](const UpdateIssue& u) { return u.estimate == 18446744073709551615.0; }},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.members);
        auto update = decode(with_lists(row.members));
        ASSERT_TRUE(update.has_value()) << update.error().display();
        EXPECT_TRUE(row.check(*update));
    }
}

// Every row expects the message with both numeric fields of JsonReadError at zero. The input is an
// already parsed value, so no text position exists to report.
TEST(DecodeUpdateIssue, RefusesWithTheFirstProblemInKeyOrder) {
    const struct {
        std::string json;
        std::string message;
    } table[] = {
        {R"({"id":"x","title":"t"})", "missing field `add_labels`"},
        {R"({"add_labels":[],"links":[]})", "missing field `remove_labels`"},
        {R"({"add_labels":[],"remove_labels":[]})", "missing field `links`"},
        {R"({"add_labels":null,"remove_labels":[],"links":[]})", "invalid type: null, expected a sequence"},
        {R"({"add_labels":"a","remove_labels":[],"links":[]})",
         "invalid type: string \"a\", expected a sequence"},
        {with_lists(R"("labels":{})"), "invalid type: map, expected a sequence"},
        {R"({"add_labels":["a",1],"remove_labels":[],"links":[]})",
         "invalid type: integer `1`, expected a string"},
        {with_lists(R"("priority":2147483648)"), "invalid value: integer `2147483648`, expected i32"},
        {with_lists(R"("priority":-2147483649)"), "invalid value: integer `-2147483649`, expected i32"},
        {with_lists(R"("priority":2.0)"), "invalid type: floating point `2.0`, expected i32"},
        {with_lists(R"("priority":"2")"), "invalid type: string \"2\", expected i32"},
        {with_lists(R"("priority":true)"), "invalid type: boolean `true`, expected i32"},
        {with_lists(R"("estimate":"3")"), "invalid type: string \"3\", expected f64"},
        {with_lists(R"("estimate":[])"), "invalid type: sequence, expected f64"},
        {with_lists(R"("title":false)"), "invalid type: boolean `false`, expected a string"},
        // Entries are read before missing keys are looked for, in byte order of the keys.
        {R"({"title":5})", "invalid type: integer `5`, expected a string"},
        {R"({"title":6,"assignee":5})", "invalid type: integer `5`, expected a string"},
        {"5", "invalid type: integer `5`, expected struct UpdateIssue"},
        {R"("x")", "invalid type: string \"x\", expected struct UpdateIssue"},
        {"null", "invalid type: null, expected struct UpdateIssue"},
        {"[null,null,null,null,null,[],[],null,null,null,null,null,null,null,[]]",
         "invalid length 15, expected struct UpdateIssue with 16 elements"},
        {"[null,null,null,null,null,[],[],null,null,null,null,null,null,null,[],null,1]",
         "invalid length 17, expected fewer elements in array"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.json);
        auto update = decode(row.json);
        ASSERT_FALSE(update.has_value());
        // The two rows under the existing key-order comment show the order directly. In
        // {"title":6,"assignee":5}, title comes first in the text, yet the assignee error wins
        // because "assignee" sorts before "title".
        EXPECT_EQ(update.error(), (JsonReadError{row.message, 0, 0}));
    }
}

TEST(DecodeUpdateIssue, ReadsTheArrayForm) {
    // Array form, fields by position: 0 title, 3 priority, 5 add_labels, 6 remove_labels, 11
    // estimate, 14 links, 15 delegate. The refusal rows above show that exactly 16 elements are
    // required.
    auto update = decode(R"(["t",null,null,3,null,["a"],[],null,null,null,null,1.5,null,null,[],"d"])");
    ASSERT_TRUE(update.has_value()) << update.error().display();
    EXPECT_EQ(update->title, "t");
    EXPECT_EQ(update->priority, 3);
    EXPECT_EQ(update->add_labels, std::vector<std::string>{"a"});
    EXPECT_EQ(update->estimate, 1.5);
    EXPECT_EQ(update->delegate, "d");
}

// The input as standard input gives it: at most `chunk` bytes a read, so
// that lines and CR LF pairs arrive cut across reads, then `ending`: the end
// of input, or a read error.
ByteSource arriving(std::string input, std::size_t chunk = 3, std::error_code ending = {}) {
    // The source is mutable, so offset persists across calls. Each call copies min(chunk, buffer
    // size, bytes left). For example, a 10-byte input with chunk 3 arrives as 3, 3, 3 and 1 bytes.
    // Once drained, every further call repeats the same ending.
    return [input = std::move(input), chunk, ending, offset = std::size_t{0}](
               std::span<char> buffer) mutable -> std::expected<std::size_t, std::error_code> {
        if (offset == input.size()) {
            // A default std::error_code is false, so without an ending the drained source reports
            // 0 bytes, which means end of input.
            if (ending) return std::unexpected(ending);
            return 0;
        }
        const std::size_t count = std::min({chunk, buffer.size(), input.size() - offset});
        std::copy_n(input.data() + offset, count, buffer.data());
        offset += count;
        return count;
    };
}

// The default chunk of 3 cuts most lines and CR LF pairs across reads, so the reader must join
// partial lines itself.
std::expected<std::vector<BatchItem>, BackendError> read_batch(std::string input) {
    return read_update_batch(arriving(std::move(input)));
}

// Extra members go straight before the lists, so a non-empty extra must end with a comma. For
// example, line("A-1") gives {"id":"A-1","add_labels":[],"remove_labels":[],"links":[]}.
std::string line(std::string_view id, std::string_view extra = "") {
    return R"({"id":")" + std::string(id) + "\"," + std::string(extra) + std::string(kLists) + "}";
}

// Lines holding only white space are skipped, including no-break and ideographic spaces and a form
// feed. CR LF and LF both end a line, the last line needs no line end, and an empty id is kept as
// an item.
TEST(UpdateBatch, CollectsGoodLinesInOrder) {
    const std::string nbsp = "\xC2\xA0", ideographic_space = "\xE3\x80\x80";
    const struct {
        std::string name;
        std::string input;
        std::vector<std::string> ids;
    } table[] = {
        {"nothing", "", {}},
        {"only blank lines", "\n  \n\t\r\n" + nbsp + "\n", {}},
        {"one line without a line end", line("A-1"), {"A-1"}},
        {"LF lines", line("A-1") + "\n" + line("A-2") + "\n", {"A-1", "A-2"}},
        {"CRLF lines", line("A-1") + "\r\n" + line("A-2") + "\r\n", {"A-1", "A-2"}},
        {"blank and Unicode-space lines between",
         std::string(1, '\n') + line("A-1") + "\n   \n" + nbsp + nbsp + "\r\n" + ideographic_space +
             "\n\f\n" + line("A-2"),
         {"A-1", "A-2"}},
        {"white space around the value", " \t" + line("A-1") + " \r\n", {"A-1"}},
        {"empty id", line(""), {""}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        auto batch = read_batch(row.input);
        ASSERT_TRUE(batch.has_value()) << batch.error().message();
        std::vector<std::string> ids;
        // Each BatchItem unpacks as its id followed by the decoded update, in input order.
        for (const auto& [id, update] : *batch) ids.push_back(id);
        EXPECT_EQ(ids, row.ids);
    }
    // Members beyond the required ones reach the item's update unchanged.
    auto batch = read_batch(line("A-1", R"("title":"New","priority":2,)"));
    ASSERT_TRUE(batch.has_value());
    EXPECT_EQ(batch->at(0).second.title, "New");
    EXPECT_EQ(batch->at(0).second.priority, 2);
}

// One bad line fails the whole batch, and the good lines before it are not returned. A lone
// no-break space makes a blank line, but before a value it is a syntax error at column 1. In the
// two-objects row, {"id":"a"} fills ten columns and a space the eleventh, so the trailing { is
// reported at column 12.
TEST(UpdateBatch, FirstBadLineRefusesTheWholeBatch) {
    const struct {
        std::string name;
        std::string input;
        std::string message;
        int status;
    } table[] = {
        {"array", "[1]", "backend unavailable: batch record missing id", 6},
        {"empty object", "{}", "backend unavailable: batch record missing id", 6},
        {"numeric id", R"({"id":42,"add_labels":[],"remove_labels":[],"links":[]})",
         "backend unavailable: batch record missing id", 6},
        {"null id", R"({"id":null})", "backend unavailable: batch record missing id", 6},
        {"two objects on a line", R"({"id":"a"} {})",
         "backend unavailable: invalid NDJSON: trailing characters at line 1 column 12", 6},
        {"cut-off object", R"({"id":"a")",
         "backend unavailable: invalid NDJSON: EOF while parsing an object at line 1 column 9", 6},
        {"non-breaking space before the value", "\xC2\xA0" + line("A-1"),
         "backend unavailable: invalid NDJSON: expected value at line 1 column 1", 6},
        {"missing lists", R"({"id":"a","title":"t"})",
         "backend unavailable: invalid batch record: missing field `add_labels`", 6},
        {"wrong kind", line("a", R"("priority":2.0,)"),
         "backend unavailable: invalid batch record: invalid type: floating point `2.0`, expected i32", 6},
        {"bad third line hands nothing over",
         line("A-1") + "\n" + line("A-2") + "\n" + R"({"id":"A-3"})" + "\n",
         "backend unavailable: invalid batch record: missing field `add_labels`", 6},
        {"invalid UTF-8", line("A-1") + "\n" + line("A-\xFF"), "io error: stream did not contain valid UTF-8",
         1},
        {"invalid UTF-8 in a line that would be blank", " \xC0\n",
         "io error: stream did not contain valid UTF-8", 1},
        {"the first failure wins", "{}\n\xFF\n", "backend unavailable: batch record missing id", 6},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        auto batch = read_batch(row.input);
        ASSERT_FALSE(batch.has_value());
        EXPECT_EQ(batch.error().message(), row.message);
        EXPECT_EQ(batch.error().exit_code(), row.status);
    }
}

// Input that cannot be read ends the batch with the system's error, never
// as if the input had ended there; a bad line before it still speaks first,
// as lines are checked as soon as they are in.
TEST(UpdateBatch, AReadErrorRefusesTheWholeBatch) {
    // The expected messages carry the platform's text and number for each errno value.
    const std::error_code hung_up(EIO, std::system_category()), directory(EISDIR, std::system_category());
    const struct {
        std::string name;
        ByteSource input;
        std::string message;
        int status;
    } table[] = {
        {"a terminal hung up after two lines", arriving(line("A-1") + "\n" + line("A-2") + "\n", 3, hung_up),
         "io error: Input/output error (os error 5)", 1},
        {"a directory", arriving("", 3, directory), "io error: Is a directory (os error 21)", 1},
        {"an unended last line", arriving(line("A-1"), 1000, hung_up),
         "io error: Input/output error (os error 5)", 1},
        {"a bad line first", arriving("{}\n" + line("A-2") + "\n", 1000, hung_up),
         "backend unavailable: batch record missing id", 6},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        auto batch = read_update_batch(row.input);
        ASSERT_FALSE(batch.has_value());
        EXPECT_EQ(batch.error().message(), row.message);
        EXPECT_EQ(batch.error().exit_code(), row.status);
    }
}

// Damaged input never crashes the reader, and every failure is one of the
// two kinds the batch command reports.
TEST(UpdateBatch, DamagedInputIsRefusedCleanly) {
    // The seed holds two records, a CR LF, an empty line and a line of white space, so the edits
    // land among every line shape tested above.
    const std::string seed = line("A-1", R"("title":"T","labels":null,"estimate":1.5,)") + "\r\n\n" +
                             line("A-2", R"("priority":3,)") + "\n \xC2\xA0\n";
    constexpr std::string_view kAlphabet =
        "{}[]\",: \r\n\\\"\xC2\xA0\xFF"
        "aid0159.-";
    // A fixed seed makes every round repeatable, and the streamed input text identifies a failing
    // case.
    std::mt19937 rng(11);
    for (int round = 0; round < 3000; ++round) {
        std::string input = seed;
        for (int edits = 1 + static_cast<int>(rng() % 3); edits > 0; --edits) {
            // at may equal the size, so inserts can append. An overwrite at that position does
            // nothing.
            const std::size_t at = rng() % (input.size() + 1);
            const char c = kAlphabet[rng() % kAlphabet.size()];
            if (rng() % 2 == 0) {
                input.insert(at, 1, c);
            } else if (at < input.size()) {
                input[at] = c;
            }
        }
        auto batch = read_batch(input);
        if (batch) {
            // An accepted batch may hold at most one more item than the seed's two.
            EXPECT_LE(batch->size(), 3u) << input;
        } else {
            EXPECT_TRUE(batch.error().is<Unavailable>() || batch.error().is<Io>()) << input;
        }
    }
}

}  // namespace
