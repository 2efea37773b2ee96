// Reading issues, teams and users through the GraphQL backend, black-box
// against the fake Linear server: the requests each command sends and the
// bytes it prints.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/harness.h"
#include "fakes/fake_linear_server.h"
#include "support/files.h"

namespace vl::e2e {
namespace {

using nlohmann::json;
using testing::FakeLinearServer;
using testing::ReceivedRequest;
using testing::ScriptedReply;

// A UUID-shaped value. Given to --project or --cycle, it becomes an "id" filter. Given to
// --assignee, it stays a "name" filter. Given to team get, it sends GetTeam instead of
// GetTeamByKey.
constexpr const char* kUuid = "123e4567-e89b-12d3-a456-426614174000";

// The fixture every command prints: one issue with every field, one with
// as few as Linear sends; two teams; two users, one without e-mail.
const json kIssues = json::parse(R"({"issues": {"nodes": [
    {"id": "i1", "identifier": "ENG-1", "title": "Fix login", "priority": 2,
     "url": "https://linear.app/acme/issue/ENG-1", "description": "Steps",
     "createdAt": "2024-01-01T00:00:00Z", "updatedAt": "2024-01-02T00:00:00Z", "dueDate": "2024-02-01",
     "state": {"name": "Todo", "type": "unstarted"}, "assignee": {"name": "Ann"}, "team": {"key": "ENG"}},
    {"id": "i2", "identifier": "OPS-7", "title": "Rotate keys", "priority": 0,
     "url": "https://linear.app/acme/issue/OPS-7", "state": null, "assignee": null, "team": {"key": "OPS"}}],
    "pageInfo": {"hasNextPage": false, "endCursor": null}}})");
// The single-issue reply carries two comments, and the second has a null user. The rendered
// goldens therefore cover a comment with no author.
const json kIssue = json::parse(R"({"issue": {
    "id": "i1", "identifier": "ENG-1", "title": "Fix login", "description": "Steps", "priority": 2,
    "url": "https://linear.app/acme/issue/ENG-1", "state": {"name": "Todo", "type": "unstarted"},
    "assignee": {"name": "Ann"}, "team": {"key": "ENG"},
    "comments": {"nodes": [
        {"id": "c_1", "body": "Seen", "createdAt": "2024-01-03T00:00:00Z", "user": {"name": "Bo"}},
        {"id": "c.2", "body": "Fixed", "createdAt": "2024-01-04T00:00:00Z", "user": null}]}}})");
// Two teams. The team get case replies with only the first node, wrapped in its own "teams" list.
const json kTeams = json::parse(R"({"teams": {"nodes": [
    {"id": "t1", "key": "ENG", "name": "Engineering"}, {"id": "t2", "key": "OPS", "name": "Operations"}]}})");
// The second user has a null email and is inactive. That is the shape the user list goldens must
// render.
const json kUsers = json::parse(R"({"users": {"nodes": [
    {"id": "u1", "name": "Ann", "email": "ann@acme.test", "active": true},
    {"id": "u2", "name": "Bo", "email": null, "active": false}]}})");
// GetUser's reply, always the record with id u1. A lookup of "Bo" that resolves to u2 still prints
// this record, so what is printed comes from GetUser and not from the name list.
const json kUser =
    json::parse(R"({"user": {"id": "u1", "name": "Ann", "email": "ann@acme.test", "active": true}})");
// An empty node list with no pageInfo. In json format a listing of it prints "[]\n", which the
// filter tests compare against.
const json kNoIssues = {{"issues", {{"nodes", json::array()}}}};

// Expected output, kept beside this file: graphql_reads/<name>.
std::string golden(const std::string& name) {
    // Golden files live under e2e/graphql_reads and are read whole, so trailing line breaks count
    // when outputs are concatenated.
    return support::read_fixture("e2e/graphql_reads/" + name);
}

