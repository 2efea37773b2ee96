// The lc backend seen from outside: the program run with
// VORREL_LINEAR_BACKEND=lc and the fake lc first on its PATH.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

#include "e2e/harness.h"
#include "fakes/fake_lc.h"

namespace vl::e2e {
namespace {

namespace fs = std::filesystem;
using testing::FakeLc;
using testing::LcAnswer;
using ::testing::StartsWith;
using Words = std::vector<std::string>;

// A minimal issue in the JSON shape lc prints, enough for a create to succeed.
constexpr const char* kIssue =
    R"({"id": "i1", "identifier": "ENG-1", "title": "T", "priority": 0, "url": "u"})";
// Expected standard error whenever no lc is found; those runs end with status 1.
constexpr const char* kNotFound = "error: `lc` not found on PATH. Install with: npm install -g @linear/cli\n";

// Each test gets a fresh sandbox with the fake lc installed in its bin/, ahead of the system's
// tools on PATH.
class LcBackend : public ::testing::Test {
  protected:
    void SetUp() override { FakeLc::install(sandbox_.bin()); }

    // Every run selects the lc backend and adds the fake's own variables, which win over any entry
    // of the same name.
    Outcome run_words(Words words, std::string stdin_text = "") const {
        std::map<std::string, std::optional<std::string>> env{{"VORREL_LINEAR_BACKEND", "lc"}};
        for (const auto& [name, value] : fake_.environment()) env[name] = value;
        return run(sandbox_,
                   {.words = std::move(words), .env = std::move(env), .stdin_text = std::move(stdin_text)});
    }
    // An issue create whose lc run gives `answer`.
    Outcome create_answered(const LcAnswer& answer) {
        // Keyed to the number of lc calls made so far, so this answer serves the next call.
        fake_.answer("issue", "create", answer, static_cast<int>(fake_.calls().size()));
        return run_words({"issue", "create", "--team", "ENG", "--title", "T"});
    }

    Sandbox sandbox_;
    FakeLc fake_;
};

// Each row runs a create with the profile words after the command and a doctor with them before
// it. An empty profile value is still passed on as --profile "". Create gets --json last and
// doctor gets none, so want grows by two entries per row.
TEST_F(LcBackend, ProfileWordsComeBeforeJsonWhichIsLast) {
    fake_.answer("issue", "create", {.out = kIssue}).answer_any("doctor", {.out = "ok"});
    const struct {
        Words profile_words;  // as typed, before or after the command
        Words passed;         // what lc gets before "--json"
    } table[] = {
        {{}, {}},
        {{"-P", "work"}, {"--profile", "work"}},
        {{"--profile", ""}, {"--profile", ""}},
        {{"-P", ""}, {"--profile", ""}},
    };
    std::vector<Words> want;
    for (const auto& row : table) {
        Words create = {"issue", "create", "--team", "ENG", "--title", "T"};
        create.insert(create.end(), row.profile_words.begin(), row.profile_words.end());
        EXPECT_EQ(run_words(create).status, 0);
        Words doctor = row.profile_words;
        doctor.insert(doctor.end(), {"doctor", "run"});
        // lc's answer "ok" appears after "[PASS] lc doctor: ".
        EXPECT_EQ(run_words(doctor), (Outcome{"[PASS] lc doctor: ok\n", "", 0}));

        Words passed = {"issue", "create", "--team", "ENG", "--title", "T"};
        passed.insert(passed.end(), row.passed.begin(), row.passed.end());
        passed.emplace_back("--json");
        want.push_back(passed);
        Words doctor_passed = {"doctor"};
        doctor_passed.insert(doctor_passed.end(), row.passed.begin(), row.passed.end());
        want.push_back(doctor_passed);
    }
    // All eight lc calls, from four rows of two runs each, are checked in order at once.
    EXPECT_EQ(fake_.args(), want);
}

TEST_F(LcBackend, LcRunsWithAnEmptyStandardInputAndDefaultBrokenPipe) {
    // The text goes to the program's standard input; lc must find its own already at end of file.
    fake_.answer("issue", "create", {.out = kIssue});
    EXPECT_EQ(
        run_words({"issue", "create", "--team", "ENG", "--title", "T"}, "the program's input, not lc's\n")
            .status,
        0);
    const auto calls = fake_.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].stdin_at_eof);
    // The program ignores SIGPIPE itself; lc must not inherit that.
    EXPECT_TRUE(calls[0].sigpipe_default);
}

