/*
 * Pins the record writer's exact output for each record kind. Each kind is written in pretty form,
 * with two-space indents and ": " after keys, and in compact form with no whitespace. Fields
 * appear in declared order, and empty optionals are written as null rather than left out. A table
 * pairs writer-calling closures with the expected text, so one loop checks every kind. Further
 * tests cover string escaping and invalid UTF-8 replacement at every position around the writer's
 * block scan. The generic value writer must match nlohmann's dump for valid input, yet sort keys
 * and not throw where dump would.
 */
#include "records/writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

namespace {

using namespace vl::records;

// One named expectation: two closures that produce the pretty and compact text, plus the exact
// strings they must give. Using closures lets records of different types share one vector.
struct Case {
    std::string name;
    std::function<std::string()> pretty;
    std::function<std::string()> compact;
    std::string want_pretty;
    std::string want_compact;
};

// The record is captured by value in both closures, so each call writes its own copy long after
// the case is built and returned.
template <class R>
Case record_case(std::string name, R record, std::string want_pretty, std::string want_compact) {
    return {std::move(name), [record] { return to_pretty_json(record); },
            [record] { return to_compact_json(record); }, std::move(want_pretty), std::move(want_compact)};
}

// The list counterpart of record_case; an empty vector is allowed and writes [] in both forms.
template <class R>
Case list_case(std::string name, std::vector<R> records, std::string want_pretty, std::string want_compact) {
    return {std::move(name), [records] { return list_to_pretty_json(records); },
            [records] { return list_to_compact_json(records); }, std::move(want_pretty),
            std::move(want_compact)};
}

// body and created_at are built from id, so id "2" gives body "body 2" and a created_at ending in
// 2. This works only for one-character ids.
Comment comment(std::string id, std::optional<std::string> user) {
    return Comment{id, "body " + id, std::move(user), "2026-01-0" + id};
}

// Sets only the fields the detail cases vary, plus a fixed id, title and url. Every other field
// keeps its default, so it prints as null.
IssueDetail detail(std::string identifier, OptText description, std::int32_t priority,
                   std::vector<Comment> comments) {
    IssueDetail d;
    d.id = "i1";
    d.identifier = std::move(identifier);
    d.title = "T";
    d.description = std::move(description);
    d.priority = priority;
    d.url = "u";
    d.comments = std::move(comments);
    return d;
}

// Each case gives the whole expected text, so any change in key order, spacing, escaping or null
// handling fails it.
std::vector<Case> cases() {
    const Team eng{"t1", "ENG", "Eng"};
    return {
        record_case("team", eng, "{\n  \"id\": \"t1\",\n  \"key\": \"ENG\",\n  \"name\": \"Eng\"\n}",
                    R"({"id":"t1","key":"ENG","name":"Eng"})"),
        record_case("user without email", User{"u1", "Ann", std::nullopt, false},
                    "{\n  \"id\": \"u1\",\n  \"name\": \"Ann\",\n  \"email\": null,\n  \"active\": false\n}",
                    R"({"id":"u1","name":"Ann","email":null,"active":false})"),
        record_case("user with empty email", User{"u1", "Ann", "", true},
                    "{\n  \"id\": \"u1\",\n  \"name\": \"Ann\",\n  \"email\": \"\",\n  \"active\": true\n}",
                    R"({"id":"u1","name":"Ann","email":"","active":true})"),
        record_case(
            "cycle", Cycle{"c1", "Sprint", "ENG", "2026-01-01", std::nullopt},
            "{\n  \"id\": \"c1\",\n  \"name\": \"Sprint\",\n  \"team_key\": \"ENG\",\n"
            "  \"starts_at\": \"2026-01-01\",\n  \"ends_at\": null\n}",
            R"({"id":"c1","name":"Sprint","team_key":"ENG","starts_at":"2026-01-01","ends_at":null})"),
        record_case(
            "issue puts priority before url and keeps the minimum",
            [] {
                // identifier is never set, so it prints as "". Issue writes description after
                // team_key, whereas IssueDetail writes it right after title. In both, priority
                // comes before url.
                Issue i;
                i.id = "i1";
                i.title = "T";
                // The most negative 32-bit value must be written in full as -2147483648.
                i.priority = INT32_MIN;
                i.url = "https://x/1";
                i.due_date = "2026-02-02";
                return i;
            }(),
            "{\n  \"id\": \"i1\",\n  \"identifier\": \"\",\n  \"title\": \"T\",\n"
            "  \"priority\": -2147483648,\n  \"url\": \"https://x/1\",\n  \"state_name\": null,\n"
            "  \"state_type\": null,\n  \"assignee_name\": null,\n  \"team_key\": null,\n"
            "  \"description\": null,\n  \"created_at\": null,\n  \"updated_at\": null,\n"
            "  \"due_date\": \"2026-02-02\"\n}",
            R"({"id":"i1","identifier":"","title":"T","priority":-2147483648,"url":"https://x/1",)"
            R"("state_name":null,"state_type":null,"assignee_name":null,"team_key":null,)"
            R"("description":null,"created_at":null,"updated_at":null,"due_date":"2026-02-02"})"),
        record_case(
            "label", Label{"l1", "bug", "#ff0000", std::nullopt},
            "{\n  \"id\": \"l1\",\n  \"name\": \"bug\",\n  \"color\": \"#ff0000\",\n  \"team_key\": null\n}",
            R"({"id":"l1","name":"bug","color":"#ff0000","team_key":null})"),
        record_case("project", Project{"p1", "P", "started", std::nullopt, "ENG"},
                    "{\n  \"id\": \"p1\",\n  \"name\": \"P\",\n  \"state\": \"started\",\n  \"url\": null,\n"
                    "  \"team_key\": \"ENG\"\n}",
                    R"({"id":"p1","name":"P","state":"started","url":null,"team_key":"ENG"})"),
        record_case("document", Document{"d1", "Doc", std::nullopt, std::nullopt, "line1\nline2"},
                    "{\n  \"id\": \"d1\",\n  \"title\": \"Doc\",\n  \"slug\": null,\n  \"url\": null,\n"
                    "  \"content\": \"line1\\nline2\"\n}",
                    R"({"id":"d1","title":"Doc","slug":null,"url":null,"content":"line1\nline2"})"),
        record_case(
            "attachment", Attachment{"a1", std::nullopt, "https://a", "i1"},
            "{\n  \"id\": \"a1\",\n  \"title\": null,\n  \"url\": \"https://a\",\n  \"issue_id\": \"i1\"\n}",
            R"({"id":"a1","title":null,"url":"https://a","issue_id":"i1"})"),
        record_case("workflow state", WorkflowState{"s1", "Done", "completed", std::nullopt},
                    "{\n  \"id\": \"s1\",\n  \"name\": \"Done\",\n  \"type\": \"completed\",\n  "
                    "\"team_key\": null\n}",
                    R"({"id":"s1","name":"Done","type":"completed","team_key":null})"),
        record_case(
            "issue detail without comments", detail("ENG-1", std::nullopt, 1000, {}),
            "{\n  \"id\": \"i1\",\n  \"identifier\": \"ENG-1\",\n  \"title\": \"T\",\n"
            "  \"description\": null,\n  \"priority\": 1000,\n  \"url\": \"u\",\n  \"state_name\": null,\n"
            "  \"state_type\": null,\n  \"assignee_name\": null,\n  \"team_key\": null,\n"
            "  \"comments\": []\n}",
            R"({"id":"i1","identifier":"ENG-1","title":"T","description":null,"priority":1000,"url":"u",)"
            R"("state_name":null,"state_type":null,"assignee_name":null,"team_key":null,"comments":[]})"),
        record_case(
            "issue detail with comments nests them at six spaces",
            [] {
                // The comments array holds objects at depth 2, so their braces are indented four
                // spaces and their fields six. The second comment has no user_name, so it prints
                // null there.
                IssueDetail d = detail("ENG-1", "D", -1, {comment("1", "Ann"), comment("2", std::nullopt)});
                d.team_key = "ENG";
                return d;
            }(),
            "{\n  \"id\": \"i1\",\n  \"identifier\": \"ENG-1\",\n  \"title\": \"T\",\n"
            "  \"description\": \"D\",\n  \"priority\": -1,\n  \"url\": \"u\",\n  \"state_name\": null,\n"
            "  \"state_type\": null,\n  \"assignee_name\": null,\n  \"team_key\": \"ENG\",\n"
            "  \"comments\": [\n"
            "    {\n      \"id\": \"1\",\n      \"body\": \"body 1\",\n      \"user_name\": \"Ann\",\n"
            "      \"created_at\": \"2026-01-01\"\n    },\n"
            "    {\n      \"id\": \"2\",\n      \"body\": \"body 2\",\n      \"user_name\": null,\n"
            "      \"created_at\": \"2026-01-02\"\n    }\n"
            "  ]\n}",
            R"({"id":"i1","identifier":"ENG-1","title":"T","description":"D","priority":-1,"url":"u",)"
            R"("state_name":null,"state_type":null,"assignee_name":null,"team_key":"ENG","comments":[)"
            R"({"id":"1","body":"body 1","user_name":"Ann","created_at":"2026-01-01"},)"
            R"({"id":"2","body":"body 2","user_name":null,"created_at":"2026-01-02"}]})"),
        list_case("empty list", std::vector<Team>{}, "[]", "[]"),
        list_case("list of two teams", std::vector<Team>{eng, Team{"t2", "OPS", "Ops"}},
                  "[\n  {\n    \"id\": \"t1\",\n    \"key\": \"ENG\",\n    \"name\": \"Eng\"\n  },\n"
                  "  {\n    \"id\": \"t2\",\n    \"key\": \"OPS\",\n    \"name\": \"Ops\"\n  }\n]",
                  R"([{"id":"t1","key":"ENG","name":"Eng"},{"id":"t2","key":"OPS","name":"Ops"}])"),
    };
}

// All cases run inside one test, so SCOPED_TRACE tags each failure with its case name.
TEST(RecordWriter, WritesEveryRecordKindInBothForms) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.pretty(), c.want_pretty);
        EXPECT_EQ(c.compact(), c.want_compact);
    }
}

