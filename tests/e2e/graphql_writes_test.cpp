// Issue create, update, delete and batch through the GraphQL backend,
// black-box against the fake Linear server: what reaches Linear, in which
// order, what is refused before any mutation, what is printed, and the
// replay records left behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "cli/output_format.h"
#include "e2e/harness.h"
#include "fakes/fake_lc.h"
#include "fakes/fake_linear_server.h"
#include "records/writer.h"
#include "render/issue_output.h"
#include "support/files.h"
#include "support/sample_issue.h"

namespace vl::e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::ElementsAre;
using testing::FakeLinearServer;
using ::testing::IsEmpty;

// Fixed UUID-shaped ids: kTeamId is ENG's id in kTeams, kUserId is the viewer's id, and kUuidA and
// kUuidB go wherever the graphql backend demands a UUID.
constexpr const char* kTeamId = "11111111-1111-1111-1111-111111111111";
constexpr const char* kUserId = "22222222-2222-2222-2222-222222222222";
constexpr const char* kUuidA = "aaaaaaaa-aaaa-aaaa-aaaa-aaaaaaaaaaaa";
constexpr const char* kUuidB = "bbbbbbbb-bbbb-bbbb-bbbb-bbbbbbbbbbbb";

// kFormats and kFormatNames run in parallel, the same index naming the same format, as the batch
// test relies on.
constexpr cli::OutputFormat kFormats[] = {cli::OutputFormat::Table, cli::OutputFormat::Json,
                                          cli::OutputFormat::Ndjson, cli::OutputFormat::Markdown,
                                          cli::OutputFormat::JsonLd};
constexpr const char* kFormatNames[] = {"table", "json", "ndjson", "markdown", "json-ld"};

// The title's quotes and the description's newline make every output format escape something; id
// and url are derived from the identifier.
records::Issue issue_record(std::string_view identifier) {
    records::Issue issue = support::sample_issue();
    issue.id = "id-" + std::string(identifier);
    issue.identifier = identifier;
    issue.title = "Fix \"it\"";
    issue.url = "https://linear.app/acme/issue/" + std::string(identifier);
    issue.description = "Line one\nline two";
    return issue;
}
// The same issue as a GraphQL node, so a scripted reply and the expected printed record describe
// one issue.
json issue_node(std::string_view identifier) {
    return support::issue_node(issue_record(identifier));
}

// ENG is the second team, so resolving the key means searching past the first entry; it resolves
// to kTeamId.
const json kTeams = {
    {"teams",
     {{"nodes", json::array({{{"id", "t-0"}, {"key", "OPS"}, {"name", "Ops"}},
                             {{"id", kTeamId}, {"key", "ENG"}, {"name", "Engineering"}}})}}}};
const json kViewer = {{"viewer", {{"id", kUserId}}}};
// An empty user list, so an email lookup finds no one.
const json kNoUser = {{"users", {{"nodes", json::array()}}}};

// Successful create payload carrying the issue node for `identifier`.
json created(std::string_view identifier) {
    return {{"issueCreate", {{"success", true}, {"issue", issue_node(identifier)}}}};
}
// Successful update payload carrying the issue node for `identifier`.
json updated(std::string_view identifier) {
    return {{"issueUpdate", {{"success", true}, {"issue", issue_node(identifier)}}}};
}
// A minimal issue whose state name is `state`; the state type is always backlog, so guard results
// depend on the name alone.
json fetched(std::string_view state) {
    return {{"issue",
             {{"id", "id-ENG-7"},
              {"identifier", "ENG-7"},
              {"title", "t"},
              {"priority", 0},
              {"url", "u"},
              {"state", {{"name", state}, {"type", "backlog"}}},
              {"comments", {{"nodes", json::array()}}}}}};
}

// Standard output of a successful create or update: the prefix, then the record as pretty JSON;
// the create and update tests expect it in every format.
std::string change_output(std::string_view prefix, std::string_view identifier) {
    return std::string(prefix) + records::to_pretty_json(issue_record(identifier)) + "\n";
}

class GraphqlWrites : public ::testing::Test {
  protected:
    // emplace leaves keys the caller already set, so callers can override the backend or HOME; a
    // std::nullopt value leaves the variable unset, which the HOME test relies on.
    Outcome run_words(std::vector<std::string> words, std::string stdin_text = "",
                      std::map<std::string, std::optional<std::string>> env = {}) {
        env.emplace("VORREL_LINEAR_GRAPHQL_URL", server_.url());
        env.emplace("LINEAR_API_KEY", "lin_api_test");
        env.emplace("VORREL_LINEAR_BACKEND", std::nullopt);
        return run(sandbox_,
                   {.words = std::move(words), .env = std::move(env), .stdin_text = std::move(stdin_text)});
    }
    // The operations Linear was sent, in order, from the request numbered `from` on.
    std::vector<std::string> operations(std::size_t from = 0) const {
        std::vector<std::string> names;
        const auto requests = server_.requests();
        for (std::size_t i = from; i < requests.size(); ++i) names.push_back(requests[i].operation);
        return names;
    }
    // at() throws if fewer than i + 1 requests were recorded.
    json variables(std::size_t i) const { return server_.requests().at(i).json()["variables"]; }