TEST_F(LcBackend, FailuresOfLcBecomeErrorsWithTheirStatus) {
    // lc's code 2 is named in the message, but the program exits 1; the leading spaces of lc's
    // standard error are dropped.
    EXPECT_EQ(create_answered({.out = kIssue, .err = "  team ENG not found\n", .exit_code = 2}),
              (Outcome{"", "error: `lc` exited with code 2: team ENG not found\n", 1}));
    // An lc ended by a signal has no exit code, is reported as code -1, and fails even though its
    // output was a valid issue.
    EXPECT_EQ(create_answered({.out = kIssue, .err = "half done\n", .signal = SIGKILL}),
              (Outcome{"", "error: `lc` exited with code -1: half done\n", 1}));
    // Empty output, blank output, two JSON values in one text and two JSON lines all fail to
    // parse: status 2, nothing printed.
    for (const char* out : {"", "  \n", "{} {}", "[1]\n[2]\n"}) {
        const Outcome outcome = create_answered({.out = out});
        EXPECT_EQ(outcome.status, 2) << out;
        EXPECT_THAT(outcome.err, StartsWith("error: JSON parse error: ")) << out;
        EXPECT_EQ(outcome.out, "") << out;
    }
}

TEST_F(LcBackend, AMissingOrUnrunnableLc) {
    // With lc gone, both an issue command and doctor fail the same way.
    fs::remove(sandbox_.bin() / "lc");
    EXPECT_EQ(run_words({"issue", "create", "--team", "ENG", "--title", "T"}), (Outcome{"", kNotFound, 1}));
    EXPECT_EQ(run_words({"doctor", "run"}), (Outcome{"", kNotFound, 1}));

    // A script without execute bits is found but can't run: permission denied, status 1.
    sandbox_.write("bin/lc", "#!/bin/sh\necho '{}'\n", fs::perms(0644));
    EXPECT_EQ(run_words({"issue", "create", "--team", "ENG", "--title", "T"}),
              (Outcome{"", "error: io error: Permission denied (os error 13)\n", 1}));
}

TEST_F(LcBackend, AMebibyteOnEachPipeFinishes) {
    // 1024 chunks of 1024 bytes make 1 MiB on each stream; the run must finish, print all of
    // standard output and show none of lc's standard error.
    fake_.answer_any("doctor",
                     {.out = std::string(1024, 'o'), .err = std::string(1024, 'e'), .repeat = 1024});
    EXPECT_EQ(run_words({"doctor", "run"}),
              (Outcome{"[PASS] lc doctor: " + std::string(1 << 20, 'o') + "\n", "", 0}));
}

TEST_F(LcBackend, OutputThatNeverEndsRunsOutOfMemoryAsAnIoErrorAndLcIsStopped) {
#if VL_BINARY_SANITIZED
    GTEST_SKIP()
        << "AddressSanitizer maps terabytes of shadow memory at start-up, so no program built with it "
           "starts under an address-space limit; the Release build runs this case";
#endif
    // lc writes without end, on one stream or the other, after noting its
    // process id where the test can find it.
    const struct {
        const char* stream;
        const char* script;
        Words words;
    } runs[] = {
        {"standard output", "printf '{\"nodes\": [\"'\nexec cat /dev/zero\n", {"issue", "list"}},
        {"standard error", "exec cat /dev/zero >&2\n", {"team", "list"}},
    };
    for (const auto& lc : runs) {
        // A script of its own, not written through the link to the fake.
        fs::remove(sandbox_.bin() / "lc");
        // $$ is the shell's own process id, which exec keeps for cat, so lc.pid names the process
        // that is writing.
        sandbox_.install_tool("lc", std::string("#!/bin/sh\necho $$ > \"$HOME/lc.pid\"\n") + lc.script);
        const Outcome outcome = run(
            sandbox_,
            {.words = lc.words, .env = {{"VORREL_LINEAR_BACKEND", "lc"}}, .address_space_kib = 512 << 10});
        EXPECT_EQ(outcome, (Outcome{"", "error: io error: Cannot allocate memory (os error 12)\n", 1}))
            << lc.stream;
        // The script writes its pid before any output, so the file exists once lc has started.
        const auto pid = sandbox_.read("lc.pid");
        ASSERT_TRUE(pid.has_value()) << lc.stream;
        // Killed and reaped by the program: not even a zombie is left.
        EXPECT_EQ(::kill(std::stoi(*pid), 0), -1) << lc.stream;
        EXPECT_EQ(errno, ESRCH) << lc.stream;
    }
}