// Each test gets a sandbox and a fresh fake server. Replies are scripted per operation and
// consumed in the order they were scripted. Any reply a case leaves unconsumed fails the check in
// restart or TearDown.
class GraphqlReads : public ::testing::Test {
  protected:
    // Runs the command with a test API key and the GraphQL URL of the current server.
    // server_->url() is read on every call, so after restart the next run talks to the new server.
    // Tests needing a redirect or different variables call run directly.
    Outcome vl(std::vector<std::string> words) const {
        return run(sandbox_, {.words = std::move(words),
                              .env = {{"LINEAR_API_KEY", "lin_api_test"},
                                      {"VORREL_LINEAR_GRAPHQL_URL", server_->url()}}});
    }
    // A fresh server for the next case of a table.
    void restart() {
        // Checking before replacing ties a leftover reply to the case that left it, instead of it
        // answering the next case's request.
        EXPECT_THAT(server_->unused(), ::testing::IsEmpty());
        server_ = std::make_unique<FakeLinearServer>();
    }
    std::vector<ReceivedRequest> requests() const { return server_->requests(); }
    // The variables of the n-th request exactly as sent: the text after
    // "variables": in the compact body.
    std::string variables(std::size_t n) const {
        // Taken fresh on each call, so it sees every request made so far, in arrival order.
        const auto all = requests();
        // A placeholder string instead of an exception lets EXPECT_EQ print a readable mismatch
        // when fewer requests arrived.
        if (n >= all.size()) return "<no request " + std::to_string(n) + ">";
        const std::string& body = all[n].body;
        // rfind takes the last marker, since the variables are expected to be the body's final
        // key. The compact body must close with the outer '}'.
        const auto at = body.rfind(",\"variables\":");
        if (at == std::string::npos || !body.ends_with('}')) return "<no variables in " + body + ">";
        // The marker is 13 characters. Its length, plus 1 for the closing brace, is cut away: a
        // body {"query":"q","variables":{"id":"ENG-1"}} yields {"id":"ENG-1"}.
        return body.substr(at + 13, body.size() - at - 14);
    }
    // Operation names in arrival order. Tests compare the whole list, so an extra or reordered
    // request fails.
    std::vector<std::string> operations() const {
        std::vector<std::string> names;
        for (const auto& request : requests()) names.push_back(request.operation);
        return names;
    }

    // Covers the last server of each test, including tests that never call restart.
    void TearDown() override { EXPECT_THAT(server_->unused(), ::testing::IsEmpty()); }

    Sandbox sandbox_;
    std::unique_ptr<FakeLinearServer> server_ = std::make_unique<FakeLinearServer>();
};

// expect_in_every_format calls the lambda once per format. When per_format is set, the golden name
// is completed with the format. Otherwise the single named file must match every format.
TEST_F(GraphqlReads, EveryCommandInEveryFormat) {
    const struct {
        std::vector<std::string> words;
        std::vector<std::pair<std::string, json>> replies;
        std::string golden;  // a name.format file, or a name whose one file serves every format
        // False for team get and user get, whose one golden, a .json file, must match every
        // format.
        bool per_format;
    } cases[] = {
        {{"issue", "list"}, {{"ListIssues", kIssues}}, "issue_list", true},
        {{"issue", "mine"},
         {{"ViewerId", {{"viewer", {{"id", "u1"}}}}}, {"ListIssues", kIssues}},
         "issue_list",
         true},
        {{"issue", "get", "ENG-1"}, {{"GetIssue", kIssue}}, "issue_get", true},
        {{"team", "list"}, {{"ListTeams", kTeams}}, "team_list", true},
        {{"team", "get", "ENG"},
         {{"GetTeamByKey", {{"teams", {{"nodes", {kTeams["teams"]["nodes"][0]}}}}}}},
         "team_get.json",
         false},
        {{"user", "list"}, {{"ListUsers", kUsers}}, "user_list", true},
        {{"user", "get", "me"},
         {{"ViewerId", {{"viewer", {{"id", "u1"}}}}}, {"GetUser", kUser}},
         "user_get.json",
         false},
    };
    for (const auto& c : cases) {
        // The lambda is run once per format, so the replies are scripted again for each run.
        expect_in_every_format(c.words, "e2e/graphql_reads/" + c.golden, c.per_format,
                               [&](const auto& words) {
                                   // Replies are scripted in listed order. issue mine and user get
                                   // me need ViewerId answered before the second request.
                                   for (const auto& [operation, data] : c.replies)
                                       server_->script_data(operation, data);
                                   const Outcome outcome = vl(words);
                                   // Restarting inside the lambda checks that each format run
                                   // consumed its replies and gives the next run an empty server.
                                   restart();
                                   return outcome;
                               });
    }
}