    Sandbox sandbox_;
    FakeLinearServer server_;
};

// A refusal prints nothing to standard output and, unless told otherwise, exits with status 6.
Outcome refused(std::string message, int status = 6) {
    return {"", "error: backend unavailable: " + message + "\n", status};
}

// ---- create -----------------------------------------------------------------

TEST_F(GraphqlWrites, CreatePrintsTheSameInEveryFormatAfterTheTeamAndAssigneeLookups) {
    // Five rounds of three replies, one round for each format run below.
    for (std::size_t i = 0; i < std::size(kFormatNames); ++i) {
        server_.script_data("ListTeams", kTeams);
        server_.script_data("ViewerId", kViewer);
        server_.script_data("CreateIssue", created("ENG-7"));
    }
    for (const char* format : kFormatNames) {
        EXPECT_EQ(
            run_words({"issue", "create", "--team", "ENG", "--title", "Fix", "--assignee", "me", "--labels",
                       std::string(kUuidA) + "," + kUuidB, "--priority", "3", "--format", format}),
            (Outcome{change_output("created: ", "ENG-7"), "", 0}))
            << format;
    }
    // Five runs of three requests each make 15; only the first three are then checked in order.
    ASSERT_EQ(server_.requests().size(), 15u);
    const std::vector<std::string> sent = operations();
    EXPECT_THAT(std::vector(sent.begin(), sent.begin() + 3),
                ElementsAre("ListTeams", "ViewerId", "CreateIssue"));
    // The team key resolved to kTeamId, "me" resolved to the viewer's id, priority sent as a
    // number, and the labels split at the comma.
    EXPECT_EQ(variables(2), (json{{"input",
                                   {{"teamId", kTeamId},
                                    {"title", "Fix"},
                                    {"assigneeId", kUserId},
                                    {"priority", 3},
                                    {"labelIds", {kUuidA, kUuidB}}}}}));
    // Every scripted reply was consumed, so each format run made all three requests.
    EXPECT_THAT(server_.unused(), IsEmpty());
}

TEST_F(GraphqlWrites, CreateRefusesAfterOnlyTheLookupsThatComeFirst) {
    struct Case {
        std::vector<std::string> options;
        std::vector<std::pair<std::string, json>> lookups;
        std::string message;
    };
    // Worked cases: an email lookup that finds no one refuses after ListTeams and UserByEmail,
    // while "Ann", which is not an email, is refused after ListTeams alone.
    const std::vector<Case> cases = {
        {{"--assignee", "who@example.com"},
         {{"ListTeams", kTeams}, {"UserByEmail", kNoUser}},
         "assignee 'who@example.com' is not a UUID or resolvable email/'me'; pass a Linear user id or use "
         "VORREL_LINEAR_BACKEND=lc"},
        {{"--assignee", "Ann"},
         {{"ListTeams", kTeams}},
         "assignee 'Ann' is not a UUID or resolvable email/'me'; pass a Linear user id or use "
         "VORREL_LINEAR_BACKEND=lc"},
        // The assignee is looked up before the state is tested, the team before both.
        {{"--assignee", "me", "--state", "Todo", "--links", "https://x"},
         {{"ListTeams", kTeams}, {"ViewerId", kViewer}},
         "state 'Todo' is not a UUID; pass a Linear workflow-state id or use VORREL_LINEAR_BACKEND=lc"},
        {{"--labels", std::string(kUuidA) + ",bug,ux"},
         {{"ListTeams", kTeams}},
         "label 'bug' is not a UUID; pass Linear label ids or use VORREL_LINEAR_BACKEND=lc"},
        {{"--project", "Roadmap", "--cycle", "C"},
         {{"ListTeams", kTeams}},
         "project 'Roadmap' is not a UUID; pass a Linear project id or use VORREL_LINEAR_BACKEND=lc"},
        {{"--cycle", "Cycle 3"},
         {{"ListTeams", kTeams}},
         "cycle 'Cycle 3' is not a UUID; pass a Linear cycle id or use VORREL_LINEAR_BACKEND=lc"},
        {{"--parent", "ENG-1", "--links", "https://x"},
         {{"ListTeams", kTeams}},
         "parent 'ENG-1' is not a UUID; pass a Linear issue id or use VORREL_LINEAR_BACKEND=lc"},
        {{"--links", "https://x"},
         {{"ListTeams", kTeams}},
         "issue links are not supported by the graphql backend; use VORREL_LINEAR_BACKEND=lc"},
        // A team id is taken as a key like any other text.
        {{"--team", kTeamId}, {{"ListTeams", kTeams}}, std::string("team key not found: ") + kTeamId},
    };
    for (const Case& c : cases) {
        const std::size_t before = server_.requests().size();
        std::vector<std::string> words = {"issue", "create", "--title", "t"};
        // ENG is added as the team unless the case starts with its own --team.
        if (c.options.front() != "--team") words.insert(words.end(), {"--team", "ENG"});
        words.insert(words.end(), c.options.begin(), c.options.end());
        std::vector<std::string> expected_operations;
        for (const auto& [operation, data] : c.lookups) {
            server_.script_data(operation, data);
            expected_operations.push_back(operation);
        }
        EXPECT_EQ(run_words(words), refused(c.message)) << c.message;
        // Only the requests sent since this case began are compared, so the earlier cases'
        // requests do not count.
        EXPECT_EQ(operations(before), expected_operations) << c.message;
    }
    // No refused create leaves a replay record.
    EXPECT_THAT(sandbox_.replay_files(), IsEmpty());
}

