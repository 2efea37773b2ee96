// Projects, labels, cycles, documents, comments, attachments and workflow
// states through the GraphQL backend, black-box against the fake Linear
// server: the requests each command sends, in which order, what is refused
// before anything is sent, and the bytes each command prints.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/fake_linear_run.h"
#include "support/files.h"

namespace vl::e2e {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;

// An id-shaped argument: where a command takes an id or a name, this value takes the id path, as
// when project get sends GetProject alone or when -t with it filters accessibleTeams by id rather
// than by key.
constexpr const char* kUuid = "123e4567-e89b-12d3-a456-426614174000";
// The same id as the ENG team in kTeams, so a lookup of key ENG resolves to it, while passing it
// directly to cycle, label or status list sends the id filter with no ListTeams request first.
constexpr const char* kTeamId = "11111111-1111-1111-1111-111111111111";

// The fixture of each kind: one record with every field, one with as few as
// Linear sends.
const json kTeams = json::parse(R"({"teams": {"nodes": [
    {"id": "t0", "key": "OPS", "name": "Operations"},
    {"id": "11111111-1111-1111-1111-111111111111", "key": "ENG", "name": "Engineering"}]}})");
// Reused as the project in the list, get, create and update answers, so several goldens print the
// same record; its two team keys exercise a list of teams.
const json kProjectNode = json::parse(R"({"id": "p1", "name": "Apollo", "state": "started",
    "url": "https://linear.app/acme/project/apollo", "teams": {"nodes": [{"key": "ENG"}, {"key": "OPS"}]}})");
// The second project has an escaped quote, a non-ASCII letter and no teams, testing how each
// format escapes text and prints an empty team list.
const json kProjects = {
    {"projects", {{"nodes", {kProjectNode, json::parse(R"({"id": "p2", "name": "Zeus \"β\"",
    "state": "planned", "url": "https://linear.app/acme/project/zeus", "teams": {"nodes": []}})")}}}}};
// l2 has a null color and a null team, the fewest fields a label record comes with.
const json kLabels = json::parse(R"({"issueLabels": {"nodes": [
    {"id": "l1", "name": "Bug", "color": "#eb5757", "team": {"key": "ENG"}},
    {"id": "l2", "name": "Workspace", "color": null, "team": null}]}})");
// c2 has an empty name and null start and end dates.
const json kCycles = json::parse(R"({"cycles": {"nodes": [
    {"id": "c1", "name": "Cycle 4", "team": {"key": "ENG"}, "startsAt": "2026-01-05T00:00:00.000Z",
     "endsAt": "2026-01-19T00:00:00.000Z"},
    {"id": "c2", "name": "", "team": {"key": "ENG"}, "startsAt": null, "endsAt": null}]}})");
// d2 has a null slug and a null url.
const json kDocuments = json::parse(R"({"documents": {"nodes": [
    {"id": "d1", "title": "Roadmap", "slugId": "roadmap-1a2b", "url": "https://linear.app/acme/document/roadmap-1a2b"},
    {"id": "d2", "title": "Notes", "slugId": null, "url": null}]}})");
// The only fixture with content; the document test erases that key to get the answer a request
// without --content receives.
const json kDocument = json::parse(R"({"document": {"id": "d1", "title": "Roadmap", "slugId": "roadmap-1a2b",
    "url": "https://linear.app/acme/document/roadmap-1a2b", "content": "Ship it.\n\n- then rest"}})");
// Comments come nested in a GetIssue answer: one body spans two lines and has a user, the other
// has a null user, and the ids hold an underscore and a dot.
const json kIssueWithComments = json::parse(R"({"issue": {
    "id": "i1", "identifier": "ENG-1", "title": "Fix login", "priority": 2,
    "url": "https://linear.app/acme/issue/ENG-1", "team": {"key": "ENG"},
    "comments": {"nodes": [
        {"id": "c_1", "body": "Seen\ntwice", "createdAt": "2024-01-03T00:00:00Z", "user": {"name": "Bo"}},
        {"id": "c.2", "body": "Fixed", "createdAt": "2024-01-04T00:00:00Z", "user": null}]}}})");
// The second attachment has a null title and a url with & and =, which some formats must escape.
const json kAttachments = json::parse(R"({"issue": {"attachments": {"nodes": [
    {"id": "a1", "title": "Spec", "url": "https://example.com/spec"},
    {"id": "a2", "title": null, "url": "https://example.com/log?x=1&y=2"}]}}})");
// Shared by status list and status get, so the status_get golden matches whether the record came
// from GetStatus or was picked out of a ListStatuses answer.
const json kStateNode =
    json::parse(R"({"id": "s1", "name": "In Progress", "type": "started", "team": {"key": "ENG"}})");