// Each option alone, then all together: the exact variables sent.
TEST_F(GraphqlReads, IssueListFilterVariables) {
    // Defaults are first 50 and includeArchived false. A --limit of 0 is sent as first 1, and
    // 4294967295 passes through unchanged. Repeated --label values gather into one "in" list
    // without splitting on commas. Date values, even "P2W" or "c1", are sent as typed. --search,
    // --order-by and --show-completed leave the variables unchanged. In the combined case, filter
    // keys appear in alphabetical order.
    const struct {
        std::vector<std::string> options;
        std::string variables;
    } cases[] = {
        {{}, R"({"filter":{},"first":50,"includeArchived":false})"},
        {{"--limit", "0", "--include-archived"}, R"({"filter":{},"first":1,"includeArchived":true})"},
        {{"--team", "ENG"}, R"({"filter":{"team":{"key":{"eq":"ENG"}}},"first":50,"includeArchived":false})"},
        {{"--assignee", "Ann Lee"},
         R"({"filter":{"assignee":{"name":{"eq":"Ann Lee"}}},"first":50,"includeArchived":false})"},
        {{"--assignee", kUuid},
         R"({"filter":{"assignee":{"name":{"eq":"123e4567-e89b-12d3-a456-426614174000"}}},"first":50,"includeArchived":false})"},
        {{"--state", "Todo"},
         R"({"filter":{"state":{"name":{"eq":"Todo"}}},"first":50,"includeArchived":false})"},
        {{"--exclude-state", "Done"},
         R"({"filter":{"state":{"name":{"neq":"Done"}}},"first":50,"includeArchived":false})"},
        {{"--state", "Todo", "--exclude-state", "Done"},
         R"({"filter":{"state":{"name":{"eq":"Todo","neq":"Done"}}},"first":50,"includeArchived":false})"},
        {{"--label", "bug", "--label", "a,b"},
         R"({"filter":{"labels":{"name":{"in":["bug","a,b"]}}},"first":50,"includeArchived":false})"},
        {{"--project", "Apollo"},
         R"({"filter":{"project":{"name":{"eq":"Apollo"}}},"first":50,"includeArchived":false})"},
        {{"--project", kUuid},
         R"({"filter":{"project":{"id":{"eq":"123e4567-e89b-12d3-a456-426614174000"}}},"first":50,"includeArchived":false})"},
        {{"--cycle", "Sprint 3"},
         R"({"filter":{"cycle":{"name":{"eq":"Sprint 3"}}},"first":50,"includeArchived":false})"},
        {{"--cycle", kUuid},
         R"({"filter":{"cycle":{"id":{"eq":"123e4567-e89b-12d3-a456-426614174000"}}},"first":50,"includeArchived":false})"},
        {{"--created-before", "2024-02-01"},
         R"({"filter":{"createdAt":{"lt":"2024-02-01"}},"first":50,"includeArchived":false})"},
        {{"--created-after", "2024-01-01", "--created-before", "2024-02-01"},
         R"({"filter":{"createdAt":{"gt":"2024-01-01","lt":"2024-02-01"}},"first":50,"includeArchived":false})"},
        {{"--updated-after", "P2W"},
         R"({"filter":{"updatedAt":{"gt":"P2W"}},"first":50,"includeArchived":false})"},
        {{"--updated-before", "2024-03-01"},
         R"({"filter":{"updatedAt":{"lt":"2024-03-01"}},"first":50,"includeArchived":false})"},
        {{"--completed-after", "2024-01-01", "--completed-before", "2024-02-01"},
         R"({"filter":{"completedAt":{"gt":"2024-01-01","lt":"2024-02-01"}},"first":50,"includeArchived":false})"},
        {{"--due-date", "2024-03-01", "--due-date-after", "2024-01-01"},
         R"({"filter":{"dueDate":{"eq":"2024-03-01","gt":"2024-01-01"}},"first":50,"includeArchived":false})"},
        {{"--due-date-before", "2024-04-01"},
         R"({"filter":{"dueDate":{"lt":"2024-04-01"}},"first":50,"includeArchived":false})"},
        {{"--search", "login", "--order-by", "createdAt", "--show-completed", "--limit", "7"},
         R"({"filter":{},"first":7,"includeArchived":false})"},
        {{"--team",
          "ENG",
          "--assignee",
          "Ann",
          "--state",
          "Todo",
          "--exclude-state",
          "Done",
          "--label",
          "bug",
          "--project",
          "Apollo",
          "--cycle",
          kUuid,
          "--include-archived",
          "--created-after",
          "c1",
          "--created-before",
          "c2",
          "--updated-after",
          "u1",
          "--updated-before",
          "u2",
          "--completed-after",
          "d1",
          "--completed-before",
          "d2",
          "--due-date",
          "e0",
          "--due-date-after",
          "e1",
          "--due-date-before",
          "e2",
          "--limit",
          "4294967295"},
         R"({"filter":{"assignee":{"name":{"eq":"Ann"}},"completedAt":{"gt":"d1","lt":"d2"},"createdAt":{"gt":"c1","lt":"c2"},)"
         R"("cycle":{"id":{"eq":"123e4567-e89b-12d3-a456-426614174000"}},"dueDate":{"eq":"e0","gt":"e1","lt":"e2"},)"
         R"("labels":{"name":{"in":["bug"]}},"project":{"name":{"eq":"Apollo"}},"state":{"name":{"eq":"Todo","neq":"Done"}},)"
         R"("team":{"key":{"eq":"ENG"}},"updatedAt":{"gt":"u1","lt":"u2"}},"first":4294967295,"includeArchived":true})"},
    };
    for (const auto& c : cases) {
        server_->script_data("ListIssues", kNoIssues);
        // Json format makes the empty reply print "[]\n", which pins stdout for every case.
        std::vector<std::string> words = {"issue", "list", "--format", "json"};
        words.insert(words.end(), c.options.begin(), c.options.end());
        // The expected variables are streamed as the failure message, so a failing row names its
        // case.
        EXPECT_EQ(vl(words), (Outcome{"[]\n", "", 0})) << c.variables;
        // Every option combination must cost exactly one request, with no lookup before it.
        EXPECT_EQ(operations(), std::vector<std::string>{"ListIssues"});
        EXPECT_EQ(variables(0), c.variables);
        restart();
    }
}

