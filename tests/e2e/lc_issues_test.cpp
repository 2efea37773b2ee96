// The issue commands through the lc backend, run as a user runs them, with
// the fake lc first on the search path.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/output_format.h"
#include "e2e/harness.h"
#include "fakes/fake_lc.h"
#include "render/issue_output.h"

namespace vl::e2e {
namespace {

using testing::FakeLc;
using ::testing::HasSubstr;
using testing::LcAnswer;
using Runs = std::vector<std::vector<std::string>>;

// A sandbox whose "lc" is the fake, and runs of the program on the lc backend.
class LcIssues : public ::testing::Test {
  protected:
    // The fake is installed into the sandbox's bin directory in the constructor, before any test
    // body runs, so every run of the program finds it as `lc`. Google Test builds a new fixture
    // for each test, so recorded arguments and canned answers never carry over between tests.
    LcIssues() { FakeLc::install(sandbox.bin()); }

    // Runs the program once, as a user would. The fake's own environment is copied in so that the
    // fake process can find its answers and record its arguments. The backend variable is set
    // after that copy, so it wins even if the fake's environment names it too. The stdin text
    // defaults to empty and is only filled by the batch tests.
    Outcome run(std::vector<std::string> words, std::string stdin_text = "") {
        Invocation invocation{.words = std::move(words), .stdin_text = std::move(stdin_text)};
        for (const auto& [name, value] : fake.environment()) invocation.env[name] = value;
        invocation.env["VORREL_LINEAR_BACKEND"] = "lc";
        return e2e::run(sandbox, invocation);
    }