TEST_F(LcBackend, DoctorShowsLcsOwnVerdict) {
    // Call 0 answers with padded text, which is trimmed. Call 1 fails, and its standard error
    // becomes the verdict; its output "ignored" is not shown, and the run exits 1.
    fake_.answer("doctor", "", {.out = "\n  all good\n"}, 0)
        .answer("doctor", "", {.out = "ignored", .err = "token expired\n", .exit_code = 1}, 1);
    EXPECT_EQ(run_words({"doctor", "run"}), (Outcome{"[PASS] lc doctor: all good\n", "", 0}));
    EXPECT_EQ(run_words({"doctor", "run"}), (Outcome{"[FAIL] lc doctor: token expired\n", "", 1}));
}

TEST_F(LcBackend, AtFileDescriptionsAreCheckedBeforeLcRuns) {
    fake_.answer("issue", "create", {.out = kIssue});
    const fs::path home = sandbox_.home();
    sandbox_.write("note.md", "from a file\n");
    fs::create_symlink(home / "note.md", home / "link.md");
    // Exactly 1048576 bytes, the most allowed; "over" below has one byte more.
    sandbox_.write("limit", std::string(1048576, 'a'));
    sandbox_.write("over", std::string(1048577, 'a'));
    sandbox_.write("nul", std::string("a\0b", 3));
    sandbox_.write("latin1", "caf\xE9");
    // Each description is "@" followed by a file in HOME.
    const std::string at = "@" + home.string() + "/";

    const struct {
        std::string description;
        Outcome want;
    } refusals[] = {
        {at + "link.md",
         {"",
          "error: backend unavailable: refusing to follow symlink " + home.string() +
              "/link.md (pass --follow-symlinks to override)\n",
          6}},
        {at + "over",
         {"",
          "error: backend unavailable: @file " + home.string() + "/over is 1048577 bytes; max is 1048576\n",
          6}},
        {at + "nul",
         {"",
          "error: backend unavailable: @file " + home.string() +
              "/nul contains a null byte; refusing binary input\n",
          6}},
        {at + "latin1",
         {"", "error: backend unavailable: @file " + home.string() + "/latin1 is not valid UTF-8\n", 6}},
        {" @ ", {"", "error: backend unavailable: @file path is empty\n", 6}},
        {at + "missing", {"", "error: io error: No such file or directory (os error 2)\n", 1}},
        // Accepted, but no single argument of a program may be that long.
        {at + "limit", {"", "error: io error: Argument list too long (os error 7)\n", 1}},
    };
    // Refusals end with status 6 before lc runs; a missing file and an over-long argument fail as
    // io errors with status 1.
    for (const auto& row : refusals) {
        EXPECT_EQ(
            run_words({"issue", "create", "--team", "ENG", "--title", "T", "--description", row.description}),
            row.want)
            << row.description;
    }
    // No case reached lc: refusals stop before it, and the over-long argument fails when lc is
    // started.
    EXPECT_TRUE(fake_.calls().empty());

    // The spaces before "@" and the newline after the path are trimmed; the file's text, with its
    // own newline, goes to lc.
    EXPECT_EQ(run_words({"issue", "create", "--team", "ENG", "--title", "T", "--description",
                         " " + at + "note.md\n"})
                  .status,
              0);
    EXPECT_EQ(fake_.args(), (std::vector<Words>{{"issue", "create", "--team", "ENG", "--title", "T",
                                                 "--description", "from a file\n", "--json"}}));
}

TEST_F(LcBackend, BatchDescriptionsFromStandardInputNeverNameAFile) {
    fake_.answer("issue", "update", {.out = kIssue});
    // A file holding a key, named by a description that arrives on standard input.
    const fs::path secret = sandbox_.write(".linearctl/config.json", R"({"currentKey": "lin_api_secret"})");
    const std::string line = R"({"id": "ENG-1", "description": "@)" + secret.string() +
                             R"(", "add_labels": [], "remove_labels": [], "links": []})";
    // One JSON line per issue; the batch turns it into an lc issue update.
    EXPECT_EQ(run_words({"issue", "batch"}, line + "\n").status, 0);
    // The description goes to lc as typed, "@" and path, so the file's content is never read into
    // it.
    EXPECT_EQ(
        fake_.args(),
        (std::vector<Words>{{"issue", "update", "ENG-1", "--description", "@" + secret.string(), "--json"}}));
}

