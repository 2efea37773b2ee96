/*
 * Tests LcBackend's project, comment, attachment, status and doctor operations against the fake lc
 * on PATH. They check the exact words each operation passes under every profile kind, how lc's
 * answers become records, the @path comment body, and how doctor turns lc's own verdict into one
 * check. The fixture answers "null" to any command of four resources, so operations succeed unless
 * a test queues its own answers. Answers queued with an index are used by the calls in that order.
 */
#include <csignal>
#include <filesystem>
#include <fstream>

#include "lc_test_support.h"

namespace vl::backend::lc {
namespace {

namespace fs = std::filesystem;
using records::Attachment;
using records::Comment;
using records::Project;
using records::WorkflowState;

class LcProjectsComments : public LcTest {
  protected:
    // Each operation in the words table must succeed on a "null" answer, which shows that null is
    // read as an empty record or list rather than as an error.
    void SetUp() override {
        for (const char* resource : {"project", "comment", "attachment", "status"}) {
            fake.answer_any(resource, {.out = "null"});
        }
    }
};

TEST_F(LcProjectsComments, EachOperationPassesItsWordsInTheirFixedOrder) {
    // Optional flags appear only when set, yet an empty string that is set is still passed.
    // Statuses pass no --limit, while projects pass even --limit 0. get_status puts an id-like
    // value in position but sends a bare name as --name unless a team is given. "State-1" counts
    // as a name, so the prefix test is case-sensitive.
    const WordsCase table[] = {
        {"comment",
         [](auto& b) { return b.add_comment("ENG-1", " body ").has_value(); },
         {"comment", "add", "ENG-1", "--body", " body "}},
        {"projects, all set",
         [](auto& b) {
             return b
                 .list_projects(
                     {.team = "T", .state = "S", .query = "Q", .include_archived = true, .limit = 9})
                 .has_value();
         },
         {"project", "list", "--team", "T", "--state", "S", "--query", "Q", "--include-archived", "--limit",
          "9"}},
        {"projects, nothing set",
         [](auto& b) { return b.list_projects({.limit = 0}).has_value(); },
         {"project", "list", "--limit", "0"}},
        {"project get",
         [](auto& b) { return b.get_project("Big Plan").has_value(); },
         {"project", "get", "Big Plan"}},
        {"project create",
         [](auto& b) {
             // The description "@notes" is passed literally here. Only the comment body reads an
             // @path.
             return b.create_project({.name = "P", .team = "T", .state = "", .description = "@notes"})
                 .has_value();
         },
         {"project", "create", "--name", "P", "--team", "T", "--state", "", "--description", "@notes"}},
        {"project create, name only",
         [](auto& b) { return b.create_project({.name = ""}).has_value(); },
         {"project", "create", "--name", ""}},
        {"project update, nothing",
         [](auto& b) { return b.update_project("p1", {}).has_value(); },
         {"project", "update", "p1"}},
        {"project update, all",
         [](auto& b) {
             return b.update_project("p1", {.name = "N", .state = "S", .description = "D"}).has_value();
         },
         {"project", "update", "p1", "--name", "N", "--state", "S", "--description", "D"}},
        {"attachments",
         [](auto& b) { return b.list_attachments("ENG-1").has_value(); },
         {"attachment", "list", "ENG-1"}},
        {"attachment add",
         [](auto& b) {
             return b
                 .add_attachment(
                     {.issue = "I", .url = "U", .title = "T", .subtitle = "S", .description = "D"})
                 .has_value();
         },
         {"attachment", "add", "--issue", "I", "--url", "U", "--title", "T", "--subtitle", "S",
          "--description", "D"}},
        {"attachment add, required only",
         [](auto& b) { return b.add_attachment({.issue = "I", .url = ""}).has_value(); },
         {"attachment", "add", "--issue", "I", "--url", ""}},
        {"attachment delete",
         [](auto& b) { return b.delete_attachment("a1").has_value(); },
         {"attachment", "delete", "a1"}},
        {"statuses",
         [](auto& b) { return b.list_statuses({.team = "ENG", .limit = 3}).has_value(); },
         {"status", "list", "--team", "ENG"}},
        {"statuses, no team", [](auto& b) { return b.list_statuses({}).has_value(); }, {"status", "list"}},
        {"status id and team",
         [](auto& b) { return b.get_status("state-1", "ENG").has_value(); },
         {"status", "get", "state-1", "--team", "ENG"}},
        {"status name and team",
         [](auto& b) { return b.get_status("Done", "ENG").has_value(); },
         {"status", "get", "Done", "--team", "ENG"}},
        {"status id",
         [](auto& b) { return b.get_status("state-1", std::nullopt).has_value(); },
         {"status", "get", "state-1"}},
        {"status name",
         [](auto& b) { return b.get_status("Done", std::nullopt).has_value(); },
         {"status", "get", "--name", "Done"}},
        {"status, prefix in other case",
         [](auto& b) { return b.get_status("State-1", std::nullopt).has_value(); },
         {"status", "get", "--name", "State-1"}},
        {"status, team only",
         [](auto& b) { return b.get_status("", "ENG").has_value(); },
         {"status", "get", "--team", "ENG"}},
        {"status, nothing",
         [](auto& b) { return b.get_status("", std::nullopt).has_value(); },
         {"status", "get"}},
    };
    // expect_words runs this table once per profile kind, three times in all, and compares every
    // run's words in order.
    expect_words(table);
}

TEST_F(LcProjectsComments, CommentIsAssembledFromTheAnswerAndTheBodySent) {
    // The indices 0, 1 and 2 pair each answer with the first, second and third add_comment call.
    fake.answer("comment", "add", {.out = R"({"id": "c1", "createdAt": "2026-01-01", "body": "echoed"})"}, 0)
        .answer("comment", "add", {.out = R"({"id": 7, "created_at": "2026-01-01"})"}, 1)
        .answer("comment", "add", {.out = R"(["c1"])"}, 2);
    // The body always comes from what was sent, not from the echoed "body". The id and creation
    // time come from the answer, and the author stays empty.
    EXPECT_EQ(backend.add_comment("I", "sent"), (Comment{"c1", "sent", std::nullopt, "2026-01-01"}));
    // A numeric id and a snake_case created_at fill neither field, yet the call still succeeds
    // with empty strings.
    EXPECT_EQ(backend.add_comment("I", "sent"), (Comment{"", "sent", std::nullopt, ""}));
    EXPECT_EQ(backend.add_comment("I", "sent"), (Comment{"", "sent", std::nullopt, ""}));
}

TEST_F(LcProjectsComments, CommentBodyFromAFileTypedAsAtPath) {
    // The file sits beside the fake's bin directory, outside PATH lookup.
    const fs::path file = fake.bin().parent_path() / "body.md";
    std::ofstream(file) << "from the file\n";
    fake.answer("comment", "add", {.out = R"({"id": "c1", "createdAt": "t"})"});
    // The leading spaces and trailing newline around "@path" are trimmed before the @ is seen. The
    // file's own trailing newline is kept in the body, both in the words passed and in the
    // returned Comment.
    EXPECT_EQ(backend.add_comment("I", "  @" + file.string() + "\n"),
              (Comment{"c1", "from the file\n", std::nullopt, "t"}));
    EXPECT_EQ(only_run(), (Words{"comment", "add", "I", "--body", "from the file\n", "--json"}));

    // A refused file stops the comment before lc runs.
    fs::create_symlink(file, file.string() + ".link");
    // The symlink is refused with Unavailable, and the message names the link and the flag that
    // overrides it.
    EXPECT_EQ(
        backend.add_comment("I", "@" + file.string() + ".link"),
        std::unexpected(records::BackendError(records::Unavailable{
            "refusing to follow symlink " + file.string() + ".link (pass --follow-symlinks to override)"})));
    // The count of runs is unchanged from the first call, so lc never started for the refused
    // file.
    EXPECT_EQ(fake.args().size(), 1u);
}

TEST_F(LcProjectsComments, RecordsReadFromTheTopLevelStrictThenForgiving) {
    fake.answer("project", "create", {.out = R"({"project": {"id": "p", "name": "P"}})"}, 0)
        .answer("project", "get", {.out = R"({"id": "p", "name": "P", "team": {"key": "T"}, "url": 1})"}, 0)
        .answer("attachment", "list",
                {.out = R"({"nodes": [{"id": "a", "url": "u", "title": "T"}, ["b", null, "v", "ENG-1"]]})"},
                0)
        .answer("status", "list", {.out = R"([{"id": "s", "name": "Done", "type": "completed"}])"}, 0);
    // A record wrapped under "project" is not read, so the result is an empty Project and still a
    // success.
    EXPECT_EQ(backend.create_project({.name = "P"}), Project{});
    // The numeric url fails the strict reading. The forgiving reading keeps id, name and team key
    // and leaves url empty.
    EXPECT_EQ(backend.get_project("p"), (Project{"p", "P", std::nullopt, std::nullopt, "T"}));
    // An array element fills the attachment's fields by position, and null leaves that field
    // empty.
    EXPECT_EQ(backend.list_attachments("ENG-1"),
              (std::vector<Attachment>{{"a", "T", "u", std::nullopt}, {"b", std::nullopt, "v", "ENG-1"}}));
    EXPECT_EQ(backend.list_statuses({}),
              (std::vector<WorkflowState>{{"s", "Done", "completed", std::nullopt}}));
    // No answer was queued for get, so the fixture's "null" gives an empty WorkflowState.
    EXPECT_EQ(backend.get_status("x", std::nullopt), WorkflowState{});
}

TEST_F(LcProjectsComments, DeletingStillNeedsOneJsonValue) {
    // Index 1 has no output at all, unlike index 0, which has an arbitrary JSON value.
    fake.answer("attachment", "delete", {.out = "{\"anything\": [1]}"}, 0)
        .answer("attachment", "delete", {}, 1);
    EXPECT_TRUE(backend.delete_attachment("a1"));
    const auto empty = backend.delete_attachment("a1");
    ASSERT_FALSE(empty);
    // Empty output is a JsonParse error even though a delete returns no record.
    EXPECT_TRUE(empty.error().is<records::JsonParse>());
}

TEST_F(LcProjectsComments, DoctorReportsLcsOwnVerdictAsOneCheck) {
    // stderr is ignored when lc exits 0. The stdout is trimmed, and its stray byte comes back
    // replaced.
    fake.answer_any("doctor", {.out = "  all good \xFF\n", .err = "noise"});
    const LcBackend with_profile("work");
    EXPECT_EQ(with_profile.doctor(),
              (std::vector<DoctorCheck>{{"lc doctor", "all good \xEF\xBF\xBD", true}}));
    // doctor passes the profile words but no --json.
    EXPECT_EQ(only_run(), (Words{"doctor", "--profile", "work"}));

    // Without a profile "lc doctor" has no second word.
    fake.answer("doctor", "", {.out = "{}", .err = "token expired\n", .exit_code = 1}, 0)
        .answer("doctor", "", {.out = "{}", .err = "killed", .signal = SIGKILL}, 1);
    EXPECT_EQ(backend.doctor(), (std::vector<DoctorCheck>{{"lc doctor", "token expired", false}}));
    EXPECT_EQ(backend.doctor(), (std::vector<DoctorCheck>{{"lc doctor", "killed", false}}));
    EXPECT_EQ(fake.args().back(), (Words{"doctor"}));

    // Removing the fake binary makes doctor return LcNotFound as an error rather than as a failed
    // check.
    fs::remove(fake.bin() / "lc");
    EXPECT_EQ(backend.doctor(), std::unexpected(records::BackendError(records::LcNotFound{})));
}

}  // namespace
}  // namespace vl::backend::lc
