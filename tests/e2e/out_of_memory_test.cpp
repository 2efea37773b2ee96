// Texts that come whole but hold more than memory: an answer whose value,
// records or output do not fit, a batch line, a local file read at start.
// Each is a failure of the run like any other, never the end of the process.
// The program runs under an address-space limit; AddressSanitizer reserves
// terabytes at its start, so only the Release build runs these.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/fake_linear_run.h"
#include "records/writer.h"

namespace vl::e2e {
namespace {

#define SKIP_WHEN_SANITIZED()                                                                        \
    do {                                                                                             \
        if (VL_BINARY_SANITIZED)                                                                     \
            GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space at start, so the " \
                            "program cannot run under a limit; the Release build runs this test";    \
    } while (false)

constexpr std::size_t kGigabyteKib = 1024 * 1024;
constexpr std::size_t kHalfGigabyteKib = 512 * 1024;

const Outcome kOutOfMemory{"", "error: io error: Cannot allocate memory (os error 12)\n", 1};

constexpr std::string_view kTeam = R"({"id":"t","key":"K","name":"N"})";
constexpr std::string_view kUser = R"({"id":"u","name":"N","email":null,"active":true})";

// `count` copies of `element`, comma-separated, between `head` and `tail`.
std::string repeated(std::string_view head, std::string_view element, std::size_t count,
                     std::string_view tail) {
    std::string text;
    text.reserve(head.size() + count * (element.size() + 1) + tail.size());
    text.append(head);
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0) text.push_back(',');
        text.append(element);
    }
    return text.append(tail);
}

std::string team_answer(std::size_t count) {
    return repeated(R"({"data":{"teams":{"nodes":[)", kTeam, count, "]}}}");
}

// What `team list --format json` prints for `count` teams like kTeam.
std::string team_list_json(std::size_t count) {
    return records::list_to_pretty_json(std::vector<records::Team>(count, records::Team{"t", "K", "N"})) +
           "\n";
}

class OutOfMemory : public AgainstFakeLinear {
  protected:
    Outcome run_limited(std::vector<std::string> words, std::size_t kib, std::string stdin_text = "") const {
        return run(sandbox_, {.words = std::move(words),
                              .env = env(),
                              .stdin_text = std::move(stdin_text),
                              .address_space_kib = kib});
    }
};

TEST_F(OutOfMemory, AnAnswerWhoseValueDoesNotFitIsAnIoError) {
    SKIP_WHEN_SANITIZED();
    // 183 MB of teams, sent with their Content-Length; forty million empty
    // objects under a member nobody reads; 6,000,000 users.
    const std::string teams = team_answer(6'000'000);
    const std::string empties =
        repeated(R"({"data":{"teams":{"nodes":[]}},"unread":[)", "{}", 40'000'000, "]}");
    const std::string users = repeated(R"({"data":{"users":{"nodes":[)", kUser, 6'000'000, "]}}}");
    const struct {
        const char* what;
        std::vector<std::string> words;
        std::string operation;
        const std::string& body;
        std::size_t kib;
    } table[] = {
        {"teams as json", {"team", "list", "--format", "json"}, "ListTeams", teams, kGigabyteKib},
        {"teams as a table", {"team", "list", "--format", "table"}, "ListTeams", teams, kGigabyteKib},
        {"teams as ndjson", {"team", "list", "--format", "ndjson"}, "ListTeams", teams, kHalfGigabyteKib},
        {"an unread member", {"team", "list"}, "ListTeams", empties, kHalfGigabyteKib},
        {"users", {"user", "list"}, "ListUsers", users, kGigabyteKib},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        server_.script(row.operation, {.status = 200, .reason = "OK", .body = row.body});
        EXPECT_EQ(run_limited(row.words, row.kib), kOutOfMemory);
    }
}

TEST_F(OutOfMemory, ALargeAnswerThatFitsStillReadsWhole) {
    SKIP_WHEN_SANITIZED();
    server_.script("ListTeams", {.status = 200, .reason = "OK", .body = team_answer(200'000)});
    EXPECT_EQ(run_limited({"team", "list", "--format", "json"}, kGigabyteKib),
              (Outcome{team_list_json(200'000), "", 0}));
}

TEST_F(OutOfMemory, ABatchLineWhoseValueDoesNotFitIsAnIoErrorAndNothingIsSent) {
    SKIP_WHEN_SANITIZED();
    // 40 MB: twenty million numbers under a member nobody reads.
    const std::string line = repeated(R"({"id":"ENG-1","unread":[)", "1", 20'000'000,
                                      R"(],"title":"T","add_labels":[],"remove_labels":[],"links":[]})"
                                      "\n");
    EXPECT_EQ(run_limited({"issue", "batch"}, kHalfGigabyteKib, line), kOutOfMemory);
    EXPECT_THAT(server_.requests(), ::testing::IsEmpty());
}

// lc prints the answer from a file and ends normally, after noting its
// process id where the test can find it.
class LcOutOfMemory : public ::testing::Test {
  protected:
    Outcome team_list(std::size_t count, const char* format, std::size_t kib) const {
        sandbox_.write("teams.json", repeated("[", kTeam, count, "]\n"));
        sandbox_.install_tool("lc", "#!/bin/sh\necho $$ > \"$HOME/lc.pid\"\nexec cat \"$HOME/teams.json\"\n");
        return run(sandbox_, {.words = {"team", "list", "--format", format},
                              .env = {{"VORREL_LINEAR_BACKEND", "lc"}},
                              .address_space_kib = kib});
    }
    void expect_lc_gone() const {
        const auto pid = sandbox_.read("lc.pid");
        ASSERT_TRUE(pid.has_value());
        EXPECT_EQ(::kill(std::stoi(*pid), 0), -1);
        EXPECT_EQ(errno, ESRCH);
    }

    Sandbox sandbox_;
};

TEST_F(LcOutOfMemory, AnAnswerWhoseValueDoesNotFitIsAnIoError) {
    SKIP_WHEN_SANITIZED();
    for (const char* format : {"json", "table"}) {
        SCOPED_TRACE(format);
        EXPECT_EQ(team_list(6'000'000, format, kGigabyteKib), kOutOfMemory);
        expect_lc_gone();
    }
}

TEST_F(LcOutOfMemory, ALargeAnswerThatFitsStillReadsWhole) {
    SKIP_WHEN_SANITIZED();
    EXPECT_EQ(team_list(200'000, "json", kGigabyteKib), (Outcome{team_list_json(200'000), "", 0}));
}

// Files read at every start: larger than memory, or without end, they are
// files that cannot be read, as their own rules have it.
TEST(LocalFilesOutOfMemory, AFileLargerThanMemoryIsOneThatCannotBeRead) {
    SKIP_WHEN_SANITIZED();
    Sandbox sandbox;
    // A gigabyte that takes no room on the disk.
    const auto large = sandbox.home() / "large";
    {
        std::ofstream file(large);
        file.seekp((std::streamoff{1} << 30) - 1);
        file.put('\n');
    }
    const std::string version = run(sandbox, {.words = {"version"}}).out;
    ASSERT_THAT(version, ::testing::StartsWith("vorrel-linear "));
    const std::string no_aliases = run(sandbox, {.words = {"alias", "list"}}).out;
    for (const std::string& path : {std::string("/dev/zero"), large.string()}) {
        SCOPED_TRACE(path);
        // The registry: as a file that cannot be read, empty, and no word of it.
        const auto with_registry = [&](std::vector<std::string> words) {
            return run(sandbox, {.words = std::move(words),
                                 .env = {{"VORREL_LINEAR_ALIASES_PATH", path}},
                                 .address_space_kib = kHalfGigabyteKib});
        };
        EXPECT_EQ(with_registry({"version"}), (Outcome{version, "", 0}));
        EXPECT_EQ(with_registry({"alias", "list"}), (Outcome{no_aliases, "", 0}));

        // The thesaurus: its warning, and the command goes on without it.
        const Outcome listed = run(sandbox, {.words = {"alias", "list"},
                                             .env = {{"VORREL_LINEAR_ALIAS_KG", path}},
                                             .address_space_kib = kHalfGigabyteKib});
        EXPECT_EQ(listed, (Outcome{no_aliases,
                                   "warning: failed to load alias knowledge graph: failed to parse alias "
                                   "thesaurus: Cannot allocate memory (os error 12)\n",
                                   0}));
    }
}

}  // namespace
}  // namespace vl::e2e