const json kStatuses = {{"workflowStates", {{"nodes", {kStateNode, json::parse(R"({"id": "s2", "name": "Done",
    "type": "completed", "team": {"key": "OPS"}})")}}}}};

// Mutation answers wrap the record with success true; any other shape is checked in
// UnconfirmedMutationsFailWithLinearsAnswer.
const json kCreatedProject = {{"projectCreate", {{"success", true}, {"project", kProjectNode}}}};
const json kUpdatedProject = {{"projectUpdate", {{"success", true}, {"project", kProjectNode}}}};
const json kCreatedLabel =
    json::parse(R"({"issueLabelCreate": {"success": true, "issueLabel": {"id": "l1", "name": "Bug",
    "color": "#eb5757", "team": {"key": "ENG"}}}})");
// The body "Looks good" matches the words passed to comment add in the format table, so the golden
// shows the body as returned.
const json kAddedComment = json::parse(R"({"commentCreate": {"success": true, "comment": {"id": "c9",
    "body": "Looks good", "createdAt": "2024-01-05T00:00:00Z", "user": {"name": "Ann"}}}})");
// Its title and url are those passed to attachment add in the tests below.
const json kAddedAttachment = json::parse(R"({"attachmentLinkURL": {"success": true, "attachment": {
    "id": "a9", "title": "Spec", "url": "https://example.com/spec"}}})");

// Expected output, kept beside this file: graphql_kinds/<name>.
std::string golden(const std::string& name) {
    // The name carries the format suffix, for example label_list.json, wherever a command has a
    // file per format.
    return support::read_fixture("e2e/graphql_kinds/" + name);
}

// Helpers over the fake server's recorded requests, indexed in the order the commands sent them
// across the whole test.
class GraphqlKinds : public AgainstFakeLinear {
  protected:
    // Comparing this list with ElementsAre proves both the order of the operations and that no
    // other request went out.
    std::vector<std::string> operations() const {
        std::vector<std::string> names;
        for (const auto& request : server_.requests()) names.push_back(request.operation);
        return names;
    }
    // A missing variables key gives a null json, and an index past the last request gives the
    // string "<no request>", so an absent request shows as a mismatch in the expectation instead
    // of an out-of-range access.
    json variables(std::size_t n) const {
        const auto all = server_.requests();
        return n < all.size() ? all[n].json().value("variables", json()) : json("<no request>");
    }
    // RefusalsSendNothing and the backend test expect this to stay zero after every run.
    std::size_t sent() const { return server_.requests().size(); }
};

// ---- every command's output, in each format it has ---------------------

// Lists, comment add and document get have a form per format; every other
// single record prints alike in all five.
TEST_F(GraphqlKinds, EveryCommandInEveryFormat) {
    // One row per command: the words, the replies to script in order, the golden name, and whether
    // that golden exists per format.
    const struct {
        std::vector<std::string> words;
        std::vector<std::pair<std::string, json>> replies;
        std::string golden;  // a name.format file, or a name whose one file serves every format
        bool per_format;
    } cases[] = {
        {{"project", "list"}, {{"ListProjects", kProjects}}, "project_list", true},
        {{"label", "list"}, {{"ListLabels", kLabels}}, "label_list", true},
        {{"cycle", "list", "--team", kTeamId}, {{"ListCycles", kCycles}}, "cycle_list", true},
        {{"document", "list"}, {{"ListDocuments", kDocuments}}, "document_list", true},
        {{"status", "list"}, {{"ListStatuses", kStatuses}}, "status_list", true},
        {{"attachment", "list", "ENG-1"}, {{"ListAttachments", kAttachments}}, "attachment_list", true},
        {{"comment", "list", "ENG-1"}, {{"GetIssue", kIssueWithComments}}, "comment_list", true},
        {{"document", "get", "d1", "--content"}, {{"GetDocument", kDocument}}, "document_get", true},
        {{"comment", "add", "ENG-1", "Looks", "good"}, {{"AddComment", kAddedComment}}, "comment_add", true},
        {{"project", "get", kUuid}, {{"GetProject", {{"project", kProjectNode}}}}, "project_get", false},
        {{"status", "get", kUuid}, {{"GetStatus", {{"workflowState", kStateNode}}}}, "status_get", false},
        {{"project", "create", "--name", "Apollo", "--team", "ENG"},
         {{"ListTeams", kTeams}, {"CreateProject", kCreatedProject}},
         "project_create",
         false},
        {{"project", "update", "p1", "--name", "Apollo"},
         {{"UpdateProject", kUpdatedProject}},
         "project_update",
         false},
        {{"label", "create", "--name", "Bug", "--color", "#eb5757"},
         {{"CreateLabel", kCreatedLabel}},
         "label_create",
         false},
        {{"attachment", "add", "--issue", "ENG-1", "--url", "https://example.com/spec", "--title", "Spec"},
         {{"AddAttachment", kAddedAttachment}},
         "attachment_add",
         false},
    };
    // Replies are scripted inside the callback, so each format's run has its own; for project
    // create, ListTeams comes before CreateProject because the team key is looked up first.
    for (const auto& c : cases) {
        expect_in_every_format(c.words, "e2e/graphql_kinds/" + c.golden, c.per_format,
                               [&](const auto& words) {
                                   for (const auto& [operation, data] : c.replies)
                                       server_.script_data(operation, data);
                                   return run_words(words);
                               });
    }
}

