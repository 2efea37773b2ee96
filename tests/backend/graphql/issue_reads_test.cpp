/*
 * Checks how the GraphQL backend lists and fetches issues, each case on a fresh ScriptedBackend
 * whose HTTP fake answers from a queue and records every request. list_issues turns an
 * IssueListQuery into a filter of comparison operators sent as variables, but applies search and
 * show_completed to the nodes it gets back. An assignee of me or an email address costs one lookup
 * request before the list. get_issue sends the id untouched, falls back to defaults for fields of
 * the wrong type, and gives NotFound when no issue object comes back.
 */
#include <gtest/gtest.h>

#include "backend/graphql/scripted_backend.h"

namespace vl::backend::graphql {
namespace {

using nlohmann::json;
using testing::ScriptedBackend;

// With this uuid-shaped value, project and cycle match by id, while assignee still matches by
// name.
constexpr const char* kUuid = testing::kSomeUuid;

// hasNextPage false keeps each listing to a single request, which the request counts below rely
// on.
json issues_data(json nodes) {
    return {{"issues", {{"nodes", std::move(nodes)}, {"pageInfo", {{"hasNextPage", false}}}}}};
}

// The filter sent for one query, answered with no issues.
json filter_of(const IssueListQuery& query) {
    // A fresh backend per call keeps earlier requests out of the count. Anything other than
    // exactly one request gives null JSON, so the comparison fails instead of reading a request
    // that may not exist.
    ScriptedBackend s;
    s.http->answer_data(issues_data(json::array()));
    EXPECT_TRUE(s.backend.list_issues(query));
    return s.sent() == 1 ? s.variables(0).at("filter") : json();
}

TEST(ListIssues, SendsTheStoredTextWithFirstFilterAndIncludeArchived) {
    ScriptedBackend s;
    s.http->answer_data(issues_data(json::array()));
    // A limit of 0 goes out as first 1, and the variables reach the body with their keys sorted,
    // as the body's ending shows.
    ASSERT_TRUE(s.backend.list_issues(IssueListQuery{.limit = 0}));
    ASSERT_EQ(s.sent(), 1u);
    // The length and both ends pin the stored text, so any whitespace change to it fails here.
    EXPECT_EQ(s.query(0).size(), 584u);
    EXPECT_EQ(s.operation(0), "ListIssues");
    EXPECT_TRUE(
        s.query(0).starts_with("\n            query ListIssues($first: Int!, $filter: IssueFilter, "));
    EXPECT_TRUE(s.query(0).ends_with("\n            }\n        "));
    EXPECT_EQ(s.variables(0), (json{{"filter", json::object()}, {"first", 1}, {"includeArchived", false}}));
    EXPECT_TRUE(s.http->requests()[0].body.ends_with(
        R"(,"variables":{"filter":{},"first":1,"includeArchived":false}})"));

    // Limits from 1 up to the largest uint32 are sent as given, with includeArchived true when
    // asked for.
    for (std::uint32_t limit : {1u, 50u, 4294967295u}) {
        ScriptedBackend t;
        t.http->answer_data(issues_data(json::array()));
        ASSERT_TRUE(t.backend.list_issues(IssueListQuery{.include_archived = true, .limit = limit}));
        EXPECT_EQ(t.variables(0),
                  (json{{"filter", json::object()}, {"first", limit}, {"includeArchived", true}}));
    }
}

// One filter entry at a time, then all of them together; order_by and the
// two client-side fields never reach the filter.
TEST(ListIssues, FilterEntries) {
    // Rows worth noting: a uuid assignee still matches by name, and state with exclude_state share
    // one name object holding eq and neq. Duplicate labels are kept, and texts are neither trimmed
    // nor dropped when empty.
    const struct {
        const char* name;
        IssueListQuery query;
        json filter;
    } cases[] = {
        {"team", {.team = "ENG"}, {{"team", {{"key", {{"eq", "ENG"}}}}}}},
        {"plain assignee", {.assignee = "Ann Smith"}, {{"assignee", {{"name", {{"eq", "Ann Smith"}}}}}}},
        {"uuid assignee", {.assignee = kUuid}, {{"assignee", {{"name", {{"eq", kUuid}}}}}}},
        {"state", {.state = "Todo"}, {{"state", {{"name", {{"eq", "Todo"}}}}}}},
        {"exclude state", {.exclude_state = "Done"}, {{"state", {{"name", {{"neq", "Done"}}}}}}},
        {"state and exclude",
         {.state = "Todo", .exclude_state = "Done"},
         {{"state", {{"name", {{"eq", "Todo"}, {"neq", "Done"}}}}}}},
        {"labels", {.label = {"bug", "ui", "bug"}}, {{"labels", {{"name", {{"in", {"bug", "ui", "bug"}}}}}}}},
        {"project name", {.project = "Apollo"}, {{"project", {{"name", {{"eq", "Apollo"}}}}}}},
        {"project id", {.project = kUuid}, {{"project", {{"id", {{"eq", kUuid}}}}}}},
        {"cycle name", {.cycle = "Sprint 3"}, {{"cycle", {{"name", {{"eq", "Sprint 3"}}}}}}},
        {"cycle id", {.cycle = kUuid}, {{"cycle", {{"id", {{"eq", kUuid}}}}}}},
        {"created before", {.created_before = "2024-02-01"}, {{"createdAt", {{"lt", "2024-02-01"}}}}},
        {"created range",
         {.created_after = "a", .created_before = "b"},
         {{"createdAt", {{"gt", "a"}, {"lt", "b"}}}}},
        {"updated after", {.updated_after = "P2W"}, {{"updatedAt", {{"gt", "P2W"}}}}},
        {"completed range",
         {.completed_after = "x", .completed_before = "y"},
         {{"completedAt", {{"gt", "x"}, {"lt", "y"}}}}},
        {"due date and after",
         {.due_date = "2024-03-01", .due_date_after = "2024-01-01"},
         {{"dueDate", {{"eq", "2024-03-01"}, {"gt", "2024-01-01"}}}}},
        {"due before", {.due_date_before = "z"}, {{"dueDate", {{"lt", "z"}}}}},
        {"texts unchanged",
         {.team = " eng ", .state = ""},
         {{"team", {{"key", {{"eq", " eng "}}}}}, {"state", {{"name", {{"eq", ""}}}}}}},
        {"client side only",
         {.search = "x", .order_by = "createdAt", .show_completed = true},
         json::object()},
    };
    json all = json::object();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(filter_of(c.query), c.filter);
    }
    // Every filterable field at once. Each field keeps the operators of its single cases, and
    // updated_before adds lt beside gt under updatedAt.
    const IssueListQuery everything{.team = "ENG",
                                    .assignee = "Ann",
                                    .state = "Todo",
                                    .exclude_state = "Done",
                                    .label = {"bug"},
                                    .project = "Apollo",
                                    .cycle = kUuid,
                                    .created_after = "c1",
                                    .created_before = "c2",
                                    .updated_after = "u1",
                                    .updated_before = "u2",
                                    .completed_after = "d1",
                                    .completed_before = "d2",
                                    .due_date = "e0",
                                    .due_date_after = "e1",
                                    .due_date_before = "e2"};
    EXPECT_EQ(filter_of(everything), json::parse(R"({
        "assignee": {"name": {"eq": "Ann"}},
        "completedAt": {"gt": "d1", "lt": "d2"},
        "createdAt": {"gt": "c1", "lt": "c2"},
        "cycle": {"id": {"eq": "123e4567-e89b-12d3-a456-426614174000"}},
        "dueDate": {"eq": "e0", "gt": "e1", "lt": "e2"},
        "labels": {"name": {"in": ["bug"]}},
        "project": {"name": {"eq": "Apollo"}},
        "state": {"name": {"eq": "Todo", "neq": "Done"}},
        "team": {"key": {"eq": "ENG"}},
        "updatedAt": {"gt": "u1", "lt": "u2"}})"));
}

TEST(ListIssues, AssigneeResolvesMeAndEmailsFirst) {
    ScriptedBackend me;
    me.http->answer_data({{"viewer", {{"id", "u-me"}}}});
    me.http->answer_data(issues_data(json::array()));
    // An assignee of me, in any case, is first resolved with a ViewerId request, and the list then
    // filters by the viewer's id instead of a name.
    ASSERT_TRUE(me.backend.list_issues(IssueListQuery{.assignee = "ME"}));
    ASSERT_EQ(me.sent(), 2u);
    EXPECT_EQ(me.operation(0), "ViewerId");
    EXPECT_EQ(me.variables(1).at("filter"), (json{{"assignee", {{"id", {{"eq", "u-me"}}}}}}));

    ScriptedBackend unknown;
    unknown.http->answer_data({{"users", {{"nodes", json::array()}}}});
    unknown.http->answer_data(issues_data(json::array()));
    // An email with no matching user still costs a UserByEmail request, after which the filter
    // falls back to matching the name against the email text.
    ASSERT_TRUE(unknown.backend.list_issues(IssueListQuery{.assignee = "nobody@example.com"}));
    ASSERT_EQ(unknown.sent(), 2u);
    EXPECT_EQ(unknown.operation(0), "UserByEmail");
    EXPECT_EQ(unknown.variables(1).at("filter"),
              (json{{"assignee", {{"name", {{"eq", "nobody@example.com"}}}}}}));

    ScriptedBackend failing;
    // A 500 on the lookup fails the whole listing as GraphqlHttp, and no list request follows.
    failing.http->answer_body("", 500);
    const auto result = failing.backend.list_issues(IssueListQuery{.assignee = "me"});
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().is<records::GraphqlHttp>());
    EXPECT_EQ(failing.sent(), 1u);
}