TEST_F(GraphqlWrites, AnUnconfirmedCreateFailsWithLinearsAnswer) {
    server_.script_data("ListTeams", kTeams);
    server_.script_data("CreateIssue", {{"issueCreate", {{"success", false}, {"issue", nullptr}}}});
    // success false is an error with status 2, and Linear's payload is printed compactly with its
    // keys sorted.
    EXPECT_EQ(
        run_words({"issue", "create", "--team", "ENG", "--title", "t"}),
        (Outcome{"", "error: GraphQL response contained errors: {\"issue\":null,\"success\":false}\n", 2}));
    // Without --labels a create sends no labelIds at all.
    EXPECT_EQ(variables(1), (json{{"input", {{"teamId", kTeamId}, {"title", "t"}}}}));
    EXPECT_THAT(sandbox_.replay_files(), IsEmpty());
}

// ---- update -----------------------------------------------------------------

TEST_F(GraphqlWrites, UpdatePrintsTheSameInEveryFormatAndSendsOnlyWhatWasGiven) {
    // One update reply for each of the five format runs.
    for (std::size_t i = 0; i < std::size(kFormatNames); ++i)
        server_.script_data("UpdateIssue", updated("ENG-7"));
    for (const char* format : kFormatNames) {
        EXPECT_EQ(run_words({"issue", "update", "ENG-7", "--estimate", "3", "--format", format}),
                  (Outcome{change_output("updated: ", "ENG-7"), "", 0}))
            << format;
    }
    // The id goes out as typed and the input holds only the option given.
    EXPECT_EQ(variables(0), (json{{"id", "ENG-7"}, {"input", {{"estimate", 3}}}}));
    // The raw body shows the estimate as the integer 3, with no decimal point.
    EXPECT_NE(server_.requests()[0].body.find(R"("estimate":3})"), std::string::npos);
}

TEST_F(GraphqlWrites, UpdateSendsEveryOptionUnderItsKeyAndLabelIdsOnlyWhenGiven) {
    // An email assignee costs one UserByEmail lookup, which answers with kUserId.
    server_.script_data("UserByEmail", {{"users", {{"nodes", {{{"id", kUserId}}}}}}});
    server_.script_data("UpdateIssue", updated("ENG-7"));
    ASSERT_EQ(run_words({"issue",
                         "update",
                         "ENG-7",
                         "--title",
                         "T",
                         "--description",
                         "",
                         "--state",
                         kUuidA,
                         "--assignee",
                         "ann@example.com",
                         "--priority",
                         "0",
                         "--labels",
                         kUuidB,
                         "--project",
                         kUuidA,
                         "--cycle",
                         kUuidB,
                         "--due-date",
                         "2026-05-01",
                         "--estimate=-2",
                         "--parent",
                         kUuidB})
                  .status,
              0);
    EXPECT_THAT(operations(), ElementsAre("UserByEmail", "UpdateIssue"));
    // An empty description is still sent, priority 0 is kept, and "--estimate=-2" makes -2 a value
    // rather than an option.
    EXPECT_EQ(variables(1)["input"], (json{{"title", "T"},
                                           {"description", ""},
                                           {"stateId", kUuidA},
                                           {"assigneeId", kUserId},
                                           {"priority", 0},
                                           {"labelIds", {kUuidB}},
                                           {"projectId", kUuidA},
                                           {"cycleId", kUuidB},
                                           {"dueDate", "2026-05-01"},
                                           {"estimate", -2},
                                           {"parentId", kUuidB}}));
}

