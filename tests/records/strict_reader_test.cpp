/*
 * Checks the strict record readers against their exact error texts. The list parsers read JSON
 * text and report a line and column. The decoders take an already parsed nlohmann::json and report
 * no position. The record shape tables drive both. A record may come as a keyed object or as an
 * array holding every field in declared order. Unknown keys are skipped, while duplicate or
 * missing fields are errors. A round-trip test feeds the writer's compact and pretty output back
 * through the readers, so writer and readers must agree on keys and field order.
 */
#include "records/strict_reader.h"

#include <gtest/gtest.h>

#include "records/record_shapes.h"
#include "records/writer.h"
#include "strictjson/text_reader.h"
#include "strictjson/value_reader.h"

namespace vl::records {
namespace {

using nlohmann::json;

// Turns a read into one comparable string: "ok" on success, otherwise the error's display text.
// Every case can then be checked with a single EXPECT_EQ, and a failure prints the whole message.
template <class T>
std::string outcome(const Read<T>& read) {
    return read ? "ok" : read.error().display();
}

// One input with its expected outcome, where display is either "ok" or the full error message
// including its position.
struct Case {
    std::string text;
    std::string display;
};

TEST(StrictListReaders, TeamListEdgeCases) {
    // Builds 200 levels of alternating `[` (even depths) and `{"k":` (odd depths) around a 1. The
    // closing loop runs from 199 down to 0 so each closer matches its opener. The nesting sits
    // under the unknown key "more", so the "ok" case shows that a skipped value this deep is still
    // read through.
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += i % 2 ? "{\"k\":" : "[";
    deep += "1";
    for (int i = 199; i >= 0; --i) deep += i % 2 ? "}" : "]";
    const Case cases[] = {
        {" \t\r\n[]\r\n", "ok"},
        {R"([["a","b","c"] ["a","b","c"]])", "expected `,` or `]` at line 1 column 16"},
        {R"([] 1)", "trailing characters at line 1 column 4"},
        {R"([{"id":"a","key":"b","name":"c"},{"id":"a","name":"c"}])",
         "missing field `key` at line 1 column 54"},
        {R"([{"id":"a","id":{"x":1}}])", "duplicate field `id` at line 1 column 15"},
        {R"([{"id":"a","key":"b","name":"c","more":)" + deep + "}]", "ok"},
        {"[\r\n{\"id\":\"a\",\r\n   \"key\": 7}]",
         "invalid type: integer `7`, expected a string at line 3 column 11"},
        {"[{\"id\":\"\xC3\xA9\",\"key\":7}]",
         "invalid type: integer `7`, expected a string at line 1 column 19"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome(parse_team_list(c.text)), c.display) << c.text;

    // A single list may mix both forms element by element. The three-element array and the keyed
    // object both read to a Team.
    const auto mixed = parse_team_list(R"([["1","K","one"],{"id":"2","key":"L","name":"two"}])");
    ASSERT_TRUE(mixed);
    EXPECT_EQ(*mixed, (std::vector<Team>{{"1", "K", "one"}, {"2", "L", "two"}}));
}

TEST(StrictListReaders, OptionalRequiredAndArrayFormsPerRecord) {
    // An optional field such as email may be left out of the keyed form. In the array form it must
    // still be present, as null, because the array needs exactly one element per field. A length
    // error is reported at the closing bracket, column 15 in `[["u","n",null]]`. A required
    // boolean rejects null and strings alike.
    const Case cases[] = {
        {R"([{"id":"u","name":"n","active":true}])", "ok"},
        {R"([{"id":"u","name":"n"}])", "missing field `active` at line 1 column 22"},
        {R"([["u","n",null,true]])", "ok"},
        {R"([["u","n",null]])", "invalid length 3, expected struct User with 4 elements at line 1 column 15"},
        {R"([["u","n"]])", "invalid length 2, expected struct User with 4 elements at line 1 column 10"},
        {R"([{"id":"u","email":null,"email":"e"}])", "duplicate field `email` at line 1 column 31"},
        {R"([{"id":"u","name":"n","active":null}])",
         "invalid type: null, expected a boolean at line 1 column 35"},
        {R"([{"id":"u","name":"n","active":"yes"}])",
         "invalid type: string \"yes\", expected a boolean at line 1 column 36"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome(parse_user_list(c.text)), c.display) << c.text;

    // Leaving out an optional key reads it as empty, not as an error.
    const auto user = parse_user_list(R"([{"id":"u","name":"n","active":false}])");
    ASSERT_TRUE(user);
    EXPECT_FALSE(user->at(0).email);

    const auto attachments = parse_attachment_list(R"([{"id":"a","url":"u"}])");
    ASSERT_TRUE(attachments);
    EXPECT_EQ(attachments->at(0), (Attachment{"a", std::nullopt, "u", std::nullopt}));
    EXPECT_EQ(outcome(parse_attachment_list(R"([{"id":"a","title":"t"}])")),
              "missing field `url` at line 1 column 23");

    // stateType is not a WorkflowState key, so it is skipped and type stays empty. The array form
    // fills type by position instead.
    const auto states = parse_workflow_state_list(R"([{"id":"s","name":"Done","stateType":"completed"}])");
    ASSERT_TRUE(states);
    EXPECT_FALSE(states->at(0).type);
    const auto typed = parse_workflow_state_list(R"([["s","Done","completed",null]])");
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->at(0).type, "completed");

    // The remaining kinds each get one missing-field, wrong-type or short-array case. Document's
    // single-element array fails at its closing bracket, column 6.
    EXPECT_EQ(outcome(parse_cycle_list(R"([{"id":"c","name":"n"}])")),
              "missing field `team_key` at line 1 column 22");
    EXPECT_EQ(outcome(parse_label_list(R"([{"id":"l","name":"n","color":5}])")),
              "invalid type: integer `5`, expected a string at line 1 column 31");
    EXPECT_EQ(outcome(parse_project_list(R"([{"id":"p"}])")), "missing field `name` at line 1 column 11");
    EXPECT_EQ(outcome(parse_document_list(R"([["d"]])")),
              "invalid length 1, expected struct Document with 5 elements at line 1 column 6");
}

// Whatever the writer emits, compact or pretty, must read back equal. This includes escaped
// quotes, newlines, tabs, multibyte text and an empty key string.
TEST(StrictListReaders, ReadBackWhatTheWriterWrites) {
    const std::vector<Team> teams{{"1", "ENG", "Engineering \"core\""}, {"2", "", "\xC3\xA9\n"}};
    const std::vector<User> users{{"u", "Ann", std::nullopt, true}, {"v", "Bo", "b@x", false}};
    const std::vector<Label> labels{{"l", "bug", "#f00", std::nullopt}};
    const std::vector<Cycle> cycles{{"c", "C1", "ENG", "2024-01-01", std::nullopt}};
    const std::vector<Document> documents{{"d", "Doc", std::nullopt, "https://x", "line\tone"}};
    const std::vector<Project> projects{{"p", "Proj", "started", std::nullopt, "ENG"}};
    const std::vector<Attachment> attachments{{"a", std::nullopt, "https://a", "i"}};
    const std::vector<WorkflowState> states{{"s", "Todo", "unstarted", "ENG"}};
    EXPECT_EQ(parse_team_list(list_to_compact_json(teams)), teams);
    EXPECT_EQ(parse_team_list(list_to_pretty_json(teams)), teams);
    EXPECT_EQ(parse_user_list(list_to_compact_json(users)), users);
    EXPECT_EQ(parse_label_list(list_to_compact_json(labels)), labels);
    EXPECT_EQ(parse_cycle_list(list_to_compact_json(cycles)), cycles);
    EXPECT_EQ(parse_document_list(list_to_compact_json(documents)), documents);
    EXPECT_EQ(parse_project_list(list_to_pretty_json(projects)), projects);
    EXPECT_EQ(parse_attachment_list(list_to_compact_json(attachments)), attachments);
    EXPECT_EQ(parse_workflow_state_list(list_to_compact_json(states)), states);
}

TEST(ParseJson, ReadsGenericValues) {
    // Unlike the record readers, the generic reader accepts a duplicate key and keeps the later
    // value, so "a" ends false. dump prints the object with its keys sorted.
    const auto value = parse_json(R"( {"b":[1,-1,1.5,"x",null],"a":true,"a":false} )");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->dump(), R"({"a":false,"b":[1,-1,1.5,"x",null]})");
    EXPECT_EQ(outcome(parse_json("[1]\n[2]")), "trailing characters at line 2 column 1");
    EXPECT_EQ(outcome(parse_json("1e400")), "number out of range at line 1 column 5");
}

TEST(StrictValueReaders, RecordsFromGenericValues) {
    // These decoders work on a value that is already parsed, so their messages carry no position.
    // Extra keys are skipped however deeply nested, and key matching is case-sensitive, so "ID"
    // does not count as id.
    const auto team_error = [](const char* text) { return outcome(decode_team(json::parse(text))); };
    EXPECT_EQ(team_error(R"({"id":"i","key":"k","name":"n","extra":[{"a":[[{}]]}]})"), "ok");
    EXPECT_EQ(team_error(R"({"id":5,"name":"n"})"), "invalid type: integer `5`, expected a string");
    EXPECT_EQ(team_error(R"({"ID":"i","key":"k","name":"n"})"), "missing field `id`");
    EXPECT_EQ(team_error(R"(["i","k","n"])"), "ok");
    EXPECT_EQ(team_error(R"(["i","k"])"), "invalid length 2, expected struct Team with 3 elements");
    EXPECT_EQ(team_error("[]"), "invalid length 0, expected struct Team with 3 elements");
    // An array that is too long gets its own message. A wrongly typed element that comes before
    // the excess is still reported first, as the next case shows.
    EXPECT_EQ(team_error(R"(["i","k","n","x"])"), "invalid length 4, expected fewer elements in array");
    EXPECT_EQ(team_error(R"(["i",5,"n","x"])"), "invalid type: integer `5`, expected a string");
    // Any value that is neither an object nor an array is rejected, and the message names both its
    // JSON kind and the record expected.
    EXPECT_EQ(team_error("\"t\""), "invalid type: string \"t\", expected struct Team");
    EXPECT_EQ(team_error("null"), "invalid type: null, expected struct Team");
    EXPECT_EQ(team_error("true"), "invalid type: boolean `true`, expected struct Team");
    EXPECT_EQ(team_error("1.5"), "invalid type: floating point `1.5`, expected struct Team");

    EXPECT_EQ(outcome(decode_workflow_state(json::parse(R"({"type":5,"id":7,"name":"n"})"))),
              "invalid type: integer `7`, expected a string");
    // Neither stateType nor teamKey is a WorkflowState key. Both are skipped, so type and team_key
    // stay empty. In the case above, the error names id rather than the earlier-written type key.
    const auto state =
        decode_workflow_state(json::parse(R"({"id":"s","name":"n","stateType":"x","teamKey":"T"})"));
    ASSERT_TRUE(state);
    EXPECT_EQ(*state, (WorkflowState{"s", "n", std::nullopt, std::nullopt}));

    EXPECT_EQ(outcome(decode_user(json::parse(R"({"id":"u","name":"n","active":null})"))),
              "invalid type: null, expected a boolean");
    const auto user = decode_user(json::parse(R"({"id":"u","name":"n","active":true})"));
    ASSERT_TRUE(user);
    EXPECT_EQ(*user, (User{"u", "n", std::nullopt, true}));

    // A nested team object is not read as team_key.
    const auto label = decode_label(json::parse(R"({"id":"l","name":"n","team":{"key":"T"}})"));
    ASSERT_TRUE(label);
    EXPECT_FALSE(label->team_key);
    // Attachment's array form needs all four elements, even though the last one is optional.
    EXPECT_EQ(outcome(decode_attachment(json::parse(R"(["a",null,"u"])"))),
              "invalid length 3, expected struct Attachment with 4 elements");
    EXPECT_EQ(decode_attachment(json::parse(R"(["a",null,"u",null])")),
              (Attachment{"a", std::nullopt, "u", std::nullopt}));
    EXPECT_EQ(decode_project(json::parse(R"({"id":"p","name":"n","url":"u"})")),
              (Project{"p", "n", std::nullopt, "u", std::nullopt}));
    EXPECT_EQ(decode_document(json::parse(R"(["d","t",null,null,"c"])")),
              (Document{"d", "t", std::nullopt, std::nullopt, "c"}));
    EXPECT_EQ(outcome(decode_project(json::parse("[]"))),
              "invalid length 0, expected struct Project with 5 elements");
}

TEST(StrictValueReaders, CommentLists) {
    // An empty array decodes to an empty list, but null is rejected rather than read as empty.
    EXPECT_EQ(decode_comment_list(json::array()), std::vector<Comment>{});
    EXPECT_EQ(outcome(decode_comment_list(json())), "invalid type: null, expected a sequence");
    EXPECT_EQ(outcome(decode_comment_list(
                  json::parse(R"([{"id":"1","body":"b","created_at":"t"},{"id":"2","body":"b"}])"))),
              "missing field `created_at`");
    // Comment lists mix the array and keyed forms just as record lists do.
    const auto comments = decode_comment_list(
        json::parse(R"([["1","b",null,"t"],{"id":"2","body":"c","user_name":"u","created_at":"s"}])"));
    ASSERT_TRUE(comments);
    EXPECT_EQ(*comments, (std::vector<Comment>{{"1", "b", std::nullopt, "t"}, {"2", "c", "u", "s"}}));
}

// record_shape returns one shared table per record type, listing its fields in declared order. The
// comments field points at the very table record_shape<Comment>() returns, which is why the
// pointer comparison holds.
TEST(RecordShapes, FollowTheDeclaredFields) {
    const auto& detail = record_shape<IssueDetail>();
    EXPECT_EQ(detail.name, "IssueDetail");
    ASSERT_EQ(detail.fields.size(), 11u);
    EXPECT_EQ(detail.fields[10].key, "comments");
    EXPECT_EQ(detail.fields[10].shape, &record_shape<Comment>());

    // record_root supplies the root for reading a record straight from text or from a value. The
    // nested comments list accepts the array form, and priority reads a negative integer.
    const auto read = strictjson::read_text_as<IssueDetail>(
        R"({"id":"i","identifier":"E-1","title":"t","priority":-3,"url":"u",)"
        R"("comments":[["c","b",null,"t"]]})",
        record_root<IssueDetail>());
    ASSERT_TRUE(read) << read.error().display();
    EXPECT_EQ(read->priority, -3);
    EXPECT_EQ(read->comments, (std::vector<Comment>{{"c", "b", std::nullopt, "t"}}));
    // An error inside a nested record keeps its position in the outer text. Here the comment
    // object's closing brace sits at column 86.
    const auto nested = strictjson::read_text_as<IssueDetail>(
        R"({"id":"i","identifier":"E-1","title":"t","priority":1,"url":"u","comments":[{"id":"c"}]})",
        record_root<IssueDetail>());
    EXPECT_EQ(outcome(nested), "missing field `body` at line 1 column 86");

    // labels given as null reads as empty, and estimate reads the integer 2 as 2.0. remove_labels
    // must be present even when it would be empty, as the final case shows.
    const auto update = strictjson::read_value_as<UpdateIssue>(
        json::parse(
            R"({"id":"x","add_labels":["a"],"remove_labels":[],"links":[],"labels":null,"estimate":2})"),
        record_root<UpdateIssue>());
    ASSERT_TRUE(update);
    EXPECT_EQ(update->add_labels, std::vector<std::string>{"a"});
    EXPECT_FALSE(update->labels);
    EXPECT_EQ(update->estimate, 2.0);
    EXPECT_EQ(outcome(strictjson::read_value_as<UpdateIssue>(json::parse(R"({"add_labels":[],"links":[]})"),
                                                             record_root<UpdateIssue>())),
              "missing field `remove_labels`");
}

// The matchers map a key to its index in declared field order and return nullopt for anything
// else. Matching is exact, so a different case, a trailing space, camelCase or a key of another
// record all miss.
TEST(StrictValueReaders, FieldMatchers) {
    const char* project_keys[] = {"id", "name", "state", "url", "team_key"};
    const char* document_keys[] = {"id", "title", "slug", "url", "content"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(project_field_index(project_keys[i]), i);
        EXPECT_EQ(document_field_index(document_keys[i]), i);
    }
    for (const char* ignored : {"", "ID", "teamKey", "title ", "team"})
        EXPECT_EQ(project_field_index(ignored), std::nullopt);
    for (const char* ignored : {"name", "Slug", "body"})
        EXPECT_EQ(document_field_index(ignored), std::nullopt);
}

}  // namespace
}  // namespace vl::records