json issue_node(const char* identifier, const char* title, json state_type) {
    return {{"id", std::string("id-") + identifier},
            {"identifier", identifier},
            {"title", title},
            {"priority", 1},
            {"url", "u"},
            {"state", {{"name", "S"}, {"type", std::move(state_type)}}}};
}

// An error yields an empty list, so a failed call shows up as mismatched identifiers.
std::vector<std::string> identifiers(const Result<std::vector<records::Issue>>& issues) {
    std::vector<std::string> out;
    if (issues) {
        for (const auto& issue : *issues) out.push_back(issue.identifier);
    }
    return out;
}

TEST(ListIssues, SearchAndCompletedFilterAfterTheAnswer) {
    // By default only a state type of exactly completed is hidden, so OPS-3 with Completed and
    // ENG-4 with a null type stay. The null node stays too, with an empty identifier, until a
    // non-empty search drops it.
    const json nodes = {issue_node("ENG-1", "Fix login", "started"),
                        issue_node("ENG-2", "Crash on \xC3\x89TAT page", "completed"),
                        issue_node("OPS-3", "Login timeout", "Completed"),
                        issue_node("ENG-4", "Docs", nullptr), json(nullptr)};
    // Search ignores case and matches identifiers as well as titles: eng- finds ENG-1 and ENG-4,
    // and ENG-2 only once show_completed lets it through. An empty search keeps what no search
    // keeps.
    const struct {
        IssueListQuery query;
        std::vector<std::string> kept;
    } cases[] = {
        {{}, {"ENG-1", "OPS-3", "ENG-4", ""}},
        {{.show_completed = true}, {"ENG-1", "ENG-2", "OPS-3", "ENG-4", ""}},
        {{.search = "LOGIN"}, {"ENG-1", "OPS-3"}},
        {{.search = "eng-"}, {"ENG-1", "ENG-4"}},
        {{.search = "eng-", .show_completed = true}, {"ENG-1", "ENG-2", "ENG-4"}},
        {{.search = "\xC3\xA9tat", .show_completed = true}, {"ENG-2"}},
        {{.search = ""}, {"ENG-1", "OPS-3", "ENG-4", ""}},
        {{.search = "nothing"}, {}},
    };
    for (const auto& c : cases) {
        ScriptedBackend s;
        s.http->answer_data(issues_data(nodes));
        EXPECT_EQ(identifiers(s.backend.list_issues(c.query)), c.kept) << c.query.search.value_or("<none>");
    }
}