// 36 bytes = 2 for the braces + 2 for the commas + 3 for the colons + 15 for the quoted keys + 14
// for the quoted values. Any stray byte changes the count.
TEST(RecordWriter, CompactTeamIsExactlyThirtySixBytes) {
    EXPECT_EQ(to_compact_json(Team{"t1", "ENG", "Eng"}).size(), 36u);
}

TEST(RecordWriter, EscapesTextByTheTable) {
    const struct {
        std::string text;
        std::string written;
    } table[] = {
        {"a\tb\"c\x01", R"("a\tb\"c\u0001")"},
        {"back\\slash", R"("back\\slash")"},
        {"\b\f\n\r", R"("\b\f\n\r")"},
        {std::string("nul\0", 4) + "\x1f", R"("nul\u0000\u001f")"},
        {"caf\xC3\xA9 / \x7F", "\"caf\xC3\xA9 / \x7F\""},
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
        {"", R"("")"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.written);
        std::string out;
        append_json_string(out, row.text);
        EXPECT_EQ(out, row.written);
        // Keys go through the same escaping as values, in both layouts.
        EXPECT_EQ(to_compact_json(Team{row.text, "k", "n"}),
                  R"({"id":)" + row.written + R"(,"key":"k","name":"n"})");
    }
}

// Each ill-formed piece becomes U+FFFD, written as its three UTF-8 bytes. A valid but cut-short
// prefix such as \xE2\x82 counts as one piece. A byte that cannot start or continue a sequence is
// a piece of its own, so the overlong, surrogate and out-of-range rows give one mark per byte.
TEST(RecordWriter, ReplacesInvalidUtf8InsteadOfPassingItOn) {
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        std::string text;
        std::string written;
    } table[] = {
        {"a\xFFz", "\"a" + fffd + "z\""},
        {"\xC3", "\"" + fffd + "\""},                        // cut short at the end
        {"\xE2\x82z", "\"" + fffd + "z\""},                  // one mark for the whole broken sequence
        {"\xC0\x80", "\"" + fffd + fffd + "\""},             // overlong form
        {"\xED\xA0\x80", "\"" + fffd + fffd + fffd + "\""},  // encoded surrogate
        {"\xF4\x90\x80\x80", "\"" + fffd + fffd + fffd + fffd + "\""},  // beyond U+10FFFF
    };
    for (const auto& row : table) {
        std::string out;
        append_json_string(out, row.text);
        EXPECT_EQ(out, row.written);
    }
}