TEST_F(GraphqlReads, AssigneeMeAsksForTheViewerAndEmailsFallBackToTheName) {
    // Matching of "me" ignores case. Both spellings ask ViewerId first and filter on the returned
    // id, not on a name.
    for (const char* me : {"me", "ME"}) {
        server_->script_data("ViewerId", {{"viewer", {{"id", "u-me"}}}});
        server_->script_data("ListIssues", kNoIssues);
        EXPECT_EQ(vl({"issue", "list", "--assignee", me, "--format", "json"}).status, 0);
        EXPECT_EQ(operations(), (std::vector<std::string>{"ViewerId", "ListIssues"}));
        // ViewerId takes no variables, sent as an empty object.
        EXPECT_EQ(variables(0), "{}");
        EXPECT_EQ(variables(1),
                  R"({"filter":{"assignee":{"id":{"eq":"u-me"}}},"first":50,"includeArchived":false})");
        restart();
    }
    server_->script_data("ListIssues", kNoIssues);
    // A trailing space defeats the "me" match. The text goes out unchanged as a name filter, and
    // no ViewerId request is made.
    EXPECT_EQ(vl({"issue", "list", "--assignee", "me ", "--format", "json"}).status, 0);
    EXPECT_EQ(operations(), std::vector<std::string>{"ListIssues"});
    EXPECT_EQ(variables(0),
              R"({"filter":{"assignee":{"name":{"eq":"me "}}},"first":50,"includeArchived":false})");
    restart();

    // An email-shaped assignee is looked up first. With no user found, the filter falls back to a
    // name match on the email text itself.
    server_->script_data("UserByEmail", {{"users", {{"nodes", json::array()}}}});
    server_->script_data("ListIssues", kNoIssues);
    EXPECT_EQ(vl({"issue", "list", "--assignee", "ghost@acme.test", "--format", "json"}).status, 0);
    EXPECT_EQ(operations(), (std::vector<std::string>{"UserByEmail", "ListIssues"}));
    EXPECT_EQ(variables(0), R"({"email":"ghost@acme.test"})");
    EXPECT_EQ(
        variables(1),
        R"({"filter":{"assignee":{"name":{"eq":"ghost@acme.test"}}},"first":50,"includeArchived":false})");
    restart();

    // issue mine is issue list with the assignee "me" and nothing else.
    server_->script_data("ViewerId", {{"viewer", {{"id", "u-me"}}}});
    server_->script_data("ListIssues", kNoIssues);
    // issue mine keeps its own --limit: first 3 here, alongside the viewer's id filter. The
    // leftover check for this last server falls to TearDown.
    EXPECT_EQ(vl({"issue", "mine", "--limit", "3", "--format", "json"}), (Outcome{"[]\n", "", 0}));
    EXPECT_EQ(variables(1),
              R"({"filter":{"assignee":{"id":{"eq":"u-me"}}},"first":3,"includeArchived":false})");
}