// A null workflowStates or a null issue prints the same empty form as an empty nodes list.
TEST_F(GraphqlKinds, EmptyListsPrintTheirKindsEmptyForm) {
    const struct {
        std::vector<std::string> words;
        std::string operation;
        json data;
        std::string table;
    } cases[] = {
        {{"project", "list"},
         "ListProjects",
         {{"projects", {{"nodes", json::array()}}}},
         "No projects found.\n"},
        {{"status", "list"}, "ListStatuses", {{"workflowStates", nullptr}}, "No workflow states found.\n"},
        {{"attachment", "list", "ENG-404"},
         "ListAttachments",
         {{"issue", nullptr}},
         "No attachments found.\n"},
        {{"comment", "list", "ENG-2"},
         "GetIssue",
         {{"issue", {{"id", "i2"}, {"comments", {{"nodes", json::array()}}}}}},
         "No comments found.\n"},
    };
    for (const auto& c : cases) {
        // Comment list in markdown prints nothing when empty, where every other kind prints a
        // single newline; json prints [] and ndjson nothing.
        const bool comments = c.words[0] == "comment";
        const std::pair<std::string, std::string> expected[] = {
            {"table", c.table},
            {"json", "[]\n"},
            {"ndjson", ""},
            {"markdown", comments ? "" : "\n"},
        };
        for (const auto& [format, out] : expected) {
            SCOPED_TRACE(c.operation + " " + format);
            // Scripted once for each format run below.
            server_.script_data(c.operation, c.data);
            std::vector<std::string> words = c.words;
            // --format goes before the command words, as a global option.
            words.insert(words.begin(), {"--format", format});
            EXPECT_EQ(run_words(words), (Outcome{out, "", 0}));
        }
    }
}

// ---- projects -----------------------------------------------------------

// Each filter alone, then all together: the variables exactly as sent.
TEST_F(GraphqlKinds, ProjectListFilterVariables) {
    // Defaults are an empty filter, first 50 and includeArchived false; --limit 0 is sent as first
    // 1, 4294967295 passes through unchanged, and an empty --query still sends contains "".
    const struct {
        std::vector<std::string> options;
        json variables;
    } cases[] = {
        {{}, json::parse(R"({"filter":{},"first":50,"includeArchived":false})")},
        {{"--limit", "0", "--include-archived"},
         json::parse(R"({"filter":{},"first":1,"includeArchived":true})")},
        {{"--team", "ENG"},
         json::parse(
             R"({"filter":{"accessibleTeams":{"some":{"key":{"eq":"ENG"}}}},"first":50,"includeArchived":false})")},
        {{"-t", kUuid},
         json::parse(
             R"({"filter":{"accessibleTeams":{"some":{"id":{"eq":"123e4567-e89b-12d3-a456-426614174000"}}}},"first":50,"includeArchived":false})")},
        {{"--state", "started"},
         json::parse(R"({"filter":{"state":{"eq":"started"}},"first":50,"includeArchived":false})")},
        {{"--query", "Apo"},
         json::parse(R"({"filter":{"name":{"contains":"Apo"}},"first":50,"includeArchived":false})")},
        {{"--team", "eng", "--state", "paused", "--query", "", "--include-archived", "--limit", "4294967295"},
         json::parse(R"({"filter":{"accessibleTeams":{"some":{"key":{"eq":"eng"}}},"name":{"contains":""},
                         "state":{"eq":"paused"}},"first":4294967295,"includeArchived":true})")},
    };
    // variables(i) lines up with case i only because each case sends exactly one request, which
    // the sent() check after the loop confirms.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        server_.script_data("ListProjects", kProjects);
        std::vector<std::string> words = {"project", "list", "--format", "json"};
        words.insert(words.end(), cases[i].options.begin(), cases[i].options.end());
        EXPECT_EQ(run_words(words).status, 0);
        EXPECT_EQ(variables(i), cases[i].variables);
    }
    EXPECT_EQ(sent(), std::size(cases));
}

// An id-shaped argument needs no lookup: one GetProject carrying that id.
TEST_F(GraphqlKinds, ProjectGetByIdSendsOnlyGetProject) {
    server_.script_data("GetProject", {{"project", kProjectNode}});
    EXPECT_EQ(run_words({"project", "get", kUuid}), (Outcome{golden("project_get"), "", 0}));
    EXPECT_THAT(operations(), ElementsAre("GetProject"));
    EXPECT_EQ(variables(0), (json{{"id", kUuid}}));
}

