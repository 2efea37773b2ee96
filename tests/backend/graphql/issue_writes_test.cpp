// Issue create, update, delete and batch of the GraphQL backend, against a
// scripted HTTP client: what is sent, in which order, and what is refused
// before any mutation leaves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "backend/graphql/graphql_backend.h"
#include "fakes/scripted_http_client.h"
#include "support/sample_issue.h"

namespace vl::backend::graphql {
namespace {

using nlohmann::json;
using records::BackendError;
using records::GraphqlErrors;
using records::Unavailable;
using testing::ScriptedHttpClient;

// kTeamId is the id of the ENG team in teams_answer, so it is the teamId expected once the key ENG
// has been resolved; kUserId is what both the viewer and the e-mail lookups answer.
constexpr const char* kTeamId = "11111111-1111-1111-1111-111111111111";
constexpr const char* kUserId = "22222222-2222-2222-2222-222222222222";
constexpr const char* kUuidA = "aaaaaaaa-aaaa-aaaa-aaaa-aaaaaaaaaaaa";
// kUuidB is upper case, and a create sends it as an assignee without any lookup, so upper-case ids
// count as UUIDs too.
constexpr const char* kUuidB = "BBBBBBBB-BBBB-BBBB-BBBB-BBBBBBBBBBBB";

// One line of a stored text; indent is its number of leading spaces.
struct Line {
    int indent;
    std::string text;
};

// A text as the backend stores it: a line break, the indented lines, and a
// run of eight spaces.
std::string stored(const std::vector<Line>& lines) {
    std::string text = "\n";
    for (const Line& line : lines) text += std::string(line.indent, ' ') + line.text + "\n";
    // Every line ends with its own break, and the trailing spaces come after the last one.
    return text + std::string(8, ' ');
}

// This selection is shared by the create and update texts; splitting it over three literals does
// not change the text.
const std::string kIssueSelection =
    "success issue { id identifier title priority url description createdAt updatedAt dueDate state { name "
    "type "
    "} assignee { name } team { key } }";
// The indents 12, 14 and 16 must match what the backend sends character for character, because the
// first test compares whole texts.
const std::string kCreateText = stored({{12, "mutation CreateIssue($input: IssueCreateInput!) {"},
                                        {14, "issueCreate(input: $input) {"},
                                        {16, kIssueSelection},
                                        {14, "}"},
                                        {12, "}"}});
const std::string kUpdateText =
    stored({{12, "mutation UpdateIssue($id: String!, $input: IssueUpdateInput!) {"},
            {14, "issueUpdate(id: $id, input: $input) {"},
            {16, kIssueSelection},
            {14, "}"},
            {12, "}"}});
const std::string kDeleteText = stored(
    {{12, "mutation IssueDelete($id: String!) {"}, {14, "issueDelete(id: $id) { success }"}, {12, "}"}});

// Built once from the sample with id, identifier, title and url set and both optional texts
// cleared. kIssueNode is its node form, so any answer carrying kIssueNode must read back equal to
// kIssue.
const records::Issue kIssue = [] {
    records::Issue issue = support::sample_issue();
    issue.id = "i-1";
    issue.identifier = "ENG-7";
    issue.title = "Fix it";
    issue.url = "https://linear.app/x/issue/ENG-7";
    issue.assignee_name.reset();
    issue.description.reset();
    return issue;
}();
const json kIssueNode = support::issue_node(kIssue);

// There are two teams, so resolving ENG has to pick the second node and not simply the first.
json teams_answer() {
    return {{"teams",
             {{"nodes", json::array({{{"id", "t-0"}, {"key", "OPS"}, {"name", "Ops"}},
                                     {{"id", kTeamId}, {"key", "ENG"}, {"name", "Engineering"}}})}}}};
}
json viewer_answer() {
    return {{"viewer", {{"id", kUserId}}}};
}
// An empty users list stands for an e-mail lookup that found no one.
json no_user_answer() {
    return {{"users", {{"nodes", json::array()}}}};
}
json created_answer() {
    return {{"issueCreate", {{"success", true}, {"issue", kIssueNode}}}};
}
json updated_answer() {
    return {{"issueUpdate", {{"success", true}, {"issue", kIssueNode}}}};
}

class IssueWrites : public ::testing::Test {
  protected:
    // Declared before backend_, so it already exists when backend_ is built from it; the two share
    // the same client.
    std::shared_ptr<ScriptedHttpClient> http_ = std::make_shared<ScriptedHttpClient>();
    GraphqlBackend backend_{http_, "lin_api_key"};