// Every not-found ends with exit status 4 and names the argument exactly as typed, case and
// trailing space included.
TEST_F(GraphqlReads, NotFoundCarriesTheArgumentAsTyped) {
    const struct {
        std::vector<std::string> words;
        std::vector<std::pair<std::string, json>> replies;
        std::string argument;
    } cases[] = {
        {{"issue", "get", "eng-404 "}, {{"GetIssue", {{"issue", nullptr}}}}, "eng-404 "},
        {{"team", "get", "Eng"}, {{"GetTeamByKey", {{"teams", {{"nodes", json::array()}}}}}}, "Eng"},
        {{"team", "get", kUuid}, {{"GetTeam", {{"team", nullptr}}}}, kUuid},
        {{"user", "get", "ann"}, {{"ListUsers", kUsers}}, "ann"},
        {{"user", "get", "ghost@acme.test"},
         {{"UserByEmail", {{"users", {{"nodes", json::array()}}}}},
          {"ListUsers", {{"users", {{"nodes", json::array()}}}}}},
         "ghost@acme.test"},
        {{"user", "get", "Me"},
         {{"ViewerId", {{"viewer", {{"id", "u1"}}}}}, {"GetUser", {{"user", nullptr}}}},
         "Me"},
    };
    // Each case scripts its replies in order. "ann" is not found even though the listed users
    // include "Ann", so the name match is case-sensitive. The email case falls through from
    // UserByEmail to ListUsers before failing.
    for (const auto& c : cases) {
        for (const auto& [operation, data] : c.replies) server_->script_data(operation, data);
        // The argument is streamed so a failing row names itself.
        EXPECT_EQ(vl(c.words), (Outcome{"", "error: not found: " + c.argument + "\n", 4})) << c.argument;
        restart();
    }
}

TEST_F(GraphqlReads, IssueGetPrintsEachDetailAsFetchedAndStopsAtTheFirstFailure) {
    // Two replies for one operation are served in turn: ENG-1 gets the full issue, and the next
    // GetIssue gets null.
    server_->script_data("GetIssue", kIssue);
    server_->script_data("GetIssue", {{"issue", nullptr}});
    // The first detail is already on stdout when the second fails. "ENG-2,ENG-3" is one argument
    // and is not split on its comma.
    EXPECT_EQ(vl({"issue", "get", "ENG-1", "ENG-2,ENG-3", "ENG-4", "--format", "ndjson"}),
              (Outcome{golden("issue_get.ndjson"), "error: not found: ENG-2,ENG-3\n", 4}));
    EXPECT_EQ(variables(0), R"({"id":"ENG-1"})");
    EXPECT_EQ(variables(1), R"({"id":"ENG-2,ENG-3"})");
    // Exactly two requests: ENG-4 is never asked for once a failure stops the command.
    EXPECT_EQ(requests().size(), 2u);
}