TEST(ListIssues, AnswersWithoutANodesArrayAreEmpty) {
    // A null nodes field, a null issues field, null or array data, a nodes object instead of an
    // array and a missing issues key all give an empty list, not an error.
    for (const char* data : {R"({"issues": {"nodes": null}})", R"({"issues": null})", "null", "[]",
                             R"({"issues": {"nodes": {"0": {}}}})", R"({})"}) {
        ScriptedBackend s;
        s.http->answer_data(json::parse(data));
        const auto issues = s.backend.list_issues({});
        ASSERT_TRUE(issues) << data;
        EXPECT_TRUE(issues->empty()) << data;
    }
}

TEST(GetIssue, SendsTheIdUnchangedAndMapsTheDetail) {
    ScriptedBackend s;
    s.http->answer_data(json::parse(R"({"issue": {
        "id": "i1", "identifier": "ENG-7", "title": "T", "description": "D", "priority": 4294967297, "url": "u",
        "state": {"name": "Todo", "type": "unstarted"}, "assignee": null, "team": {"key": "ENG"},
        "comments": {"nodes": [{"id": "c1", "body": "hi", "createdAt": "t1", "user": {"name": "Ann"}},
                               {"id": "c2", "createdAt": "t2", "user": null}]}}})"));
    // The id goes out untouched, trailing space and case included, while the detail takes ENG-7
    // from the answer.
    const auto detail = s.backend.get_issue("eng-7 ");
    ASSERT_TRUE(detail);
    EXPECT_EQ(s.query(0).size(), 389u);
    EXPECT_EQ(s.operation(0), "GetIssue");
    EXPECT_EQ(s.variables(0), (json{{"id", "eng-7 "}}));
    // 4294967297 is 2^32 + 1 and comes back as priority 1, its low 32 bits. A comment with no body
    // gets an empty one, a null user leaves no user name, and a null assignee is no error.
    EXPECT_EQ(*detail, (records::IssueDetail{
                           .id = "i1",
                           .identifier = "ENG-7",
                           .title = "T",
                           .description = "D",
                           .priority = 1,
                           .url = "u",
                           .state_name = "Todo",
                           .state_type = "unstarted",
                           .team_key = "ENG",
                           .comments = {{.id = "c1", .body = "hi", .user_name = "Ann", .created_at = "t1"},
                                        {.id = "c2", .body = "", .created_at = "t2"}},
                       }));
}

TEST(GetIssue, PartialIssuesTakeTheFallbacks) {
    // A non-string title, a priority written as 2.0, an array or a number in place of the issue,
    // and null comment nodes each leave defaults, with id and identifier both taken from the
    // requested id.
    for (const char* issue :
         {R"({"title": 5, "priority": 2.0})", "[]", "7", R"({"comments": {"nodes": null}})"}) {
        ScriptedBackend s;
        s.http->answer_data({{"issue", json::parse(issue)}});
        EXPECT_EQ(s.backend.get_issue("ENG-9"), (records::IssueDetail{.id = "ENG-9", .identifier = "ENG-9"}))
            << issue;
    }
}

TEST(GetIssue, MissingOrNullIssueIsNotFoundWithTheIdAsTyped) {
    // A null issue, no issue key, null data and an array all become NotFound holding the id as
    // typed, lower case included.
    for (const char* data : {R"({"issue": null})", "{}", "null", "[1]"}) {
        ScriptedBackend s;
        s.http->answer_data(json::parse(data));
        EXPECT_EQ(s.backend.get_issue("breltan-737"),
                  std::unexpected(records::BackendError(records::NotFound{"breltan-737"})))
            << data;
    }
}

}  // namespace
}  // namespace vl::backend::graphql