// A name lists with a contains filter, then gets the first exact, case-sensitive match: p0 differs
// in case and is skipped, and of the two named Apollo, p1 comes first and p3 is never asked for.
TEST_F(GraphqlKinds, ProjectGetByNameListsThenGetsTheFirstExactMatch) {
    server_.script_data("ListProjects", json::parse(R"({"projects": {"nodes": [
        {"id": "p0", "name": "apollo"}, {"id": "p1", "name": "Apollo"}, {"id": "p3", "name": "Apollo"}]}})"));
    server_.script_data("GetProject", {{"project", kProjectNode}});
    EXPECT_EQ(run_words({"project", "get", "Apollo"}), (Outcome{golden("project_get"), "", 0}));
    EXPECT_THAT(operations(), ElementsAre("ListProjects", "GetProject"));
    EXPECT_EQ(variables(0),
              json::parse(R"({"filter":{"name":{"contains":"Apollo"}},"first":50,"includeArchived":false})"));
    EXPECT_EQ(variables(1), (json{{"id", "p1"}}));
}

// A match in another letter case alone ends with status 4 and no GetProject; a null project for an
// id ends the same way.
TEST_F(GraphqlKinds, ProjectGetFindsNothingWithTheTextAsTyped) {
    // Only a match in another letter case: nothing more is asked.
    server_.script_data("ListProjects",
                        json::parse(R"({"projects": {"nodes": [{"id": "p0", "name": "apollo"}]}})"));
    EXPECT_EQ(run_words({"project", "get", "Apollo"}), (Outcome{"", "error: not found: Apollo\n", 4}));
    EXPECT_THAT(operations(), ElementsAre("ListProjects"));
    // Here the id path gets a null record, which also prints not found with the id as typed.
    server_.script_data("GetProject", {{"project", nullptr}});
    EXPECT_EQ(run_words({"project", "get", kUuid}),
              (Outcome{"", "error: not found: 123e4567-e89b-12d3-a456-426614174000\n", 4}));
}

// The argument goes into id as typed with no lookup, and only the options given enter input: none
// gives an empty object, and an empty -n is sent as name "" instead of being dropped.
TEST_F(GraphqlKinds, ProjectUpdateSendsOnlyTheChangesGiven) {
    server_.script_data("UpdateProject", kUpdatedProject);
    server_.script_data("UpdateProject", kUpdatedProject);
    EXPECT_EQ(run_words({"project", "update", "Apollo"}), (Outcome{golden("project_update"), "", 0}));
    EXPECT_EQ(run_words({"project", "update", "p1", "-n", "", "-d", "Moon"}).status, 0);
    EXPECT_EQ(variables(0), json::parse(R"({"id":"Apollo","input":{}})"));
    EXPECT_EQ(variables(1), json::parse(R"({"id":"p1","input":{"description":"Moon","name":""}})"));
}

// success false, a null payload, or success true with a null record all end with status 2,
// printing the mutation's payload as compact JSON.
TEST_F(GraphqlKinds, UnconfirmedMutationsFailWithLinearsAnswer) {
    server_.script_data("UpdateProject", {{"projectUpdate", {{"success", false}, {"project", nullptr}}}});
    EXPECT_EQ(
        run_words({"project", "update", "p1", "--name", "B"}),
        (Outcome{"", "error: GraphQL response contained errors: {\"project\":null,\"success\":false}\n", 2}));
    server_.script_data("AddComment", {{"commentCreate", {{"success", false}}}});
    EXPECT_EQ(run_words({"comment", "add", "ENG-1", "--body", "x"}),
              (Outcome{"", "error: GraphQL response contained errors: {\"success\":false}\n", 2}));
    server_.script_data("AddAttachment", {{"attachmentLinkURL", nullptr}});
    EXPECT_EQ(run_words({"attachment", "add", "--issue", "ENG-1", "--url", "u"}),
              (Outcome{"", "error: GraphQL response contained errors: null\n", 2}));
    // success true alone is not enough: the created label itself must be present.
    server_.script_data("CreateLabel", {{"issueLabelCreate", {{"success", true}, {"issueLabel", nullptr}}}});
    EXPECT_EQ(
        run_words({"label", "create", "--name", "Bug", "--color", "red"}),
        (Outcome{"", "error: GraphQL response contained errors: {\"issueLabel\":null,\"success\":true}\n",
                 2}));
}

// ---- team keys ----------------------------------------------------------