// A detail that ends without a line break gets one before the next, so
// that the next heading or list item starts a line; one that ends with a
// line break, and a detail alone, are printed as they are.
TEST_F(GraphqlReads, IssueGetStartsEachDetailOnALineOfItsOwn) {
    // Without comments, the markdown detail ends without a line break, as bare_markdown shows.
    // This exercises the separator rule.
    json bare = kIssue;
    bare["issue"]["comments"]["nodes"] = json::array();
    const std::string bare_markdown =
        "- **ENG-1** (Todo) — Fix login  \n  [Open in Linear](https://linear.app/acme/issue/ENG-1)";
    // Table details are separated by an extra "\n". A bare markdown detail gets one "\n" before
    // the next. The full markdown golden is followed directly by the next detail. Json details are
    // simply concatenated.
    const struct {
        std::string format;
        std::vector<json> details;
        std::string out;
    } cases[] = {
        {"table", {kIssue, kIssue}, golden("issue_get.table") + "\n" + golden("issue_get.table")},
        {"table", {kIssue}, golden("issue_get.table")},
        {"markdown",
         {bare, bare, kIssue},
         bare_markdown + "\n" + bare_markdown + "\n" + golden("issue_get.markdown")},
        {"markdown", {kIssue, bare}, golden("issue_get.markdown") + bare_markdown},
        {"markdown", {bare}, bare_markdown},
        {"json", {kIssue, kIssue}, golden("issue_get.json") + golden("issue_get.json")},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = {"issue", "get", "--format", c.format};
        // Each detail is another queued GetIssue reply and another ENG-1 argument, so n details
        // make n requests answered in order.
        for (const json& detail : c.details) {
            server_->script_data("GetIssue", detail);
            words.push_back("ENG-1");
        }
        EXPECT_EQ(vl(words), (Outcome{c.out, "", 0})) << c.format << " " << c.details.size();
        restart();
    }
}

// Output that cannot be written is the run's failure, told on standard
// error with the system's words, whether the write fails at once or at the
// final flush.
TEST_F(GraphqlReads, OutputThatCannotBeWrittenFailsTheRun) {
    // /dev/full makes every write fail with ENOSPC. The run exits 1 and reports the system's
    // message on stderr.
    json bare = kIssue;
    bare["issue"]["comments"]["nodes"] = json::array();
    const struct {
        std::vector<std::string> words;
        std::string operation;
        json reply;
    } cases[] = {
        {{"team", "list", "--format", "table"}, "ListTeams", kTeams},
        {{"team", "list", "--format", "json"}, "ListTeams", kTeams},
        // No line end: nothing leaves before the final flush.
        {{"issue", "get", "ENG-1", "--format", "markdown"}, "GetIssue", bare},
    };
    for (const auto& c : cases) {
        server_->script_data(c.operation, c.reply);
        // run is called directly because vl cannot pass a redirect. The environment matches vl's.
        EXPECT_EQ(run(sandbox_, {.words = c.words,
                                 .env = {{"LINEAR_API_KEY", "lin_api_test"},
                                         {"VORREL_LINEAR_GRAPHQL_URL", server_->url()}},
                                 .redirect = "> /dev/full"}),
                  (Outcome{"", "error: io error: No space left on device (os error 28)\n", 1}))
            << c.words[1];
        // The request is still sent once, with no retry after the write fails.
        EXPECT_THAT(operations(), ::testing::ElementsAre(c.operation));
        restart();
    }
}