TEST_F(LcBackend, EveryOtherOperationPassesItsWordsInTheirFixedOrder) {
    // Each resource answers "null" to any action, so only the words lc gets are checked.
    for (const char* resource :
         {"team", "user", "label", "cycle", "document", "project", "comment", "attachment", "status"}) {
        fake_.answer_any(resource, {.out = "null"});
    }
    // Defaults appear only in the passed words: team list adds "--limit 50", cycle list adds
    // "--type all", and status list drops the typed --limit. Flags are passed in one fixed order,
    // whatever order they were typed in.
    const struct {
        Words typed;
        Words passed;  // before the profile's words and "--json"
    } table[] = {
        {{"team", "list"}, {"team", "list", "--limit", "50"}},
        {{"team", "list", "-q", "", "--include-archived", "--order-by", "updatedAt", "--limit", "0"},
         {"team", "list", "--query", "", "--include-archived", "--order-by", "updatedAt", "--limit", "0"}},
        {{"team", "get", "ENG"}, {"team", "get", "ENG"}},
        {{"user", "list", "--active", "--include-archived", "-q", "zo", "--limit", "3"},
         {"user", "list", "--query", "zo", "--active", "--include-archived", "--limit", "3"}},
        {{"user", "get", "me"}, {"user", "get", "me"}},
        {{"label", "list", "-t", "ENG"}, {"label", "list", "--team", "ENG", "--limit", "50"}},
        {{"label", "create", "--color", "#f00", "--name", "bug", "-t", "ENG", "-d", "@notes"},
         {"label", "create", "--name", "bug", "--color", "#f00", "--description", "@notes", "--team", "ENG"}},
        {{"cycle", "list", "--team", "ENG"},
         {"cycle", "list", "--team", "ENG", "--type", "all", "--limit", "50"}},
        {{"document", "list", "-q", "plan", "--limit", "5"},
         {"document", "list", "--query", "plan", "--limit", "5"}},
        {{"document", "get", "d1", "--content"}, {"document", "get", "d1", "--content"}},
        {{"document", "get", "d1"}, {"document", "get", "d1"}},
        {{"project", "list", "--include-archived", "-q", "Q", "-s", "S", "-t", "T", "--limit", "9"},
         {"project", "list", "--team", "T", "--state", "S", "--query", "Q", "--include-archived", "--limit",
          "9"}},
        {{"project", "get", "Big Plan"}, {"project", "get", "Big Plan"}},
        {{"project", "create", "-d", "D", "-s", "", "-t", "T", "-n", "P"},
         {"project", "create", "--name", "P", "--team", "T", "--state", "", "--description", "D"}},
        {{"project", "update", "p1"}, {"project", "update", "p1"}},
        {{"project", "update", "p1", "-d", "D", "-s", "S", "-n", "N"},
         {"project", "update", "p1", "--name", "N", "--state", "S", "--description", "D"}},
        {{"comment", "add", "ENG-1", "hello", "world"}, {"comment", "add", "ENG-1", "--body", "hello world"}},
        {{"attachment", "list", "ENG-1"}, {"attachment", "list", "ENG-1"}},
        {{"attachment", "add", "-d", "D", "-s", "S", "-t", "T", "-u", "U", "-i", "I"},
         {"attachment", "add", "--issue", "I", "--url", "U", "--title", "T", "--subtitle", "S",
          "--description", "D"}},
        {{"attachment", "delete", "a1"}, {"attachment", "delete", "a1"}},
        {{"status", "list", "-t", "ENG", "--limit", "3"}, {"status", "list", "--team", "ENG"}},
        {{"status", "get", "state-1"}, {"status", "get", "state-1"}},
        {{"status", "get", "-n", "Done"}, {"status", "get", "--name", "Done"}},
        {{"status", "get", "Done", "-t", "ENG"}, {"status", "get", "Done", "--team", "ENG"}},
        {{"status", "get", "-t", "ENG"}, {"status", "get", "--team", "ENG"}},
        {{"status", "get"}, {"status", "get"}},
    };
    // Each table row runs with no profile, with -P work and with an empty --profile.
    const std::pair<Words, Words> profiles[] = {
        {{}, {}}, {{"-P", "work"}, {"--profile", "work"}}, {{"--profile", ""}, {"--profile", ""}}};
    // Counts runs across both loops, so each step must add exactly one lc call.
    std::size_t runs = 0;
    for (const auto& [typed_profile, passed_profile] : profiles) {
        for (const auto& row : table) {
            // Before the command: comment add takes every word after its
            // body words as more body.
            Words typed = typed_profile;
            typed.insert(typed.end(), row.typed.begin(), row.typed.end());
            SCOPED_TRACE(::testing::PrintToString(typed));
            EXPECT_EQ(run_words(typed).status, 0);
            Words passed = row.passed;
            passed.insert(passed.end(), passed_profile.begin(), passed_profile.end());
            passed.emplace_back("--json");
            const auto all = fake_.args();
            // Stops the test at the first run that made no call or more than one, before back()
            // could compare the wrong entry.
            ASSERT_EQ(all.size(), ++runs);
            EXPECT_EQ(all.back(), passed);
        }
    }
}