TEST_F(GraphqlWrites, UpdateRefusesBeforeAnyMutationAndOnlyTheAssigneeMayBeLookedUpFirst) {
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> lookups;
        std::string message;
    };
    // Order the cases prove: state is tested before any lookup; a name that is not me or an email
    // is refused without a lookup; "me" is looked up before labels and estimate are tested;
    // add/remove labels come before links; project before estimate; parent before links; links
    // before duplicate_of before delegate.
    const std::vector<Case> cases = {
        // The state is tested before the assignee is looked up.
        {{"--state", "Done", "--assignee", "me"},
         {},
         "state 'Done' is not a UUID; pass a Linear workflow-state id or use VORREL_LINEAR_BACKEND=lc"},
        {{"--assignee", "Ann"},
         {},
         "assignee 'Ann' is not a UUID or resolvable email/'me'; pass a Linear user id or use "
         "VORREL_LINEAR_BACKEND=lc"},
        {{"--assignee", "me", "--labels", "bug", "--add-labels", "x"},
         {"ViewerId"},
         "label 'bug' is not a UUID; pass Linear label ids or use VORREL_LINEAR_BACKEND=lc"},
        {{"--labels", ""},
         {},
         "label '' is not a UUID; pass Linear label ids or use VORREL_LINEAR_BACKEND=lc"},
        {{"--add-labels", "x", "--links", "l"},
         {},
         "add_labels/remove_labels are not supported by the graphql backend; use --labels with ids or "
         "VORREL_LINEAR_BACKEND=lc"},
        {{"--remove-labels", "x"},
         {},
         "add_labels/remove_labels are not supported by the graphql backend; use --labels with ids or "
         "VORREL_LINEAR_BACKEND=lc"},
        {{"--project", "P", "--estimate", "2.5"},
         {},
         "project 'P' is not a UUID; pass a Linear project id or use VORREL_LINEAR_BACKEND=lc"},
        {{"--cycle", "C"},
         {},
         "cycle 'C' is not a UUID; pass a Linear cycle id or use VORREL_LINEAR_BACKEND=lc"},
        {{"--estimate", "2.5", "--assignee", "me"},
         {"ViewerId"},
         "estimate must be a whole number for the graphql backend; use VORREL_LINEAR_BACKEND=lc"},
        {{"--parent", "ENG-1", "--links", "l"},
         {},
         "parent 'ENG-1' is not a UUID; pass a Linear issue id or use VORREL_LINEAR_BACKEND=lc"},
        {{"--links", "l", "--duplicate-of", "ENG-2", "--delegate", "bot"},
         {},
         "issue links are not supported by the graphql backend; use VORREL_LINEAR_BACKEND=lc"},
        {{"--duplicate-of", "ENG-2", "--delegate", "bot"},
         {},
         "duplicate_of is not supported by the graphql backend; use VORREL_LINEAR_BACKEND=lc"},
        {{"--delegate", "bot"},
         {},
         "delegate is not supported by the graphql backend; use VORREL_LINEAR_BACKEND=lc"},
    };
    for (const Case& c : cases) {
        const std::size_t before = server_.requests().size();
        // Each expected lookup is answered with kViewer, since ViewerId is the only lookup these
        // cases make.
        for (const std::string& lookup : c.lookups) server_.script_data(lookup, kViewer);
        std::vector<std::string> words = {"issue", "update", "ENG-7"};
        words.insert(words.end(), c.options.begin(), c.options.end());
        EXPECT_EQ(run_words(words), refused(c.message)) << c.message;
        EXPECT_EQ(operations(before), c.lookups) << c.message;
    }
    EXPECT_THAT(sandbox_.replay_files(), IsEmpty());
}