// Project create, label create and cycle list take a team key: the teams are
// listed first, and the key's id goes into the request that needs it.
TEST_F(GraphqlKinds, TeamKeysAreResolvedBeforeTheRequestThatNeedsThem) {
    // Each case sends two requests, ListTeams then its own operation, so case i's requests sit at
    // indexes 2i and 2i+1.
    const struct {
        std::vector<std::string> words;
        std::string operation;
        json answer;
        std::string golden;
        json variables;
    } cases[] = {
        {{"project", "create", "--name", "Apollo", "--team", "ENG", "--description", "Moon"},
         "CreateProject",
         kCreatedProject,
         "project_create",
         json::parse(R"({"input":{"description":"Moon","name":"Apollo",
                         "teamIds":["11111111-1111-1111-1111-111111111111"]}})")},
        {{"label", "create", "--name", "Bug", "--color", "#eb5757", "--team", "ENG", "--description",
          "Broken"},
         "CreateLabel",
         kCreatedLabel,
         "label_create",
         json::parse(R"({"input":{"color":"#eb5757","description":"Broken","name":"Bug",
                         "teamId":"11111111-1111-1111-1111-111111111111"}})")},
        {{"--format", "json", "cycle", "list", "--team", "ENG", "--type", "current"},
         "ListCycles",
         kCycles,
         "cycle_list.json",
         json::parse(R"({"filter":{"isActive":{"eq":true},
                         "team":{"id":{"eq":"11111111-1111-1111-1111-111111111111"}}},"first":50})")},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].operation);
        server_.script_data("ListTeams", kTeams);
        server_.script_data(cases[i].operation, cases[i].answer);
        EXPECT_EQ(run_words(cases[i].words), (Outcome{golden(cases[i].golden), "", 0}));
        // The lookup asks for up to 250 teams with an empty filter, whatever the command.
        EXPECT_EQ(server_.requests().at(2 * i).operation, "ListTeams");
        EXPECT_EQ(variables(2 * i), json::parse(R"({"filter":{},"first":250,"includeArchived":false})"));
        EXPECT_EQ(server_.requests().at(2 * i + 1).operation, cases[i].operation);
        EXPECT_EQ(variables(2 * i + 1), cases[i].variables);
    }
}

// A key that no team has, or that differs in letter case, stops the command
// after the lookup.
TEST_F(GraphqlKinds, AnUnknownTeamKeyStopsAfterTheLookup) {
    // lowercase eng matches no key, since ENG differs in case; each command ends with status 6
    // after its lookup.
    const std::vector<std::string> commands[] = {
        {"project", "create", "--name", "Apollo", "--team", "eng"},
        {"label", "create", "--name", "Bug", "--color", "red", "--team", "eng"},
        {"cycle", "list", "--team", "eng"},
    };
    for (const auto& words : commands) {
        server_.script_data("ListTeams", kTeams);
        EXPECT_EQ(run_words(words),
                  (Outcome{"", "error: backend unavailable: team key not found: eng\n", 6}));
    }
    // Exactly one ListTeams per command, and nothing after it.
    EXPECT_THAT(operations(), ElementsAre("ListTeams", "ListTeams", "ListTeams"));
}

// ---- refusals: nothing reaches Linear ------------------------------------

TEST_F(GraphqlKinds, RefusalsSendNothing) {
    // The same refusal for project create and update whenever --state is given.
    const std::string state =
        "error: backend unavailable: project state is not supported by the graphql backend; use "
        "VORREL_LINEAR_BACKEND=lc\n";
    // Even an empty --subtitle is refused.
    const std::string attachment_texts =
        "error: backend unavailable: subtitle/description on attachments are not supported by the graphql "
        "backend; use VORREL_LINEAR_BACKEND=lc\n";
    // --body, when given, wins over positional words even if empty, so "--body '' words" has no
    // body.
    const struct {
        std::vector<std::string> words;
        Outcome outcome;
    } cases[] = {
        {{"project", "create", "--name", "Apollo"},
         {"",
          "error: backend unavailable: project create needs --team with the graphql backend; use "
          "VORREL_LINEAR_BACKEND=lc\n",
          6}},
        {{"project", "create", "--name", "Apollo", "--team", "ENG", "--state", "started"}, {"", state, 6}},
        {{"project", "update", "p1", "--state", "paused"}, {"", state, 6}},
        {{"attachment", "add", "--issue", "ENG-1", "--url", "u", "--subtitle", ""},
         {"", attachment_texts, 6}},
        {{"attachment", "add", "--issue", "ENG-1", "--url", "u", "--description", "d"},
         {"", attachment_texts, 6}},
        {{"attachment", "delete", "a1"},
         {"",
          "error: backend unavailable: attachment deletion is not supported by the graphql backend; use "
          "VORREL_LINEAR_BACKEND=lc\n",
          6}},
        {{"comment", "add", "ENG-1"}, {"", "error: comment body is required\n", 2}},
        {{"comment", "add", "ENG-1", "--body", "", "words"}, {"", "error: comment body is required\n", 2}},
    };
    // Each refusal is run in table and json format, with the same outcome, showing it does not
    // depend on the output format.
    for (const auto& c : cases) {
        for (const char* format : {"table", "json"}) {
            std::vector<std::string> words = c.words;
            words.insert(words.begin(), {"--format", format});
            EXPECT_EQ(run_words(words), c.outcome) << ::testing::PrintToString(words);
        }
    }
    // Sixteen runs in all, none of which reached the server.
    EXPECT_EQ(sent(), 0u);
}