    Sandbox sandbox;
    FakeLc fake;
};

// One issue in the record's own flat shape, one in lc's nested shape (no
// url, so it cannot read strictly), and what the program makes of them.
constexpr const char* kListAnswer =
    R"({"nodes":[{"id":"8f1c","identifier":"ENG-1","title":"Fix the login","priority":2,)"
    R"("url":"https://linear.app/acme/issue/ENG-1","state_name":"In Progress","state_type":"started",)"
    R"("assignee_name":"Ann","team_key":"ENG","description":"Steps","created_at":"2026-01-02T03:04:05Z",)"
    R"("updated_at":"2026-01-03T00:00:00Z","due_date":null},)"
    R"({"identifier":"ENG-2","title":"Nested","priority":4294967297,"state":{"name":"Todo","type":"unstarted"},)"
    R"("team":{"key":"ENG"},"assignee":{"name":"Bo"},"dueDate":"2026-02-01"}]})";

// These are the records the program should make of kListAnswer. The second entry's nested state,
// team and assignee are flattened, and its `dueDate` becomes `due_date`. Its priority of
// 4294967297 is expected back as 1, which is that value minus 2^32. Its missing id and url stay
// empty strings, while its missing description and timestamps print as null.
const std::vector<records::Issue> kListed = {
    {.id = "8f1c",
     .identifier = "ENG-1",
     .title = "Fix the login",
     .priority = 2,
     .url = "https://linear.app/acme/issue/ENG-1",
     .state_name = "In Progress",
     .state_type = "started",
     .assignee_name = "Ann",
     .team_key = "ENG",
     .description = "Steps",
     .created_at = "2026-01-02T03:04:05Z",
     .updated_at = "2026-01-03T00:00:00Z"},
    {.identifier = "ENG-2",
     .title = "Nested",
     .priority = 1,
     .state_name = "Todo",
     .state_type = "unstarted",
     .assignee_name = "Bo",
     .team_key = "ENG",
     .due_date = "2026-02-01"},
};

// "issue get" answers in lc's nested shape; the comments come apart.
constexpr const char* kGetAnswer =
    R"({"id":"8f1c","identifier":"ENG-1","title":"Fix the login","description":"Steps\n\nthen more",)"
    R"("priority":2,"url":"https://linear.app/acme/issue/ENG-1","state":{"name":"In Progress","type":"started"},)"
    R"("assignee":{"name":"Ann"},"team":{"key":"ENG"},)"
    R"("comments":{"nodes":[{"id":"never","body":"shown"}]}})";
// Comments come only from this separate `comment list` answer; the comment nested inside
// kGetAnswer never reaches the output. The second comment has no `user`, so it gets no user_name.
// The answer here is a bare array, whereas test GetRuns... also feeds a `{"nodes":[]}` object, and
// both are read.
constexpr const char* kCommentsAnswer =
    R"([{"id":"c_1.a","body":"Seen it","createdAt":"2026-01-04T10:00:00Z","user":{"name":"Bo"}},)"
    R"({"id":"c2","body":"Anyone?","createdAt":"2026-01-05T10:00:00Z"}])";

// The id is the identifier typed on the command line, not the "8f1c" in lc's answer; test
// GetRuns... relies on this when it expects "ENG-9" for a second get that answers with the same
// body.
const records::IssueDetail kDetail{
    .id = "ENG-1",
    .identifier = "ENG-1",
    .title = "Fix the login",
    .description = "Steps\n\nthen more",
    .priority = 2,
    .url = "https://linear.app/acme/issue/ENG-1",
    .state_name = "In Progress",
    .state_type = "started",
    .assignee_name = "Ann",
    .team_key = "ENG",
    .comments = {{.id = "c_1.a", .body = "Seen it", .user_name = "Bo", .created_at = "2026-01-04T10:00:00Z"},
                 {.id = "c2", .body = "Anyone?", .created_at = "2026-01-05T10:00:00Z"}},
};

// The options are typed in roughly the reverse of the order lc receives them, so only a fixed
// ordering in the program can pass this test. Repeated `--label` values keep their typed order,
// and "b,c" is passed as one word, not split. "two words" stays a single argument, `--profile`
// goes after `--limit`, and `--format json` becomes a trailing `--json`.
TEST_F(LcIssues, ListPassesEveryOptionInItsFixedOrderWhateverTheOrderTyped) {
    fake.answer("issue", "list", {.out = "[]"});
    const Outcome listed = run({"--profile",
                                "work",
                                "issue",
                                "list",
                                "--limit",
                                "7",
                                "--due-date-before",
                                "db",
                                "--due-date-after",
                                "da",
                                "--due-date",
                                "d",
                                "--completed-before",
                                "pb",
                                "--completed-after",
                                "pa",
                                "--updated-before",
                                "ub",
                                "--updated-after",
                                "ua",
                                "--created-before",
                                "cb",
                                "--created-after",
                                "ca",
                                "--show-completed",
                                "--include-archived",
                                "--order-by",
                                "updatedAt",
                                "--search",
                                "two words",
                                "--cycle",
                                "C",
                                "--project",
                                "P",
                                "--label",
                                "b,c",
                                "--label",
                                "a",
                                "--exclude-state",
                                "Done",
                                "--state",
                                "Todo",
                                "--assignee",
                                "me",
                                "--team",
                                "ENG",
                                "--format",
                                "json"});
    // The three Outcome fields are compared in order: stdout, stderr, and exit status.
    EXPECT_EQ(listed, (Outcome{"[]\n", "", 0}));
    // clang-format off
    EXPECT_EQ(fake.args(), (Runs{{"issue", "list",
                                  "--team", "ENG", "--assignee", "me", "--state", "Todo", "--exclude-state", "Done",
                                  "--label", "b,c", "--label", "a",
                                  "--project", "P", "--cycle", "C", "--search", "two words", "--order-by", "updatedAt",
                                  "--include-archived", "--show-completed",
                                  "--created-after", "ca", "--created-before", "cb",
                                  "--updated-after", "ua", "--updated-before", "ub",
                                  "--completed-after", "pa", "--completed-before", "pb",
                                  "--due-date", "d", "--due-date-after", "da", "--due-date-before", "db",
                                  "--limit", "7", "--profile", "work", "--json"}}));
    // clang-format on
}

TEST_F(LcIssues, MineListsTheIssuesOfTheAssigneeMe) {
    // A `null` answer counts as an empty list. The table format prints "No issues found.", JSON
    // prints `[]`, and `mine` sends `--assignee me` with a limit of 50 unless one is typed.
    fake.answer("issue", "list", {.out = "null"});
    EXPECT_EQ(run({"issue", "mine", "--format", "table"}), (Outcome{"No issues found.\n", "", 0}));
    EXPECT_EQ(run({"issue", "mine", "--limit", "5", "--format", "json"}), (Outcome{"[]\n", "", 0}));
    EXPECT_EQ(fake.args(), (Runs{{"issue", "list", "--assignee", "me", "--limit", "50", "--json"},
                                 {"issue", "list", "--assignee", "me", "--limit", "5", "--json"}}));
}

// Each format's output must match what the renderers make of the expected records. The `<< name`
// tag says which format failed.
TEST_F(LcIssues, EveryIssueOutputFormatShowsTheSameRecords) {
    fake.answer("issue", "list", {.out = kListAnswer});
    fake.answer("issue", "get", {.out = kGetAnswer});
    fake.answer("comment", "list", {.out = kCommentsAnswer});
    for (const auto format : {cli::OutputFormat::Table, cli::OutputFormat::Json, cli::OutputFormat::Ndjson,
                              cli::OutputFormat::Markdown, cli::OutputFormat::JsonLd}) {
        // The format name is what gets typed after `--format`, so the CLI spelling and the enum
        // are checked to round-trip.
        const std::string name(cli::output_format_name(format));
        EXPECT_EQ(run({"issue", "list", "--format", name}),
                  (Outcome{render::render_issues(kListed, format), "", 0}))
            << name;
        EXPECT_EQ(run({"issue", "get", "ENG-1", "--format", name}),
                  (Outcome{render::render_issue_detail(kDetail, format), "", 0}))
            << name;
    }

    // One of them byte for byte, so that the records above are what the
    // program prints and not only what the renderers make of them.
    EXPECT_EQ(
        run({"issue", "list", "--format", "ndjson"}).out,
        R"({"id":"8f1c","identifier":"ENG-1","title":"Fix the login","priority":2,)"
        R"("url":"https://linear.app/acme/issue/ENG-1","state_name":"In Progress","state_type":"started",)"
        R"("assignee_name":"Ann","team_key":"ENG","description":"Steps","created_at":"2026-01-02T03:04:05Z",)"
        R"("updated_at":"2026-01-03T00:00:00Z","due_date":null})"
        "\n"
        R"({"id":"","identifier":"ENG-2","title":"Nested","priority":1,"url":"","state_name":"Todo",)"
        R"("state_type":"unstarted","assignee_name":"Bo","team_key":"ENG","description":null,)"
        R"("created_at":null,"updated_at":null,"due_date":"2026-02-01"})"
        "\n");
}

// As the expected output shows, the answer given with 0 goes to the first `comment list` run, and
// the one given without a number goes to later runs. The runs alternate get and comments for each
// id in turn; the program does not fetch all issues first.
TEST_F(LcIssues, GetRunsIssueGetThenCommentListForEachIdInTurn) {
    fake.answer("issue", "get", {.out = kGetAnswer});
    fake.answer("comment", "list", {.out = kCommentsAnswer}, 0);
    fake.answer("comment", "list", {.out = R"({"nodes":[]})"});
    const Outcome got = run({"issue", "get", "ENG-1", "ENG-9", "--format", "ndjson"});
    // The second detail differs from kDetail only in its typed id and its empty comment list, even
    // though lc's answer still says ENG-1.
    records::IssueDetail second = kDetail;
    second.id = "ENG-9";
    second.comments.clear();
    EXPECT_EQ(got, (Outcome{render::render_issue_detail(kDetail, cli::OutputFormat::Ndjson) +
                                render::render_issue_detail(second, cli::OutputFormat::Ndjson),
                            "", 0}));
    // This pins the key order inside a comment (id, body, user_name), which a comparison between
    // renderer outputs alone would not catch.
    EXPECT_THAT(got.out, HasSubstr(R"("comments":[{"id":"c_1.a","body":"Seen it","user_name":"Bo",)"));
    EXPECT_EQ(fake.args(), (Runs{{"issue", "get", "ENG-1", "--json"},
                                 {"comment", "list", "ENG-1", "--json"},
                                 {"issue", "get", "ENG-9", "--json"},
                                 {"comment", "list", "ENG-9", "--json"}}));
}

// The first id's detail, with no comments, is already on stdout when the second id's comment run
// fails. lc's exit code 3 is reported in the message, and the program itself exits with 1. Four
// runs are expected because `issue get ENG-2` succeeds before its comment run fails.
TEST_F(LcIssues, AFailedCommentRunFailsTheGetAfterTheIssuesAlreadyShown) {
    fake.answer("issue", "get", {.out = kGetAnswer});
    fake.answer("comment", "list", {.out = "[]"}, 0);
    fake.answer("comment", "list", {.err = "rate limited\n", .exit_code = 3});
    // With the first `comment list` run answering "[]", the first issue has no comments.
    records::IssueDetail first = kDetail;
    first.comments.clear();
    EXPECT_EQ(run({"issue", "get", "ENG-1", "ENG-2", "--format", "json"}),
              (Outcome{render::render_issue_detail(first, cli::OutputFormat::Json),
                       "error: `lc` exited with code 3: rate limited\n", 1}));
    EXPECT_EQ(fake.args().size(), 4u);
}

// A create answer carries only id, identifier and url; every other field must come from the
// request or stay unset.
const char* const kCreated =
    R"({"id":"a1","identifier":"ENG-7","url":"https://linear.app/acme/issue/ENG-7"})";

// The `created:` and `updated:` lines print pretty-printed JSON even when the table or ndjson
// format is asked for. An empty `--description` is dropped from the create's arguments but sent as
// "" on update.
TEST_F(LcIssues, CreateLeavesOutAnEmptyDescriptionWhileUpdateSendsIt) {
    fake.answer("issue", "create", {.out = kCreated});
    fake.answer("issue", "update", {.out = R"({"identifier":"ENG-7","title":"T"})"});
    // Whatever the format, the record as pretty JSON; the title, priority
    // and team of a create come from the request, an update falls back to
    // the id typed.
    EXPECT_EQ(
        run({"issue", "create", "--team", "ENG", "--title", "T", "--description", "", "--format", "table"}),
        (Outcome{"created: {\n"
                 "  \"id\": \"a1\",\n"
                 "  \"identifier\": \"ENG-7\",\n"
                 "  \"title\": \"T\",\n"
                 "  \"priority\": 0,\n"
                 "  \"url\": \"https://linear.app/acme/issue/ENG-7\",\n"
                 "  \"state_name\": null,\n"
                 "  \"state_type\": null,\n"
                 "  \"assignee_name\": null,\n"
                 "  \"team_key\": \"ENG\",\n"
                 "  \"description\": null,\n"
                 "  \"created_at\": null,\n"
                 "  \"updated_at\": null,\n"
                 "  \"due_date\": null\n"
                 "}\n",
                 "", 0}));
    // The update's id falls back to the typed ENG-7 because the answer has none. Its url is "" and
    // its team_key is null, since neither the answer nor the request gives them.
    EXPECT_EQ(run({"issue", "update", "ENG-7", "--description", "", "--format", "ndjson"}),
              (Outcome{"updated: {\n"
                       "  \"id\": \"ENG-7\",\n"
                       "  \"identifier\": \"ENG-7\",\n"
                       "  \"title\": \"T\",\n"
                       "  \"priority\": 0,\n"
                       "  \"url\": \"\",\n"
                       "  \"state_name\": null,\n"
                       "  \"state_type\": null,\n"
                       "  \"assignee_name\": null,\n"
                       "  \"team_key\": null,\n"
                       "  \"description\": null,\n"
                       "  \"created_at\": null,\n"
                       "  \"updated_at\": null,\n"
                       "  \"due_date\": null\n"
                       "}\n",
                       "", 0}));
    EXPECT_EQ(fake.args(), (Runs{{"issue", "create", "--team", "ENG", "--title", "T", "--json"},
                                 {"issue", "update", "ENG-7", "--description", "", "--json"}}));
}

// A description of the form `@path` is replaced by the file's contents. An empty file behaves like
// an empty description on create, so no flag is sent. On update, the spaces around " @path " are
// trimmed before the file is read.
TEST_F(LcIssues, DescriptionsTypedAsAtFileAreReadFromTheFile) {
    fake.answer("issue", "create", {.out = kCreated});
    fake.answer("issue", "update", {.out = "{}"});
    const auto notes = sandbox.write("notes.md", "Line one\nline two\n");
    const auto empty = sandbox.write("empty.md", "");
    EXPECT_EQ(
        run({"issue", "create", "--team", "E", "--title", "T", "--description", "@" + notes.string()}).status,
        0);
    EXPECT_EQ(
        run({"issue", "create", "--team", "E", "--title", "T", "--description", "@" + empty.string()}).status,
        0);
    EXPECT_EQ(run({"issue", "update", "E-1", "--description", " @" + notes.string() + " "}).status, 0);
    EXPECT_EQ(fake.args(),
              (Runs{{"issue", "create", "--team", "E", "--title", "T", "--description",
                     "Line one\nline two\n", "--json"},
                    {"issue", "create", "--team", "E", "--title", "T", "--json"},
                    {"issue", "update", "E-1", "--description", "Line one\nline two\n", "--json"}}));
}

TEST_F(LcIssues, EstimatesAreWrittenAsTheirShortestPlainDecimal) {
    fake.answer("issue", "update", {.out = "{}"});
    // Each row pairs what is typed after `--estimate=` with the word lc must receive. 1e21 is
    // written out in full, nan becomes NaN, the infinities keep their sign, and -0 stays -0.
    const struct {
        const char* typed;
        const char* sent;
    } table[] = {{"2.5", "2.5"}, {"3", "3"},     {"1e21", "1000000000000000000000"},
                 {"nan", "NaN"}, {"inf", "inf"}, {"-inf", "-inf"},
                 {"-0", "-0"},   {"0.1", "0.1"}};
    for (const auto& row : table) {
        const Outcome updated = run({"issue", "update", "E-1", "--estimate=" + std::string(row.typed)});
        EXPECT_EQ(updated.status, 0) << row.typed << updated.err;
    }
    // The expected runs are built in the same row order, one update per row, because the fake
    // records runs in call order.
    Runs want;
    for (const auto& row : table)
        want.push_back({"issue", "update", "E-1", "--estimate", row.sent, "--json"});
    EXPECT_EQ(fake.args(), want);
}

// A JSON answer gives `deleted: <id>`. An empty answer is a JSON parse error with exit status 2,
// not 1 as when lc itself fails, and nothing goes to stdout. `--permanent` and `--archive` pass
// through before `--json`.
TEST_F(LcIssues, DeleteNeedsAJsonAnswerAndAnEmptyOneIsAParseError) {
    fake.answer("issue", "delete", {.out = R"({"success":true})"}, 0);
    fake.answer("issue", "delete", {.out = ""});
    EXPECT_EQ(run({"issue", "delete", "ENG-1", "--permanent"}), (Outcome{"deleted: ENG-1\n", "", 0}));
    // lc said nothing about the deletion: that is no success.
    EXPECT_EQ(run({"issue", "delete", "ENG-2", "--archive"}),
              (Outcome{"", "error: JSON parse error: EOF while parsing a value at line 1 column 0\n", 2}));
    EXPECT_EQ(fake.args(), (Runs{{"issue", "delete", "ENG-1", "--permanent", "--json"},
                                 {"issue", "delete", "ENG-2", "--archive", "--json"}}));
}

// Batch reads one update per stdin line. A CRLF ending and a blank line are accepted, as the third
// update shows. Stdout stays empty even though E-1 succeeded. lc's stderr loses its leading spaces
// and is reported with lc's exit code 4, while the program exits with 1. E-3 is never sent.
TEST_F(LcIssues, BatchStopsAtTheFailingPairAndRunsNothingAfterIt) {
    fake.answer("issue", "update", {.out = R"({"identifier":"E-1"})"}, 0);
    fake.answer("issue", "update", {.err = "  E-2 is locked\n", .exit_code = 4}, 1);
    fake.answer("issue", "update", {.out = "{}"});
    // Empty label and link lists on a batch line send no flags, so these runs carry only
    // `--title`.
    const std::string lists = R"("add_labels":[],"remove_labels":[],"links":[])";
    const Outcome batch = run({"issue", "batch", "--format", "json"},
                              "{\"id\":\"E-1\",\"title\":\"one\"," + lists + "}\n" +        //
                                  "{\"id\":\"E-2\",\"title\":\"two\"," + lists + "}\r\n" +  //
                                  "\n{\"id\":\"E-3\",\"title\":\"three\"," + lists + "}\n");
    EXPECT_EQ(batch, (Outcome{"", "error: `lc` exited with code 4: E-2 is locked\n", 1}));
    EXPECT_EQ(fake.args(), (Runs{{"issue", "update", "E-1", "--title", "one", "--json"},
                                 {"issue", "update", "E-2", "--title", "two", "--json"}}));
}

// A batch line must produce the same lc arguments as the equivalent typed update. Here `labels:
// []` becomes `--labels ""`, `add_labels` is joined with commas, `[""]` becomes `--remove-labels
// ""`, and 1e21 is written out in full.
TEST_F(LcIssues, BatchLinesGiveTheWordsOfTheSameUpdateTyped) {
    fake.answer("issue", "update", {.out = R"({"identifier":"E-1","title":"T"})"});
    const Outcome batch = run(
        {"issue", "batch", "--format", "ndjson"},
        R"({"id":"E-1","labels":[],"add_labels":["a","b"],"remove_labels":[""],"links":[],"estimate":1e21})"
        "\n");
    // The printed record takes its id from the batch line and its title from lc's answer.
    EXPECT_EQ(batch, (Outcome{R"({"id":"E-1","identifier":"E-1","title":"T","priority":0,"url":"",)"
                              R"("state_name":null,"state_type":null,"assignee_name":null,"team_key":null,)"
                              R"("description":null,"created_at":null,"updated_at":null,"due_date":null})"
                              "\n",
                              "", 0}));
    // The typed options come in a different order from the batch line's keys, so matching runs
    // show that both paths use one fixed argument order.
    EXPECT_EQ(run({"issue", "update", "E-1", "--labels", "", "--add-labels", "a,b", "--remove-labels", "",
                   "--estimate", "1e21"})
                  .status,
              0);
    const Runs runs = fake.args();
    // ASSERT stops the test before runs[1] is read when fewer than two runs were recorded.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], (std::vector<std::string>{"issue", "update", "E-1", "--add-labels", "a,b",
                                                 "--remove-labels", "", "--labels", "", "--estimate",
                                                 "1000000000000000000000", "--json"}));
    EXPECT_EQ(runs[1], runs[0]);
}

}  // namespace
}  // namespace vl::e2e