// The priority as Linear's JSON writes it, through the answer's raw text.
TEST_F(GraphqlReads, PriorityTable) {
    // A raw body keeps the numbers exactly as written, 3.0 and 4294967297 included. Serialising
    // through json could rewrite them.
    server_->script(
        "ListIssues",
        ScriptedReply{.body = R"({"data":{"issues":{"nodes":[)"
                              R"({"identifier":"A","priority":3},{"identifier":"B","priority":-1},)"
                              R"({"identifier":"C","priority":3.0},{"identifier":"D","priority":"3"},)"
                              R"({"identifier":"E","priority":4294967297}]}}})"});
    // The expected row shows the rendering: 3.0 and the string "3" both show as 0, and -1 stays
    // -1. 4294967297 is 2^32 + 1 and shows as 1.
    const Outcome outcome = vl({"issue", "list", "--format", "table"});
    EXPECT_EQ(outcome.status, 0);
    // Columns are padded to 17, 9, 11 and 13 characters under an 80-dash rule. A missing team or
    // state prints "-", and a missing title leaves the column empty.
    EXPECT_EQ(outcome.out, "ID               TEAM     STATE      PRIORITY     TITLE\n" +
                               std::string(80, '-') +
                               "\n"
                               "A                -        -          3            \n"
                               "B                -        -          -1           \n"
                               "C                -        -          0            \n"
                               "D                -        -          0            \n"
                               "E                -        -          1            \n");
}

// A minimal node whose id repeats its identifier and whose state has only a type, which is all the
// completion and search filters look at.
json issue(const char* identifier, const char* title, const char* state_type) {
    return {
        {"id", identifier}, {"identifier", identifier}, {"title", title}, {"state", {{"type", state_type}}}};
}

// Joins the identifiers of the printed json array, each followed by a space. An element without
// one shows as "?", and an empty array gives "".
std::string identifiers(const Outcome& outcome) {
    std::string out;
    for (const auto& line : json::parse(outcome.out, nullptr, false))
        out += line.value("identifier", "?") + " ";
    return out;
}

// The variables never change, so dropping and searching happen on the fetched nodes.
TEST_F(GraphqlReads, CompletedDroppedAndSearchOnTitleOrIdentifier) {
    const json nodes = {
        {"issues",
         {{"nodes",
           {issue("ENG-1", "Fix login", "started"), issue("ENG-2", "Crash", "completed"),
            issue("OPS-3", "Login timeout", "Completed"), issue("OPS-4", "Docs for eng-1", "completed")}}}}};
    // Only the exact type "completed" is dropped, which is why OPS-3's "Completed" stays. Search
    // ignores case and matches title or identifier: "eng-" finds ENG-1, ENG-2 and, through its
    // title, OPS-4. Without --show-completed only ENG-1 remains.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "ENG-1 OPS-3 "},
        {{"--show-completed"}, "ENG-1 ENG-2 OPS-3 OPS-4 "},
        {{"--search", "LOGIN"}, "ENG-1 OPS-3 "},
        {{"--search", "eng-"}, "ENG-1 "},
        {{"--search", "eng-", "--show-completed"}, "ENG-1 ENG-2 OPS-4 "},
        {{"--search", "nothing"}, ""},
    };
    for (const auto& [options, kept] : cases) {
        server_->script_data("ListIssues", nodes);
        std::vector<std::string> words = {"issue", "list", "--format", "json"};
        words.insert(words.end(), options.begin(), options.end());
        EXPECT_EQ(identifiers(vl(words)), kept) << kept;
        restart();
    }
}

// The front end's forgiving forms reach the very same request.
TEST_F(GraphqlReads, ForgivingFormsSendTheSameRequest) {
    // The alias is stored in the sandbox, so it lasts into the later runs that use the fake
    // server.
    ASSERT_EQ(run(sandbox_, {.words = {"alias", "add", "il", "issue", "list"}}).status, 0);
    // An abbreviation, a plural and the alias must each produce the same filter variables as the
    // full command.
    const std::vector<std::vector<std::string>> with_team = {{"issue", "list", "--team", "ENG"},
                                                             {"iss", "l", "--team", "ENG"},
                                                             {"issues", "list", "--team", "ENG"},
                                                             {"il", "--team", "ENG"}};
    for (const auto& words : with_team) {
        server_->script_data("ListIssues", kNoIssues);
        EXPECT_EQ(vl(words).status, 0);
        EXPECT_EQ(variables(0),
                  R"({"filter":{"team":{"key":{"eq":"ENG"}}},"first":50,"includeArchived":false})");
        restart();
    }
    // A phrase of the knowledge graph takes every word.
    server_->script_data("ListIssues", kNoIssues);
    // Words in reversed order, with no --format, still print the empty list as "[]\n".
    EXPECT_EQ(vl({"list", "issues"}), (Outcome{"[]\n", "", 0}));
    EXPECT_EQ(operations(), std::vector<std::string>{"ListIssues"});
    EXPECT_EQ(variables(0), R"({"filter":{},"first":50,"includeArchived":false})");
}

