/*
 * Tests render_ndjson and json_lines for every record kind. Each record becomes one compact JSON
 * object on its own line, with fields in declaration order and absent values written as null. An
 * empty list gives the empty text. json_lines yields lines without a newline, while
 * render_ndjson's text ends every line, the last included, with one.
 */
#include "render/ndjson.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace vl::records;
using namespace vl::render;

TEST(Ndjson, EmptyListsGiveTheEmptyText) {
    // An empty list yields "", not a single newline.
    EXPECT_EQ(render_ndjson<Team>({}), "");
    EXPECT_EQ(render_ndjson<Issue>({}), "");
    EXPECT_EQ(render_ndjson<Comment>({}), "");
    EXPECT_EQ(render_ndjson<Attachment>({}), "");
}

TEST(Ndjson, EveryKindWritesOneCompactObjectPerLineInFieldOrder) {
    EXPECT_EQ(render_ndjson<Team>(std::vector<Team>{{"t1", "ENG", "Engineering"}}),
              "{\"id\":\"t1\",\"key\":\"ENG\",\"name\":\"Engineering\"}\n");
    EXPECT_EQ(
        render_ndjson<User>(std::vector<User>{{"u1", "Ann", std::nullopt, false}, {"u2", "Bo", "b@x", true}}),
        "{\"id\":\"u1\",\"name\":\"Ann\",\"email\":null,\"active\":false}\n"
        "{\"id\":\"u2\",\"name\":\"Bo\",\"email\":\"b@x\",\"active\":true}\n");
    EXPECT_EQ(render_ndjson<Cycle>(std::vector<Cycle>{{"c1", "C", "ENG", "2024-01-01", std::nullopt}}),
              "{\"id\":\"c1\",\"name\":\"C\",\"team_key\":\"ENG\",\"starts_at\":\"2024-01-01\",\"ends_at\":"
              "null}\n");
    EXPECT_EQ(render_ndjson<Label>(std::vector<Label>{{"l1", "Bug", std::nullopt, "ENG"}}),
              "{\"id\":\"l1\",\"name\":\"Bug\",\"color\":null,\"team_key\":\"ENG\"}\n");
    // An empty content string stays "" and is not turned into null.
    EXPECT_EQ(render_ndjson<Document>(std::vector<Document>{{"d1", "T", std::nullopt, "u", ""}}),
              "{\"id\":\"d1\",\"title\":\"T\",\"slug\":null,\"url\":\"u\",\"content\":\"\"}\n");
    EXPECT_EQ(
        render_ndjson<WorkflowState>(std::vector<WorkflowState>{{"s1", "Todo", "unstarted", std::nullopt}}),
        "{\"id\":\"s1\",\"name\":\"Todo\",\"type\":\"unstarted\",\"team_key\":null}\n");
    EXPECT_EQ(render_ndjson<Project>(std::vector<Project>{{"p1", "P", std::nullopt, std::nullopt, "ENG"}}),
              "{\"id\":\"p1\",\"name\":\"P\",\"state\":null,\"url\":null,\"team_key\":\"ENG\"}\n");
    EXPECT_EQ(render_ndjson<Attachment>(std::vector<Attachment>{{"a1", std::nullopt, "https://a", "i1"}}),
              "{\"id\":\"a1\",\"title\":null,\"url\":\"https://a\",\"issue_id\":\"i1\"}\n");
    EXPECT_EQ(render_ndjson<Comment>(std::vector<Comment>{{"c1", "line\none \u00e9", std::nullopt, "2024"}}),
              "{\"id\":\"c1\",\"body\":\"line\\none \u00e9\",\"user_name\":null,\"created_at\":\"2024\"}\n");
}

TEST(Ndjson, IssueLinesPutPriorityBeforeUrlAndWriteEveryAbsentFieldAsNull) {
    Issue issue;
    issue.id = "i1";
    issue.identifier = "ENG-1";
    issue.title = "T";
    // A negative priority is written as a plain number, and every unset optional field after url
    // appears as null.
    issue.priority = -1;
    issue.url = "u";
    issue.state_name = "Todo";
    // The copy differs only in id, so the two lines must match field for field apart from it.
    Issue second = issue;
    second.id = "i2";
    EXPECT_EQ(render_ndjson<Issue>(std::vector{issue, second}),
              "{\"id\":\"i1\",\"identifier\":\"ENG-1\",\"title\":\"T\",\"priority\":-1,\"url\":\"u\","
              "\"state_name\":\"Todo\",\"state_type\":null,\"assignee_name\":null,\"team_key\":null,"
              "\"description\":null,\"created_at\":null,\"updated_at\":null,\"due_date\":null}\n"
              "{\"id\":\"i2\",\"identifier\":\"ENG-1\",\"title\":\"T\",\"priority\":-1,\"url\":\"u\","
              "\"state_name\":\"Todo\",\"state_type\":null,\"assignee_name\":null,\"team_key\":null,"
              "\"description\":null,\"created_at\":null,\"updated_at\":null,\"due_date\":null}\n");
}

TEST(Ndjson, LinesAreProducedOnePerRecordInOrder) {
    const std::vector<Team> teams = {{"a", "A", "x"}, {"b", "B", "y"}, {"c", "C", "z"}};
    std::vector<std::string> lines;
    for (const std::string& line : json_lines<Team>(teams)) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    // Each line from json_lines has no trailing newline.
    EXPECT_EQ(lines[2], R"({"id":"c","key":"C","name":"z"})");
    const std::string text = render_ndjson<Team>(teams);
    // Three records give exactly three newlines with the last one ending the text, so there is
    // neither a blank line nor a missing final newline.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    EXPECT_TRUE(text.ends_with("}\n"));
}

}  // namespace