// Strings are scanned sixteen and eight bytes at a time and copied in runs:
// each piece that needs attention, at every offset around those blocks,
// is written as it is on its own, and a string goes onto the end of what
// the buffer already holds.
TEST(RecordWriter, EscapesAlikeWhereverThePiecesLie) {
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        std::string text;
        std::string written;  // between the quotes
    } pieces[] = {
        {"\t", R"(\t)"},
        {"\"", R"(\")"},
        {"\\", R"(\\)"},
        {"\x01", R"(\u0001)"},
        {"\x1F", R"(\u001f)"},
        {"\x7F", "\x7F"},
        {"/", "/"},
        {"\xC3\xA9", "\xC3\xA9"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\xC3", fffd},
        {"\xE2\x82", fffd},
        {"\xC3\n", fffd + R"(\n)"},
        {"\xED\xA0\x80", fffd + fffd + fffd},
    };
    for (const auto& piece : pieces) {
        // before covers 0 through 40, and after takes values around 8 and 16. Together they place
        // each piece at every offset inside and across the eight- and sixteen-byte blocks,
        // followed by tails of every nearby length. For example, before = 15 splits \xC3\xA9
        // across the first sixteen-byte boundary.
        for (std::size_t before = 0; before <= 40; ++before) {
            for (const std::size_t after : {0, 1, 7, 8, 9, 15, 16, 17}) {
                const std::string pad_before(before, 'a'), pad_after(after, 'b');
                // out starts with "held:", so any change to the bytes already there shows up in
                // the comparison.
                std::string out = "held:";
                append_json_string(out, pad_before + piece.text + pad_after);
                // ASSERT_EQ ends the test at the first mismatch, and the streamed counts locate
                // that mismatch. Otherwise one fault could be reported at up to 41 × 8 = 328
                // layouts per piece.
                ASSERT_EQ(out, "held:\"" + pad_before + piece.written + pad_after + "\"")
                    << before << " " << after;
            }
        }
    }
}