TEST_F(GraphqlWrites, TheGuardRefusesAnotherStateWithoutUpdatingAndLetsTheNamedOnesThrough) {
    server_.script_data("GetIssue", fetched("Backlog"));
    // The state is compared with each --if-current value exactly; the list in the message is
    // quoted and escaped, and although --title was given, no update is sent.
    EXPECT_EQ(
        run_words({"issue", "update", "ENG-7", "--title", "x", "--if-current", "Started", "--if-current",
                   "Do\"ne\t\\"}),
        (Outcome{"",
                 "guard: aborting update: state is 'Backlog', not in [\"Started\", \"Do\\\"ne\\t\\\\\"]\n",
                 2}));
    EXPECT_THAT(operations(), ElementsAre("GetIssue"));
    // The guard's fetch sends the id alone.
    EXPECT_EQ(variables(0), (json{{"id", "ENG-7"}}));

    server_.script_data("GetIssue", fetched("Backlog"));
    // "backlog" does not match "Backlog", so the comparison is case-sensitive, and the issue's
    // type being backlog does not count either.
    EXPECT_EQ(run_words({"issue", "update", "ENG-7", "--if-current", "backlog"}),
              (Outcome{"", "guard: aborting update: state is 'Backlog', not in [\"backlog\"]\n", 2}));
    EXPECT_THAT(sandbox_.replay_files(), IsEmpty());

    // "Done" is among the named states, so this time the update goes ahead.
    server_.script_data("GetIssue", fetched("Done"));
    server_.script_data("UpdateIssue", updated("ENG-7"));
    EXPECT_EQ(run_words({"issue", "update", "ENG-7", "--if-current", "Started", "--if-current", "Done"}),
              (Outcome{change_output("updated: ", "ENG-7"), "", 0}));
    EXPECT_THAT(operations(), ElementsAre("GetIssue", "GetIssue", "GetIssue", "UpdateIssue"));
}

TEST_F(GraphqlWrites, AnUnconfirmedUpdateFailsWithLinearsAnswer) {
    server_.script_data("UpdateIssue", {{"issueUpdate", {{"success", true}, {"issue", nullptr}}}});
    // success true with a null issue still fails with status 2.
    EXPECT_EQ(
        run_words({"issue", "update", "ENG-7"}),
        (Outcome{"", "error: GraphQL response contained errors: {\"issue\":null,\"success\":true}\n", 2}));
    // An update with no options sends an empty input object.
    EXPECT_EQ(variables(0), (json{{"id", "ENG-7"}, {"input", json::object()}}));
}

// ---- delete -----------------------------------------------------------------

TEST_F(GraphqlWrites, DeletePrintsTheIdAsTypedOnlyWhenLinearConfirms) {
    // Six replies: one for each of the five format runs and one for the --archive run.
    for (int i = 0; i < 6; ++i) server_.script_data("IssueDelete", {{"issueDelete", {{"success", true}}}});
    for (const char* format : kFormatNames) {
        EXPECT_EQ(run_words({"issue", "delete", "eng-7", "--format", format}),
                  (Outcome{"deleted: eng-7\n", "", 0}))
            << format;
    }
    EXPECT_EQ(run_words({"issue", "delete", "eng-7", "--archive"}), (Outcome{"deleted: eng-7\n", "", 0}));
    // The --archive run sends the same variables, the id exactly as typed in lower case.
    EXPECT_EQ(variables(5), (json{{"id", "eng-7"}}));

    server_.script_data("IssueDelete", {{"issueDelete", {{"success", false}}}});
    EXPECT_EQ(run_words({"issue", "delete", "ENG-7"}),
              (Outcome{"", "error: GraphQL response contained errors: {\"success\":false}\n", 2}));

    const std::size_t sent = server_.requests().size();
    // --permanent is refused before any request, whether or not --archive is also given.
    EXPECT_EQ(run_words({"issue", "delete", "ENG-7", "--permanent", "--archive"}),
              refused("permanent issue deletion is not supported by the graphql backend; use "
                      "VORREL_LINEAR_BACKEND=lc"));
    EXPECT_EQ(server_.requests().size(), sent);
    EXPECT_THAT(sandbox_.replay_files(), IsEmpty());
}

// ---- batch ------------------------------------------------------------------

constexpr std::string_view kLists = R"("add_labels":[],"remove_labels":[],"links":[])";

// One NDJSON record: for batch_line("ENG-2", "\"title\":\"B\"") it is
// {"id":"ENG-2","title":"B","add_labels":[],"remove_labels":[],"links":[]} and a newline; with no
// members, the comma after the id goes straight to the lists.
std::string batch_line(std::string_view id, std::string_view members = "") {
    return "{\"id\":\"" + std::string(id) + "\"," + std::string(members) + (members.empty() ? "" : ",") +
           std::string(kLists) + "}\n";
}