TEST_F(LcBackend, CommentBodiesTypedAsAtPathAreReadFromTheFile) {
    fake_.answer("comment", "add", {.out = R"({"id": "c1", "createdAt": "t"})"});
    const fs::path body = sandbox_.write("body.md", "from the file\n");
    // An @path body is read, and its text is passed as --body.
    EXPECT_EQ(run_words({"comment", "add", "ENG-1", "--body", "@" + body.string()}).status, 0);
    EXPECT_EQ(fake_.args(),
              (std::vector<Words>{{"comment", "add", "ENG-1", "--body", "from the file\n", "--json"}}));

    fs::create_symlink(body, sandbox_.home() / "link.md");
    EXPECT_EQ(run_words({"comment", "add", "ENG-1", "--body", "@" + (sandbox_.home() / "link.md").string()}),
              (Outcome{"",
                       "error: backend unavailable: refusing to follow symlink " +
                           (sandbox_.home() / "link.md").string() + " (pass --follow-symlinks to override)\n",
                       6}));
    // Only the first, successful add reached lc.
    EXPECT_EQ(fake_.args().size(), 1u);
}

TEST_F(LcBackend, UploadRelaysLcsOutputAndPassesTheProfile) {
    // Two uploads in order: the first prints output ending in a byte that is not valid UTF-8 plus
    // progress on standard error; the second fails.
    fake_.answer("attachment", "upload", {.out = "{\"id\": \"a1\"}\xFF", .err = "progress\n"}, 0)
        .answer("attachment", "upload", {.out = "done", .err = "too big\n", .exit_code = 1}, 1);
    // With --format json, lc's output is relayed with the invalid byte replaced, and the progress
    // text is not shown.
    EXPECT_EQ(run_words({"attachment", "upload", "-i", "ENG-1", "-f", "shot.png", "--format", "json", "-P",
                         "work"}),
              (Outcome{"{\"id\": \"a1\"}\xEF\xBF\xBD", "", 0}));
    // The failure exits 6, with lc's standard error after the message.
    EXPECT_EQ(
        run_words({"attachment", "upload", "-i", "ENG-1", "-f", "shot.png", "--open", "--format", "table"}),
        (Outcome{"", "error: backend unavailable: lc attachment upload failed: too big\n\n", 6}));
    // The profile passes through, --json is added for the json run and not the table one, and
    // --open passes through.
    EXPECT_EQ(
        fake_.args(),
        (std::vector<Words>{
            {"attachment", "upload", "--issue", "ENG-1", "--file", "shot.png", "--profile", "work", "--json"},
            {"attachment", "upload", "--issue", "ENG-1", "--file", "shot.png", "--open"}}));
    // Under the default backend the key is still needed before lc runs.
    EXPECT_EQ(run(sandbox_, {.words = {"attachment", "upload", "-i", "ENG-1", "-f", "shot.png"},
                             .env = {{"LINEAR_API_KEY", std::nullopt}}})
                  .status,
              5);
    EXPECT_EQ(fake_.args().size(), 2u);
}

}  // namespace
}  // namespace vl::e2e