// The unknown backend ends with status 6, while the missing body, which would end with status 2,
// is never reached.
TEST_F(GraphqlKinds, ABackendThatCannotBeBuiltComesBeforeEveryArgumentCheck) {
    // An empty body is refused only once the backend stands.
    EXPECT_EQ(run(sandbox_, {.words = {"comment", "add", "ENG-1"},
                             .env = {{"VORREL_LINEAR_BACKEND", "nope"}, {"LINEAR_API_KEY", "k"}}}),
              (Outcome{"", "error: backend unavailable: unknown backend: nope\n", 6}));
    // Each of these three commands, whether the graphql backend would refuse it or send a request,
    // ends with status 5 when run_words gets std::nullopt as its second argument.
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"project", "create", "--name", "A"}, {"attachment", "delete", "a1"}, {"status", "list"}}) {
        const Outcome outcome = run_words(words, std::nullopt);
        EXPECT_EQ(outcome.status, 5) << outcome.err;
    }
    // Neither the unknown backend nor the status 5 runs sent any request.
    EXPECT_EQ(sent(), 0u);
}

// ---- labels, cycles, documents, comments -------------------------------

TEST_F(GraphqlKinds, LabelsOfATeamByKeyOrId) {
    // Label list filters by key or id without a ListTeams lookup, unlike label create; --limit 0
    // is sent as first 1.
    server_.script_data("ListLabels", kLabels);
    server_.script_data("ListLabels", kLabels);
    EXPECT_EQ(run_words({"label", "list", "--team", "ENG", "--limit", "0", "--format", "json"}),
              (Outcome{golden("label_list.json"), "", 0}));
    EXPECT_EQ(run_words({"label", "list", "--team", kTeamId, "--format", "json"}).status, 0);
    EXPECT_EQ(variables(0), json::parse(R"({"filter":{"team":{"key":{"eq":"ENG"}}},"first":1})"));
    EXPECT_EQ(variables(1),
              json::parse(
                  R"({"filter":{"team":{"id":{"eq":"11111111-1111-1111-1111-111111111111"}}},"first":50})"));
}

// all, Current and next send the same filter with no isActive; only lowercase current, as in the
// team-key test, adds isActive eq true.
TEST_F(GraphqlKinds, CyclesOfATeamIdNeedNoLookupAndOnlyCurrentAsksForTheActiveOne) {
    for (const char* type : {"all", "Current", "next"}) {
        server_.script_data("ListCycles", kCycles);
        EXPECT_EQ(run_words({"cycle", "list", "--team", kTeamId, "--type", type, "--limit", "3"}).status, 0);
    }
    server_.script_data("ListCycles", kCycles);
    EXPECT_EQ(run_words({"cycle", "list", "--team", kTeamId}).status, 0);
    EXPECT_THAT(operations(), ElementsAre("ListCycles", "ListCycles", "ListCycles", "ListCycles"));
    const json three =
        json::parse(R"({"filter":{"team":{"id":{"eq":"11111111-1111-1111-1111-111111111111"}}},"first":3})");
    EXPECT_EQ(variables(0), three);
    EXPECT_EQ(variables(1), three);
    EXPECT_EQ(variables(2), three);
    // Without --limit, first falls back to 50.
    EXPECT_EQ(variables(3)["first"], 50);
}