    // A new client with nothing scripted and nothing sent yet.
    void start_afresh() {
        http_ = std::make_shared<ScriptedHttpClient>();
        // backend_ must be rebuilt too, since it holds the old client; replacing only http_ would
        // leave it sending to a client the test no longer reads.
        backend_ = GraphqlBackend(http_, "lin_api_key");
    }

    // Index i counts every request since the client was made, lookups included, so the mutation of
    // a create that first resolves a team sits at index 1.
    json request(std::size_t i) const { return http_->requests().at(i).json(); }
    std::string query(std::size_t i) const { return request(i)["query"].get<std::string>(); }
    // A request counts as a mutation if its query text holds that word anywhere; the lookup texts
    // used here start with query instead.
    bool any_mutation_sent() const {
        for (const auto& sent : http_->requests()) {
            if (sent.json()["query"].get<std::string>().find("mutation") != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(IssueWrites, TheMutationTextsAreSentAsStored) {
    // The sizes pin the layout itself: 119 for the delete is one leading break, then 49, 47 and 14
    // characters for its three lines with their breaks, then 8 trailing spaces.
    EXPECT_EQ(kCreateText.size(), 302u);
    EXPECT_EQ(kUpdateText.size(), 325u);
    EXPECT_EQ(kDeleteText.size(), 119u);

    // The answers are consumed in call order: teams and create for the create, then one each for
    // the update and the delete, neither of which looks anything up.
    http_->answer_data(teams_answer());
    http_->answer_data(created_answer());
    http_->answer_data(updated_answer());
    http_->answer_data({{"issueDelete", {{"success", true}}}});
    ASSERT_TRUE(backend_.create_issue({.team = "ENG", .title = "t"}));
    ASSERT_TRUE(backend_.update_issue("ENG-7", {}));
    ASSERT_TRUE(backend_.delete_issue("ENG-7", false, false));
    ASSERT_EQ(http_->requests().size(), 4u);
    EXPECT_EQ(query(1), kCreateText);
    EXPECT_EQ(query(2), kUpdateText);
    EXPECT_EQ(query(3), kDeleteText);
}

// The assignee mE is read as 'me' whatever its case and is answered by the viewer lookup; every
// other reference is already a UUID and goes out untouched. An empty title and description,
// priority -1 and a due date that is no date are all still sent, and the labels keep their given
// order.
TEST_F(IssueWrites, CreateResolvesTeamThenAssigneeAndSendsEveryFieldItWasGiven) {
    http_->answer_data(teams_answer());
    http_->answer_data(viewer_answer());
    http_->answer_data(created_answer());
    const NewIssue issue{.team = "ENG",
                         .title = "",
                         .description = "",
                         .priority = -1,
                         .assignee = "mE",
                         .state = kUuidA,
                         .labels = {kUuidB, kUuidA},
                         .project = kUuidA,
                         .cycle = kUuidB,
                         .due_date = "not a date",
                         .parent = kUuidA};
    auto created = backend_.create_issue(issue);
    ASSERT_TRUE(created) << created.error().message();
    EXPECT_EQ(*created, kIssue);

    // Team lookup, then viewer lookup, then the mutation: the team is resolved before the
    // assignee.
    ASSERT_EQ(http_->requests().size(), 3u);
    EXPECT_THAT(query(0), ::testing::HasSubstr("query ListTeams"));
    EXPECT_THAT(query(1), ::testing::HasSubstr("query ViewerId"));
    const json expected_input = {{"teamId", kTeamId},
                                 {"title", ""},
                                 {"description", ""},
                                 {"priority", -1},
                                 {"assigneeId", kUserId},
                                 {"stateId", kUuidA},
                                 {"labelIds", {kUuidB, kUuidA}},
                                 {"projectId", kUuidA},
                                 {"cycleId", kUuidB},
                                 {"dueDate", "not a date"},
                                 {"parentId", kUuidA}};
    EXPECT_EQ(request(2)["variables"], (json{{"input", expected_input}}));
    // The priority must stay an integer in the JSON and not turn into a float such as -1.0.
    EXPECT_TRUE(request(2)["variables"]["input"]["priority"].is_number_integer());
}

TEST_F(IssueWrites, CreateSendsTheLeastItCanAndAnAssigneeIdWithoutLookingItUp) {
    http_->answer_data(teams_answer());
    http_->answer_data(created_answer());
    // An empty label list is left out of the create input, and an assignee that is already a UUID
    // is sent as is, so only two requests go out.
    ASSERT_TRUE(backend_.create_issue({.team = "ENG", .title = "t", .assignee = kUuidB, .labels = {}}));
    ASSERT_EQ(http_->requests().size(), 2u);
    EXPECT_EQ(request(1)["variables"],
              (json{{"input", {{"teamId", kTeamId}, {"title", "t"}, {"assigneeId", kUuidB}}}}));
}

TEST_F(IssueWrites, CreateTakesATeamUuidAsAKeyToo) {
    http_->answer_data(teams_answer());
    // The id of ENG is matched only against the keys OPS and ENG, so it is not found; the error
    // names the id and only the team lookup was sent.
    auto created = backend_.create_issue({.team = kTeamId, .title = "t"});
    ASSERT_FALSE(created);
    EXPECT_EQ(created.error(), BackendError(Unavailable{std::string("team key not found: ") + kTeamId}));
    EXPECT_EQ(http_->requests().size(), 1u);
}

// Each refusal of create, with the lookups that may come before it and no
// mutation after.
TEST_F(IssueWrites, CreateRefusesWhatItCannotSendBeforeAnyMutation) {
    struct Case {
        const char* name;
        NewIssue issue;
        std::vector<json> answers;  // the lookups it makes
        std::string message;
    };
    // Several cases carry a second bad field to pin which check wins: state before links, project
    // before cycle, parent before links, and among labels the first non-UUID is named. Only an
    // e-mail assignee sets off a users lookup; a plain name is refused without one.
    const std::vector<Case> cases = {
        {"unknown e-mail",
         {.team = "ENG", .title = "t", .assignee = "nobody@example.com"},
         {teams_answer(), no_user_answer()},
         "assignee 'nobody@example.com' is not a UUID or resolvable email/'me'; pass a Linear user id or use "
         "VORREL_LINEAR_BACKEND=lc"},
        {"plain name",
         {.team = "ENG", .title = "t", .assignee = "Ann Lee"},
         {teams_answer()},
         "assignee 'Ann Lee' is not a UUID or resolvable email/'me'; pass a Linear user id or use "
         "VORREL_LINEAR_BACKEND=lc"},
        {"state",
         {.team = "ENG", .title = "t", .state = "In Progress", .links = {"https://x"}},
         {teams_answer()},
         "state 'In Progress' is not a UUID; pass a Linear workflow-state id or use "
         "VORREL_LINEAR_BACKEND=lc"},
        {"second label",
         {.team = "ENG", .title = "t", .labels = {kUuidA, "bug", "ux"}},
         {teams_answer()},
         "label 'bug' is not a UUID; pass Linear label ids or use VORREL_LINEAR_BACKEND=lc"},
        {"project",
         {.team = "ENG", .title = "t", .project = "Roadmap", .cycle = "also bad"},
         {teams_answer()},
         "project 'Roadmap' is not a UUID; pass a Linear project id or use VORREL_LINEAR_BACKEND=lc"},
        {"cycle",
         {.team = "ENG", .title = "t", .project = kUuidA, .cycle = "Cycle 3"},
         {teams_answer()},
         "cycle 'Cycle 3' is not a UUID; pass a Linear cycle id or use VORREL_LINEAR_BACKEND=lc"},
        {"parent",
         {.team = "ENG", .title = "t", .parent = "ENG-1", .links = {"https://x"}},
         {teams_answer()},
         "parent 'ENG-1' is not a UUID; pass a Linear issue id or use VORREL_LINEAR_BACKEND=lc"},
        {"links",
         {.team = "ENG", .title = "t", .links = {"https://x"}},
         {teams_answer()},
         "issue links are not supported by the graphql backend; use VORREL_LINEAR_BACKEND=lc"},
    };
    // Each case starts on a new client, so the request count covers only its own lookups; a count
    // equal to the scripted answers means each was used and nothing followed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_afresh();
        for (const json& answer : c.answers) http_->answer_data(answer);
        auto created = backend_.create_issue(c.issue);
        ASSERT_FALSE(created);
        EXPECT_EQ(created.error(), BackendError(Unavailable{c.message}));
        EXPECT_EQ(http_->requests().size(), c.answers.size());
        EXPECT_FALSE(any_mutation_sent());
    }
}

TEST_F(IssueWrites, UpdateSendsEveryFieldItWasGivenUnderItsKey) {
    // An e-mail assignee is resolved by one users lookup whose only variable is the address; an
    // update needs no team lookup, and ENG-7 is sent as the id without being resolved.
    http_->answer_data({{"users", {{"nodes", {{{"id", kUserId}}}}}}});
    http_->answer_data(updated_answer());
    const records::UpdateIssue changes{.title = "New",
                                       .state = kUuidA,
                                       .assignee = "ann@example.com",
                                       .priority = 4,
                                       .description = "",
                                       .labels = std::vector<std::string>{kUuidB},
                                       .project = kUuidA,
                                       .cycle = kUuidB,
                                       .due_date = "2026-02-30",
                                       .estimate = 3.0,
                                       .parent = kUuidB};
    auto updated = backend_.update_issue("ENG-7", changes);
    ASSERT_TRUE(updated) << updated.error().message();
    EXPECT_EQ(*updated, kIssue);
    ASSERT_EQ(http_->requests().size(), 2u);
    EXPECT_EQ(request(0)["variables"], (json{{"email", "ann@example.com"}}));
    // The estimate 3.0 goes out as 3, and the due date is sent unchecked even though it names no
    // real day.
    const json input = {{"title", "New"},      {"stateId", kUuidA}, {"assigneeId", kUserId},
                        {"priority", 4},       {"description", ""}, {"labelIds", {kUuidB}},
                        {"projectId", kUuidA}, {"cycleId", kUuidB}, {"dueDate", "2026-02-30"},
                        {"estimate", 3},       {"parentId", kUuidB}};
    EXPECT_EQ(request(1)["variables"], (json{{"id", "ENG-7"}, {"input", input}}));
}

TEST_F(IssueWrites, LabelIdsGoOutEmptyOnUpdateOnly) {
    // Answers are consumed in call order: indices 0 and 1 are the two updates, 2 the team lookup
    // and 3 the create.
    http_->answer_data(updated_answer());
    http_->answer_data(updated_answer());
    http_->answer_data(teams_answer());
    http_->answer_data(created_answer());
    ASSERT_TRUE(backend_.update_issue("ENG-7", {.labels = std::vector<std::string>{}}));
    ASSERT_TRUE(backend_.update_issue("ENG-7", {}));
    ASSERT_TRUE(backend_.create_issue({.team = "ENG", .title = "t", .labels = {}}));
    // An engaged empty list on update sends labelIds as an empty array, while an update with
    // nothing set sends an empty input object.
    EXPECT_EQ(request(0)["variables"]["input"], (json{{"labelIds", json::array()}}));
    EXPECT_EQ(request(1)["variables"], (json{{"id", "ENG-7"}, {"input", json::object()}}));
    EXPECT_FALSE(request(3)["variables"]["input"].contains("labelIds"));
}

TEST_F(IssueWrites, EstimatesGoOutAsIntegersAndFractionsAreRefused) {
    struct Case {
        double estimate;
        json sent;  // null: refused
    };
    // Only values without a fraction are sent: -0.0 goes out as 0, and even -1e-300 is refused
    // before any request.
    const std::vector<Case> cases = {{3.0, 3},       {0.0, 0},       {-0.0, 0},         {-2.0, -2},
                                     {2.5, nullptr}, {0.1, nullptr}, {-1e-300, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.estimate);
        start_afresh();
        http_->answer_data(updated_answer());
        auto updated = backend_.update_issue("ENG-7", {.estimate = c.estimate});
        if (c.sent.is_null()) {
            ASSERT_FALSE(updated);
            EXPECT_EQ(updated.error(),
                      BackendError(Unavailable{"estimate must be a whole number for the graphql backend; use "
                                               "VORREL_LINEAR_BACKEND=lc"}));
            EXPECT_TRUE(http_->requests().empty());
        } else {
            ASSERT_TRUE(updated);
            const json sent = request(0)["variables"]["input"]["estimate"];
            EXPECT_EQ(sent, c.sent);
            EXPECT_TRUE(sent.is_number_integer());
        }
    }
    // No number at all clears the estimate.
    for (double none : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        start_afresh();
        http_->answer_data(updated_answer());
        ASSERT_TRUE(backend_.update_issue("ENG-7", {.estimate = none}));
        // NaN and infinity are not refused; each goes out as a JSON null.
        EXPECT_EQ(request(0)["variables"]["input"], (json{{"estimate", nullptr}}));
    }
}

TEST_F(IssueWrites, UpdateRefusesInItsOrderAndSendsNoMutation) {
    // Makes an engaged optional list, so the labels field counts as given.
    const auto labels = [](std::vector<std::string> list) { return std::optional(std::move(list)); };
    struct Case {
        const char* name;
        records::UpdateIssue changes;
        std::vector<json> answers;  // the lookups it makes first
        std::string message;
    };
    // Each case pairs changes to pin which refusal comes first, and scripts only the lookups made
    // before it: the state is refused before the 'me' lookup, whole label lists after it and
    // before add_labels, the project before a fractional estimate. 'ME' with a null viewer is
    // refused after its one lookup, and an empty delegate is still refused, so its presence alone
    // counts.
    const std::vector<Case> cases = {
        {"state before the assignee lookup",
         {.state = "Done", .assignee = "me"},
         {},
         "state 'Done' is not a UUID; pass a Linear workflow-state id or use VORREL_LINEAR_BACKEND=lc"},
        {"assignee",
         {.assignee = "ME"},
         {json{{"viewer", nullptr}}},
         "assignee 'ME' is not a UUID or resolvable email/'me'; pass a Linear user id or use "
         "VORREL_LINEAR_BACKEND=lc"},
        {"label after the assignee lookup",
         {.assignee = "me", .add_labels = {"x"}, .labels = labels({kUuidA, "bug"})},
         {viewer_answer()},
         "label 'bug' is not a UUID; pass Linear label ids or use VORREL_LINEAR_BACKEND=lc"},
        {"add_labels before links",
         {.add_labels = {"x"}, .links = {"l"}},
         {},
         "add_labels/remove_labels are not supported by the graphql backend; use --labels with ids or "
         "VORREL_LINEAR_BACKEND=lc"},
        {"remove_labels",
         {.remove_labels = {"x"}},
         {},
         "add_labels/remove_labels are not supported by the graphql backend; use --labels with ids or "
         "VORREL_LINEAR_BACKEND=lc"},
        {"project",
         {.project = "P", .estimate = 2.5},
         {},
         "project 'P' is not a UUID; pass a Linear project id or use VORREL_LINEAR_BACKEND=lc"},
        {"cycle",
         {.cycle = "C"},
         {},
         "cycle 'C' is not a UUID; pass a Linear cycle id or use VORREL_LINEAR_BACKEND=lc"},
        {"estimate before parent",
         {.estimate = 2.5, .parent = "ENG-1"},
         {},
         "estimate must be a whole number for the graphql backend; use VORREL_LINEAR_BACKEND=lc"},
        {"parent before links",
         {.parent = "ENG-1", .links = {"l"}},
         {},
         "parent 'ENG-1' is not a UUID; pass a Linear issue id or use VORREL_LINEAR_BACKEND=lc"},
        {"links before duplicate_of and delegate",
         {.duplicate_of = "ENG-2", .links = {"l"}, .delegate = "bot"},
         {},
         "issue links are not supported by the graphql backend; use VORREL_LINEAR_BACKEND=lc"},
        {"duplicate_of before delegate",
         {.duplicate_of = "ENG-2", .delegate = "bot"},
         {},
         "duplicate_of is not supported by the graphql backend; use VORREL_LINEAR_BACKEND=lc"},
        {"delegate",
         {.delegate = ""},
         {},
         "delegate is not supported by the graphql backend; use VORREL_LINEAR_BACKEND=lc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_afresh();
        for (const json& answer : c.answers) http_->answer_data(answer);
        auto updated = backend_.update_issue("ENG-7", c.changes);
        ASSERT_FALSE(updated);
        EXPECT_EQ(updated.error(), BackendError(Unavailable{c.message}));
        EXPECT_EQ(http_->requests().size(), c.answers.size());
        EXPECT_FALSE(any_mutation_sent());
    }
}

// Create and update share each payload: success false, a null or missing issue, or a null payload
// are each a GraphqlErrors carrying the payload's dump, with exit code 2.
TEST_F(IssueWrites, AnAnswerThatDoesNotConfirmTheChangeIsAnError) {
    struct Case {
        json payload;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{{"success", false}, {"issue", kIssueNode}}, ""},
        {{{"success", true}, {"issue", nullptr}}, R"({"issue":null,"success":true})"},
        {{{"success", true}}, R"({"success":true})"},
        {nullptr, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload.dump());
        start_afresh();
        // Per case the create takes the teams and issueCreate answers, and the update then takes
        // issueUpdate.
        http_->answer_data(teams_answer());
        http_->answer_data({{"issueCreate", c.payload}});
        http_->answer_data({{"issueUpdate", c.payload}});
        // An empty text stands for the payload's own dump; the spelled-out ones show that the dump
        // sorts keys, issue before success, as nlohmann's default object does.
        const std::string text = c.text.empty() ? c.payload.dump() : c.text;
        auto created = backend_.create_issue({.team = "ENG", .title = "t"});
        ASSERT_FALSE(created);
        EXPECT_EQ(created.error(), BackendError(GraphqlErrors{text}));
        EXPECT_EQ(created.error().exit_code(), 2);
        auto updated = backend_.update_issue("ENG-7", {});
        ASSERT_FALSE(updated);
        EXPECT_EQ(updated.error(), BackendError(GraphqlErrors{text}));
    }
    // An answer with no payload at all.
    http_->answer_data(json::object());
    // Data without issueUpdate reads as a null payload, so the error text is null.
    EXPECT_EQ(backend_.update_issue("ENG-7", {}).error(), BackendError(GraphqlErrors{"null"}));
}

TEST_F(IssueWrites, ErrorsOfTheLookupsAndTheRequestComeBackUnchanged) {
    // This answer fails the ListTeams lookup of the create, and its errors array comes back dumped
    // as the message.
    http_->answer_body(R"({"errors":[{"message":"boom"}],"data":null})");
    auto created = backend_.create_issue({.team = "ENG", .title = "t"});
    ASSERT_FALSE(created);
    EXPECT_EQ(created.error(), BackendError(GraphqlErrors{R"([{"message":"boom"}])"}));

    // An HTTP 429 with an empty body yields a rate-limit error rather than a GraphQL one.
    http_->answer_body("", 429);
    auto updated = backend_.update_issue("ENG-7", {});
    ASSERT_FALSE(updated);
    EXPECT_EQ(updated.error(), BackendError(records::RateLimited{60}));
}

TEST_F(IssueWrites, DeleteSendsTheIdAndSucceedsOnlyWhenLinearSaysSo) {
    http_->answer_data({{"issueDelete", {{"success", true}}}});
    http_->answer_data({{"issueDelete", {{"success", true}}}});
    // The archive flag does not change the request: both deletes send the same body holding only
    // the id.
    EXPECT_TRUE(backend_.delete_issue("ENG-7", false, false));
    EXPECT_TRUE(backend_.delete_issue("ENG-7", true, false));  // archiving sends the same
    ASSERT_EQ(http_->requests().size(), 2u);
    EXPECT_EQ(request(0), request(1));
    EXPECT_EQ(request(0)["variables"], (json{{"id", "ENG-7"}}));

    // Only a boolean true counts as success: false, a null payload, the text "true" and a missing
    // issueDelete all fail, each with the dump of issueDelete, or null when it is missing.
    for (const json& data : {json{{"issueDelete", {{"success", false}}}}, json{{"issueDelete", nullptr}},
                             json{{"issueDelete", {{"success", "true"}}}}, json::object()}) {
        SCOPED_TRACE(data.dump());
        http_->answer_data(data);
        auto deleted = backend_.delete_issue("ENG-7", false, false);
        ASSERT_FALSE(deleted);
        EXPECT_EQ(deleted.error(), BackendError(GraphqlErrors{data.value("issueDelete", json()).dump()}));
        EXPECT_EQ(deleted.error().exit_code(), 2);
    }
}

TEST_F(IssueWrites, PermanentDeletionIsRefusedWithoutARequest) {
    // Both archive values are refused when permanent deletion is asked for, before anything is
    // sent.
    for (bool archive : {false, true}) {
        auto deleted = backend_.delete_issue("ENG-7", archive, true);
        ASSERT_FALSE(deleted);
        EXPECT_EQ(deleted.error(),
                  BackendError(Unavailable{"permanent issue deletion is not supported by the graphql "
                                           "backend; use VORREL_LINEAR_BACKEND=lc"}));
    }
    EXPECT_TRUE(http_->requests().empty());
}

TEST_F(IssueWrites, ABatchUpdatesInOrderAndStopsAtTheFirstFailure) {
    // An empty batch gives an empty list and sends nothing.
    EXPECT_EQ(backend_.batch_update_issues({}), std::vector<records::Issue>{});
    EXPECT_TRUE(http_->requests().empty());

    json second_node = kIssueNode;
    // The second answer carries ENG-8, so the results show they come back in call order.
    second_node["identifier"] = "ENG-8";
    http_->answer_data(updated_answer());
    http_->answer_data({{"issueUpdate", {{"success", true}, {"issue", second_node}}}});
    auto both = backend_.batch_update_issues({{"ENG-7", {.title = "a"}}, {"ENG-8", {.title = "b"}}});
    ASSERT_TRUE(both);
    ASSERT_EQ(both->size(), 2u);
    EXPECT_EQ((*both)[0].identifier, "ENG-7");
    EXPECT_EQ((*both)[1].identifier, "ENG-8");
    EXPECT_EQ(request(0)["variables"]["id"], "ENG-7");
    EXPECT_EQ(request(1)["variables"]["id"], "ENG-8");

    start_afresh();
    http_->answer_data(updated_answer());
    http_->answer_data(updated_answer());
    // ENG-2's state is refused before its request, so only ENG-1 goes out, ENG-3 is never tried,
    // the second scripted answer stays unused and the batch returns the error instead of the first
    // result.
    auto stopped = backend_.batch_update_issues(
        {{"ENG-1", {.title = "a"}}, {"ENG-2", {.state = "Done"}}, {"ENG-3", {.title = "c"}}});
    ASSERT_FALSE(stopped);
    EXPECT_EQ(
        stopped.error(),
        BackendError(Unavailable{
            "state 'Done' is not a UUID; pass a Linear workflow-state id or use VORREL_LINEAR_BACKEND=lc"}));
    ASSERT_EQ(http_->requests().size(), 1u);
    EXPECT_EQ(request(0)["variables"]["id"], "ENG-1");
}

}  // namespace
}  // namespace vl::backend::graphql