TEST(GenericValueWriter, IndentsDeepNestingLikeAnyOther) {
    // Deeper than the indents the writer keeps ready in one piece.
    nlohmann::json value = "bottom";
    // Arrays and objects alternate 60 deep around a string, so the innermost line is indented 120
    // spaces. The reference output is nlohmann's own dump with an indent of 2.
    for (int depth = 0; depth < 60; ++depth)
        value = depth % 2 == 0 ? nlohmann::json::array({1, value}) : nlohmann::json::object({{"k", value}});
    EXPECT_EQ(value_to_pretty_json(value), value.dump(2));
    EXPECT_EQ(value_to_compact_json(value), value.dump());
}

// The *_to_value results are nlohmann::json objects, whose keys are kept sorted. So the generic
// writer prints active before email, unlike the record writer's declared order.
TEST(GenericValueWriter, PrintsListsWithSortedKeys) {
    const std::vector<User> users{User{"u1", "Ann", std::nullopt, true}};
    EXPECT_EQ(value_to_compact_json(users_to_value(users)),
              R"([{"active":true,"email":null,"id":"u1","name":"Ann"}])");
    EXPECT_EQ(
        value_to_pretty_json(users_to_value(users)),
        "[\n  {\n    \"active\": true,\n    \"email\": null,\n    \"id\": \"u1\",\n    \"name\": \"Ann\"\n"
        "  }\n]");
    EXPECT_EQ(value_to_compact_json(teams_to_value({Team{"t1", "ENG", "Eng"}})),
              R"([{"id":"t1","key":"ENG","name":"Eng"}])");
    EXPECT_EQ(value_to_compact_json(labels_to_value({Label{"l1", "bug", std::nullopt, "ENG"}})),
              R"([{"color":null,"id":"l1","name":"bug","team_key":"ENG"}])");
    EXPECT_EQ(value_to_compact_json(cycles_to_value({Cycle{"c1", "S", "ENG", "a", std::nullopt}})),
              R"([{"ends_at":null,"id":"c1","name":"S","starts_at":"a","team_key":"ENG"}])");
    EXPECT_EQ(value_to_compact_json(teams_to_value({})), "[]");
}

TEST(GenericValueWriter, WritesEveryKindOfValue) {
    // Covers every value kind. The largest unsigned 64-bit integer survives exactly, and 1e16
    // prints as 1e+16. Empty {} and [] stay on one line even in pretty form, and the empty key
    // sorts first.
    const nlohmann::json value = nlohmann::json::parse(
        R"({"z":[1,-2,18446744073709551615,2.5,1e16,true,null,{},[]],"a":{"b":"x/y\u0001"},"":0})");
    EXPECT_EQ(value_to_compact_json(value),
              R"({"":0,"a":{"b":"x/y\u0001"},"z":[1,-2,18446744073709551615,2.5,1e+16,true,null,{},[]]})");
    EXPECT_EQ(
        value_to_pretty_json(value),
        "{\n  \"\": 0,\n  \"a\": {\n    \"b\": \"x/y\\u0001\"\n  },\n  \"z\": [\n    1,\n    -2,\n"
        "    18446744073709551615,\n    2.5,\n    1e+16,\n    true,\n    null,\n    {},\n    []\n  ]\n}");
    // A top-level scalar is written bare, with no indentation or trailing newline.
    EXPECT_EQ(value_to_pretty_json(nlohmann::json("top")), R"("top")");
    EXPECT_EQ(value_to_pretty_json(nlohmann::json(nullptr)), "null");
}

TEST(GenericValueWriter, NeverThrowsOnInvalidUtf8) {
    nlohmann::json value = nlohmann::json::object();
    // The bad byte in the key and the cut-short sequence in the value must both come out as
    // U+FFFD.
    value["bad\xFF"] = "x\xC3";
    EXPECT_THROW((void)value.dump(), nlohmann::json::type_error);  // the library's own dump refuses it
    EXPECT_EQ(value_to_compact_json(value), "{\"bad\xEF\xBF\xBD\":\"x\xEF\xBF\xBD\"}");
}

}  // namespace