// Document list defaults to first 50; --query filters title by contains and --limit 0 becomes
// first 1.
TEST_F(GraphqlKinds, DocumentsListedAndGotWithAndWithoutContent) {
    server_.script_data("ListDocuments", kDocuments);
    server_.script_data("ListDocuments", kDocuments);
    EXPECT_EQ(run_words({"document", "list", "--format", "json"}),
              (Outcome{golden("document_list.json"), "", 0}));
    EXPECT_EQ(run_words({"document", "list", "--query", "road", "--limit", "0", "--format", "json"}).status,
              0);
    EXPECT_EQ(variables(0), json::parse(R"({"filter":{},"first":50})"));
    EXPECT_EQ(variables(1), json::parse(R"({"filter":{"title":{"contains":"road"}},"first":1})"));

    // The answer GetDocument gives without --content has no content field.
    json without = kDocument;
    without["document"].erase("content");
    server_.script_data("GetDocument", without);
    server_.script_data("GetDocument", kDocument);
    // Without content the table form ends with the URL line and no trailing newline.
    EXPECT_EQ(
        run_words({"document", "get", "roadmap-1a2b", "--format", "table"}),
        (Outcome{"# Roadmap\n\n- Slug: roadmap-1a2b\n- URL: https://linear.app/acme/document/roadmap-1a2b",
                 "", 0}));
    EXPECT_EQ(run_words({"document", "get", "roadmap-1a2b", "--content", "--format", "table"}),
              (Outcome{golden("document_get.table"), "", 0}));
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 4u);
    // Without --content the query text never mentions content; with it, content is the last field
    // asked for.
    EXPECT_EQ(requests[2].json()["query"].get<std::string>().find("content"), std::string::npos);
    EXPECT_NE(requests[3].json()["query"].get<std::string>().find(" content }"), std::string::npos);
    // A slug goes into id as typed, with no lookup.
    EXPECT_EQ(variables(2), (json{{"id", "roadmap-1a2b"}}));

    // A name is not searched for: GetDocument is asked for it directly, and a null document ends
    // with status 4.
    server_.script_data("GetDocument", {{"document", nullptr}});
    EXPECT_EQ(run_words({"document", "get", "Road Map"}), (Outcome{"", "error: not found: Road Map\n", 4}));
}

// Comments are read from the issue's GetIssue answer, with the identifier sent as id.
TEST_F(GraphqlKinds, CommentsAreListedFromTheIssueAndAddedWithTheBodyAsGiven) {
    server_.script_data("GetIssue", kIssueWithComments);
    EXPECT_EQ(run_words({"comment", "list", "ENG-1", "--format", "json"}),
              (Outcome{golden("comment_list.json"), "", 0}));
    EXPECT_EQ(variables(0), (json{{"id", "ENG-1"}}));

    // Positional words are joined by one space; --body takes precedence and leftover words are
    // dropped; a whitespace-only body is sent as is.
    const struct {
        std::vector<std::string> words;
        std::string body;
    } adds[] = {
        {{"comment", "add", "ENG-1", "hello", "world"}, "hello world"},
        {{"comment", "add", "ENG-1", "--body", "x", "y", "z"}, "x"},
        {{"comment", "add", "ENG-1", "--body", "  "}, "  "},
    };
    for (std::size_t i = 0; i < std::size(adds); ++i) {
        server_.script_data("AddComment", kAddedComment);
        // Without --format these runs print the same text as comment_add.json.
        EXPECT_EQ(run_words(adds[i].words), (Outcome{golden("comment_add.json"), "", 0}));
        // Index i + 1, since request 0 was the GetIssue of the comment list above.
        EXPECT_EQ(variables(i + 1), (json{{"input", {{"body", adds[i].body}, {"issueId", "ENG-1"}}}}));
    }
    // An answer without the body carries the body sent.
    server_.script_data("AddComment", json::parse(R"({"commentCreate": {"success": true,
        "comment": {"id": "c9", "createdAt": "", "user": null}}})"));
    // The answer lacks body, so the printed record takes the body that was sent; the null user
    // prints as user_name null.
    EXPECT_EQ(run_words({"comment", "add", "ENG-1", "sent"}),
              (Outcome{"{\n  \"id\": \"c9\",\n  \"body\": \"sent\",\n  \"user_name\": null,\n  "
                       "\"created_at\": \"\"\n}\n",
                       "", 0}));
}

// ---- attachments and workflow states ------------------------------------