TEST_F(GraphqlWrites, BatchPrintsTheUpdatedIssuesInEveryFormat) {
    const std::vector<records::Issue> issues = {issue_record("ENG-1"), issue_record("ENG-2")};
    for (std::size_t f = 0; f < std::size(kFormats); ++f) {
        server_.script_data("UpdateIssue", updated("ENG-1"));
        server_.script_data("UpdateIssue", updated("ENG-2"));
        // The line of spaces ending in \r\n and the empty line between the two records are
        // skipped, and the output is the rendered list of updated issues, not change_output.
        EXPECT_EQ(run_words({"issue", "batch", "--format", kFormatNames[f]},
                            batch_line("ENG-1", R"("labels":[])") + "  \r\n\n" +
                                batch_line("ENG-2", R"("title":"B")")),
                  (Outcome{render::render_issues(issues, kFormats[f]), "", 0}))
            << kFormatNames[f];
    }
    // An empty labels array is still sent, as an empty labelIds.
    EXPECT_EQ(variables(0), (json{{"id", "ENG-1"}, {"input", {{"labelIds", json::array()}}}}));
    EXPECT_EQ(variables(1), (json{{"id", "ENG-2"}, {"input", {{"title", "B"}}}}));
    // A batch leaves no replay record.
    EXPECT_THAT(sandbox_.replay_files(), IsEmpty());

    const std::size_t sent = server_.requests().size();
    // Empty input renders an empty list in every format and sends no request.
    for (std::size_t f = 0; f < std::size(kFormats); ++f) {
        EXPECT_EQ(run_words({"issue", "batch", "--format", kFormatNames[f]}),
                  (Outcome{render::render_issues({}, kFormats[f]), "", 0}));
    }
    EXPECT_EQ(run_words({"issue", "batch", "--format", "table"}).out, "No issues found.\n");
    EXPECT_EQ(server_.requests().size(), sent);
}

TEST_F(GraphqlWrites, BatchStopsAtTheSecondPairAndSendsNothingAfterIt) {
    const std::string three = batch_line("ENG-1", R"("title":"a")") +
                              batch_line("ENG-2", R"("state":"Done")") + batch_line("ENG-3");
    server_.script_data("UpdateIssue", updated("ENG-1"));
    // Records are handled in order: ENG-1 is sent, ENG-2 is refused when checked, and ENG-3 is
    // never sent.
    EXPECT_EQ(
        run_words({"issue", "batch"}, three),
        refused(
            "state 'Done' is not a UUID; pass a Linear workflow-state id or use VORREL_LINEAR_BACKEND=lc"));
    EXPECT_THAT(operations(), ElementsAre("UpdateIssue"));
    EXPECT_EQ(variables(0)["id"], "ENG-1");

    // The same when Linear refuses the second update.
    server_.script_data("UpdateIssue", updated("ENG-1"));
    server_.script_data("UpdateIssue", {{"issueUpdate", {{"success", false}}}});
    server_.script_data("UpdateIssue", updated("ENG-3"));
    EXPECT_EQ(run_words({"issue", "batch"}, batch_line("ENG-1") + batch_line("ENG-2") + batch_line("ENG-3")),
              (Outcome{"", "error: GraphQL response contained errors: {\"success\":false}\n", 2}));
    // Linear's refusal of ENG-2 ends the batch, so ENG-3's scripted reply is left unused.
    EXPECT_EQ(server_.requests().size(), 3u);
    EXPECT_EQ(variables(2)["id"], "ENG-2");
    EXPECT_THAT(server_.unused(), ElementsAre(::testing::StartsWith("UpdateIssue")));
}