TEST_F(GraphqlReads, TeamAndUserRequests) {
    server_->script_data("ListTeams", kTeams);
    // The team list query becomes a name "contains" filter, and a --limit of 0 becomes first 1.
    // --order-by leaves no trace in the variables.
    EXPECT_EQ(vl({"team", "list", "--query", "Eng", "--limit", "0", "--order-by", "name", "--format", "json"})
                  .status,
              0);
    EXPECT_EQ(variables(0), R"({"filter":{"name":{"contains":"Eng"}},"first":1,"includeArchived":false})");
    restart();

    server_->script_data("ListUsers", kUsers);
    EXPECT_EQ(
        vl({"user", "list", "--query", "an", "--active", "--include-archived", "--format", "json"}).status,
        0);
    // --active adds an "active" filter ahead of "name". The user list sends no includeArchived
    // key, even with --include-archived.
    EXPECT_EQ(variables(0), R"({"filter":{"active":{"eq":true},"name":{"contains":"an"}},"first":50})");
    restart();

    // A display name: the name list, then the first exact match.
    server_->script_data("ListUsers", kUsers);
    server_->script_data("GetUser", kUser);
    // The printed record matches the .json golden even in table format.
    EXPECT_EQ(vl({"user", "get", "Bo", "--format", "table"}), (Outcome{golden("user_get.json"), "", 0}));
    EXPECT_EQ(operations(), (std::vector<std::string>{"ListUsers", "GetUser"}));
    EXPECT_EQ(variables(0), R"({"filter":{"name":{"contains":"Bo"}},"first":250})");
    EXPECT_EQ(variables(1), R"({"id":"u2"})");
    restart();

    server_->script_data("GetTeam", {{"team", kTeams["teams"]["nodes"][0]}});
    EXPECT_EQ(vl({"team", "get", kUuid}), (Outcome{golden("team_get.json"), "", 0}));
    // A UUID goes straight to GetTeam by id, with no key lookup.
    EXPECT_EQ(variables(0), std::string(R"({"id":")") + kUuid + "\"}");
}

TEST_F(GraphqlReads, BackendErrorsEndTheCommandWithTheirStatus) {
    // An unknown backend fails with exit status 6 before any request is made.
    EXPECT_EQ(run(sandbox_, {.words = {"team", "list"}, .env = {{"VORREL_LINEAR_BACKEND", "nope"}}}),
              (Outcome{"", "error: backend unavailable: unknown backend: nope\n", 6}));
    // Two replies are queued: the first run gets null data and prints "No issues found." in table
    // format with status 0. The second run gets the errors body.
    server_->script_data("ListIssues", nullptr);
    server_->script("ListIssues",
                    ScriptedReply{.body = R"({"errors":[{"message":"bad filter"}],"data":null})"});
    EXPECT_EQ(vl({"issue", "list", "--format", "table"}), (Outcome{"No issues found.\n", "", 0}));
    // A GraphQL errors array fails the command with exit status 2 and echoes the array compactly.
    EXPECT_EQ(vl({"issue", "list"}),
              (Outcome{"", "error: GraphQL response contained errors: [{\"message\":\"bad filter\"}]\n", 2}));
    // Both runs reached the server, so the error is raised after the reply is read.
    EXPECT_TRUE(requests().size() == 2u);
}

}  // namespace
}  // namespace vl::e2e