TEST_F(GraphqlKinds, AttachmentAddLinksTheUrlThroughTheMutationsOwnArguments) {
    // One reply for each of the two runs, with and without --title.
    server_.script_data("AddAttachment", kAddedAttachment);
    server_.script_data("AddAttachment", kAddedAttachment);
    EXPECT_EQ(run_words({"attachment", "add", "--issue", "ENG-1", "--url", "https://example.com/spec",
                         "--title", "Spec"}),
              (Outcome{golden("attachment_add"), "", 0}));
    EXPECT_EQ(
        run_words({"attachment", "add", "--issue", "ENG-1", "--url", "https://example.com/spec"}).status, 0);
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The query text is compared byte for byte: url, issueId and title go as the mutation's own
    // arguments, not in an input object.
    EXPECT_EQ(requests[0].json()["query"],
              "\n            mutation AddAttachment($url: String!, $issueId: String!, $title: String) {\n"
              "              attachmentLinkURL(url: $url, issueId: $issueId, title: $title) {\n"
              "                success attachment { id title url }\n"
              "              }\n"
              "            }\n        ");
    EXPECT_EQ(variables(0),
              json::parse(R"({"issueId":"ENG-1","title":"Spec","url":"https://example.com/spec"})"));
    // Without --title the variables have no title key at all, not a null one.
    EXPECT_EQ(variables(1), json::parse(R"({"issueId":"ENG-1","url":"https://example.com/spec"})"));
}

// The issue identifier is sent unchanged as issueId, without looking the issue up first.
TEST_F(GraphqlKinds, AttachmentListCarriesTheIssueAsTyped) {
    server_.script_data("ListAttachments", kAttachments);
    EXPECT_EQ(run_words({"attachment", "list", "ENG-1", "--format", "json"}),
              (Outcome{golden("attachment_list.json"), "", 0}));
    EXPECT_EQ(variables(0), (json{{"issueId", "ENG-1"}}));
}

// Status list takes a team key or an id into its filter, defaults to first 50, and sends --limit 0
// as first 1.
TEST_F(GraphqlKinds, StatusListFiltersTheTeamByKeyOrId) {
    server_.script_data("ListStatuses", kStatuses);
    server_.script_data("ListStatuses", kStatuses);
    server_.script_data("ListStatuses", kStatuses);
    EXPECT_EQ(run_words({"status", "list", "--format", "json"}),
              (Outcome{golden("status_list.json"), "", 0}));
    EXPECT_EQ(run_words({"status", "list", "-t", "ENG", "--limit", "0"}).status, 0);
    EXPECT_EQ(run_words({"status", "list", "--team", kTeamId}).status, 0);
    EXPECT_EQ(variables(0), json::parse(R"({"filter":{},"first":50})"));
    EXPECT_EQ(variables(1), json::parse(R"({"filter":{"team":{"key":{"eq":"ENG"}}},"first":1})"));
    EXPECT_EQ(variables(2),
              json::parse(
                  R"({"filter":{"team":{"id":{"eq":"11111111-1111-1111-1111-111111111111"}}},"first":50})"));
}

// With an id, --name and --team are ignored and only GetStatus is sent; a null workflowState ends
// with status 4.
TEST_F(GraphqlKinds, StatusGetByIdIgnoresTheTeamAndTheName) {
    server_.script_data("GetStatus", {{"workflowState", kStateNode}});
    server_.script_data("GetStatus", {{"workflowState", nullptr}});
    EXPECT_EQ(run_words({"status", "get", kUuid, "--name", "Done", "--team", "OPS", "--format", "table"}),
              (Outcome{golden("status_get"), "", 0}));
    EXPECT_EQ(run_words({"status", "get", kUuid}),
              (Outcome{"", "error: not found: 123e4567-e89b-12d3-a456-426614174000\n", 4}));
    EXPECT_THAT(operations(), ElementsAre("GetStatus", "GetStatus"));
    EXPECT_EQ(variables(0), (json{{"id", kUuid}}));
}

// By name, up to 250 states are listed, filtered by team key when -t is given, and the first
// exact, case-sensitive match is taken: s0 differs in case, and s1 comes before s9.
TEST_F(GraphqlKinds, StatusGetByNameSearchesTheFirst250InOrder) {
    const json states = json::parse(R"({"workflowStates": {"nodes": [
        {"id": "s0", "name": "in progress", "type": "started", "team": {"key": "ENG"}},
        {"id": "s1", "name": "In Progress", "type": "started", "team": {"key": "ENG"}},
        {"id": "s9", "name": "In Progress", "type": "started", "team": {"key": "OPS"}}]}})");
    // One ListStatuses reply for each of the four runs below, since even the run with no name
    // lists states.
    for (int i = 0; i < 4; ++i) server_.script_data("ListStatuses", states);
    EXPECT_EQ(run_words({"status", "get", "--name", "In Progress", "-t", "ENG"}),
              (Outcome{golden("status_get"), "", 0}));
    EXPECT_EQ(run_words({"status", "get", "-n", "In Progress"}), (Outcome{golden("status_get"), "", 0}));
    // Every listed name differs in case from IN PROGRESS, so nothing matches.
    EXPECT_EQ(run_words({"status", "get", "IN PROGRESS"}),
              (Outcome{"", "error: not found: IN PROGRESS\n", 4}));
    // Neither an id nor a name: the empty value, with the team when given.
    EXPECT_EQ(run_words({"status", "get", "--team", "ENG"}), (Outcome{"", "error: not found: \n", 4}));
    EXPECT_THAT(operations(), ElementsAre("ListStatuses", "ListStatuses", "ListStatuses", "ListStatuses"));
    EXPECT_EQ(variables(0), json::parse(R"({"filter":{"team":{"key":{"eq":"ENG"}}},"first":250})"));
    EXPECT_EQ(variables(1), json::parse(R"({"filter":{},"first":250})"));
    // The run with only --team still filters by that key, then finds nothing for the empty name.
    EXPECT_EQ(variables(3), json::parse(R"({"filter":{"team":{"key":{"eq":"ENG"}}},"first":250})"));
}

}  // namespace
}  // namespace vl::e2e