TEST_F(GraphqlWrites, MalformedBatchInputIsRefusedBeforeAnyRequest) {
    const std::string good = batch_line("ENG-1") + batch_line("ENG-2");
    struct Case {
        std::string input;
        Outcome expected;
    };
    const std::vector<Case> cases = {
        {good + R"({"id":5,"add_labels":[],"remove_labels":[],"links":[]})" + "\n",
         refused("batch record missing id")},
        {good + "[1]\n", refused("batch record missing id")},
        {good + R"({"id":"ENG-3"})" + "\n", refused("invalid batch record: missing field `add_labels`")},
        {good + batch_line("ENG-3") + "x", refused("invalid NDJSON: expected value at line 1 column 1")},
        {good + "{\"id\":\"\xff\"}\n",
         Outcome{"", "error: io error: stream did not contain valid UTF-8\n", 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run_words({"issue", "batch"}, c.input), c.expected) << c.input;
    }
    EXPECT_THAT(server_.requests(), IsEmpty());
}

// Input that cannot be read is an error, never the end of the batch: a
// directory, or a terminal that hangs up after two good lines.
TEST_F(GraphqlWrites, UnreadableBatchInputIsRefusedBeforeAnyRequest) {
    Invocation batch{.words = {"issue", "batch"},
                     .env = {{"VORREL_LINEAR_GRAPHQL_URL", server_.url()},
                             {"LINEAR_API_KEY", "lin_api_test"},
                             {"VORREL_LINEAR_BACKEND", std::nullopt}}};
    // run_until_hang_up ends the input with a hang-up after the two lines, and that read error
    // wins over the two good records.
    EXPECT_EQ(run_until_hang_up(sandbox_, batch, batch_line("ENG-1") + batch_line("ENG-2")),
              (Outcome{"", "error: io error: Input/output error (os error 5)\n", 1}));
    // Standard input redirected from the root directory fails to read with EISDIR.
    batch.redirect = "< /";
    EXPECT_EQ(run(sandbox_, batch), (Outcome{"", "error: io error: Is a directory (os error 21)\n", 1}));
    EXPECT_THAT(server_.requests(), IsEmpty());
}

// ---- replay records ---------------------------------------------------------

// "2026-01-02T03:04:05.123+00:00" read back as the instant it names.
std::chrono::sys_time<std::chrono::nanoseconds> instant_of(const std::string& created_at, std::string& day) {
    std::smatch m;
    // The fraction may have 3, 6 or 9 digits or be absent, and the only offset accepted is +00:00.
    static const std::regex form(
        R"(^(\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)(\.(\d{3}|\d{6}|\d{9}))?\+00:00$)");
    EXPECT_TRUE(std::regex_match(created_at, m, form)) << created_at;
    // After a mismatch, the failed expectation is recorded and the epoch returned, leaving `day`
    // unchanged.
    if (m.empty()) return {};
    using namespace std::chrono;
    day = created_at.substr(0, 10);
    const sys_days date{year{std::stoi(m[1])} / std::stoi(m[2]) / std::stoi(m[3])};
    std::string fraction = m[8].str();
    // Right-padding the fraction to nine digits turns ".123" into 123000000 nanoseconds, and no
    // fraction into 0.
    fraction.resize(9, '0');
    return date + hours{std::stoi(m[4])} + minutes{std::stoi(m[5])} + seconds{std::stoi(m[6])} +
           nanoseconds{std::stoll(fraction)};
}

using support::mode_of;

TEST_F(GraphqlWrites, CreateAndUpdateLeaveAPrivateReplayRecordOfTheWordsAsTyped) {
    server_.script_data("ListTeams", kTeams);
    server_.script_data("CreateIssue", created("ENG-9"));
    // The abbreviated words, and the newline in the title, are what argv in the record must keep.
    const std::vector<std::string> words = {"iss", "cr", "--team", "ENG", "--title", "Fix \"it\"\n"};
    ASSERT_EQ(run_words(words).status, 0);
    server_.script_data("UpdateIssue", updated("ENG-9"));
    ASSERT_EQ(run_words({"issue", "update", "eng-9", "--format", "ndjson"}, "",
                        {{"VORREL_LINEAR_BACKEND", "graphql"}})
                  .status,
              0);

    std::vector<fs::path> files = sandbox_.replay_files();
    ASSERT_EQ(files.size(), 2u);
    std::vector<json> records;
    for (const fs::path& file : files)
        records.push_back(json::parse(*sandbox_.read(fs::relative(file, sandbox_.home()).string())));
    // The order of replay_files is not relied on; the swap puts the create record first.
    if (records[0]["canonical"][1] != "create") {
        std::swap(files[0], files[1]);
        std::swap(records[0], records[1]);
    }
    const std::string binary = VL_BINARY;
    const struct {
        std::vector<std::string> canonical, args, argv;
    } expected[] = {
        {{"issue", "create"}, {"ENG-9"}, {binary, "iss", "cr", "--team", "ENG", "--title", "Fix \"it\"\n"}},
        {{"issue", "update"}, {"eng-9"}, {binary, "issue", "update", "eng-9", "--format", "ndjson"}},
    };
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(files[i].string());
        const std::string text = *sandbox_.read(fs::relative(files[i], sandbox_.home()).string());
        // ordered_json keeps the file's key order, which is checked against a fixed sequence.
        const auto ordered = nlohmann::ordered_json::parse(text);
        std::vector<std::string> keys, step_keys;
        for (const auto& [key, value] : ordered.items()) keys.push_back(key);
        for (const auto& [key, value] : ordered["steps"][0].items()) step_keys.push_back(key);
        EXPECT_THAT(keys,
                    ElementsAre("id", "created_at", "canonical", "args", "backend", "steps", "metadata"));
        EXPECT_THAT(step_keys, ElementsAre("argv", "backend", "status", "stdout_excerpt", "stderr_excerpt"));
        // The file ends without a newline and opens with a two-space indent and the id first.
        EXPECT_NE(text.back(), '\n');
        EXPECT_EQ(text.substr(0, 10), "{\n  \"id\": ");

        const json& record = records[i];
        EXPECT_EQ(record["canonical"], json(expected[i].canonical));
        EXPECT_EQ(record["args"], json(expected[i].args));
        EXPECT_EQ(record["backend"], "graphql");
        EXPECT_EQ(record["metadata"], json::object());
        ASSERT_EQ(record["steps"].size(), 1u);
        EXPECT_EQ(record["steps"][0], (json{{"argv", expected[i].argv},
                                            {"backend", "graphql"},
                                            {"status", "Success"},
                                            {"stdout_excerpt", "ok"},
                                            {"stderr_excerpt", ""}}));

        // The id is the Unix seconds and then the milliseconds, unpadded, of
        // the instant in created_at, and the folder is that instant's UTC day.
        std::string day;
        const auto instant = instant_of(record["created_at"].get<std::string>(), day);
        const auto seconds = std::chrono::floor<std::chrono::seconds>(instant);
        const auto millis = std::chrono::floor<std::chrono::milliseconds>(instant - seconds).count();
        // Worked example: 1000 s and 7 ms give "10007", with the milliseconds unpadded.
        const std::string id = std::to_string(seconds.time_since_epoch().count()) + std::to_string(millis);
        EXPECT_EQ(record["id"], id);
        EXPECT_EQ(files[i], sandbox_.replay_root() / day / (id + ".json"));
        // Record files are 0600, and every folder from the day folder up to the replay root's
        // parent is 0700.
        EXPECT_EQ(mode_of(files[i]), 0600u);
        EXPECT_EQ(mode_of(files[i].parent_path()), 0700u);
    }
    EXPECT_EQ(mode_of(sandbox_.replay_root()), 0700u);
    EXPECT_EQ(mode_of(sandbox_.replay_root().parent_path()), 0700u);
}

TEST_F(GraphqlWrites, UnderLcTheRecordNamesTheLcBackend) {
    testing::FakeLc lc;
    // The fake lc is installed into the sandbox's bin folder; its variables are merged without
    // replacing the lc backend set above.
    testing::FakeLc::install(sandbox_.bin());
    lc.answer("issue", "create",
              {.out = R"({"id":"i","identifier":"ENG-5","title":"t","priority":0,"url":"u"})"});
    lc.answer("issue", "update",
              {.out = R"({"id":"i","identifier":"ENG-5","title":"t","priority":0,"url":"u"})"});
    std::map<std::string, std::optional<std::string>> env{{"VORREL_LINEAR_BACKEND", "lc"}};
    for (const auto& [name, value] : lc.environment()) env.emplace(name, value);
    ASSERT_EQ(run_words({"issue", "create", "--team", "ENG", "--title", "t"}, "", env).status, 0);
    // An estimate of 2.5, refused by the graphql backend, is accepted under lc.
    ASSERT_EQ(run_words({"issue", "update", "ENG-5", "--estimate", "2.5"}, "", env).status, 0);
    EXPECT_THAT(server_.requests(), IsEmpty());

    const std::vector<fs::path> files = sandbox_.replay_files();
    ASSERT_EQ(files.size(), 2u);
    std::vector<std::string> targets;
    for (const fs::path& file : files) {
        const json record = json::parse(*sandbox_.read(fs::relative(file, sandbox_.home()).string()));
        EXPECT_EQ(record["backend"], "lc");
        EXPECT_EQ(record["steps"][0]["backend"], "lc");
        targets.push_back(record["canonical"][1].get<std::string>() + " " +
                          record["args"][0].get<std::string>());
    }
    // Compared without order, since replay_files order is not relied on.
    EXPECT_THAT(targets, ::testing::UnorderedElementsAre("create ENG-5", "update ENG-5"));
}

TEST_F(GraphqlWrites, WithoutHomeTheCommandsSucceedAndLeaveNoRecord) {
    server_.script_data("ListTeams", kTeams);
    server_.script_data("CreateIssue", created("ENG-9"));
    server_.script_data("UpdateIssue", updated("ENG-9"));
    // Without HOME both commands still succeed and print normally.
    EXPECT_EQ(run_words({"issue", "create", "--team", "ENG", "--title", "t"}, "", {{"HOME", std::nullopt}}),
              (Outcome{change_output("created: ", "ENG-9"), "", 0}));
    EXPECT_EQ(run_words({"issue", "update", "ENG-9"}, "", {{"HOME", std::nullopt}}),
              (Outcome{change_output("updated: ", "ENG-9"), "", 0}));
    EXPECT_FALSE(fs::exists(sandbox_.home() / ".vorrel-linear"));
}

TEST_F(GraphqlWrites, AReplayRecordThatCannotBeWrittenChangesNothing) {
    // A file sits where the replay folder would be created, so writing the record fails.
    sandbox_.write(".vorrel-linear/replay", "a file where the folder goes");
    server_.script_data("UpdateIssue", updated("ENG-9"));
    // The failed record write does not change the command's output or its status 0.
    EXPECT_EQ(run_words({"issue", "update", "ENG-9"}), (Outcome{change_output("updated: ", "ENG-9"), "", 0}));
}

}  // namespace
}  // namespace vl::e2e
