// Texts that come whole but hold more than memory: an answer whose value,
// records or output do not fit, a batch line, a local file read at start.
// Each is a failure of the run like any other, never the end of the process.
#include "e2e/out_of_memory.h"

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

constexpr std::string_view kTeam = R"({"id":"t","key":"K","name":"N"})";
constexpr std::string_view kUser = R"({"id":"u","name":"N","email":null,"active":true})";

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
    // A million teams, 31 MB sent with their Content-Length, take some
    // 600 MB once read; ten million empty objects under a member nobody
    // reads, some 950 MB; a million users, some 670 MB. Each limit is well
    // short of that and well above the 24 MB that an empty answer takes.
    const std::string teams = team_answer(1'000'000);
    const std::string empties =
        repeated(R"({"data":{"teams":{"nodes":[]}},"unread":[)", "{}", 10'000'000, "]}");
    const std::string users = repeated(R"({"data":{"users":{"nodes":[)", kUser, 1'000'000, "]}}}");
    const struct {
        const char* what;
        std::vector<std::string> words;
        std::string operation;
        const std::string& body;
        std::size_t kib;
    } table[] = {
        {"teams as json", {"team", "list", "--format", "json"}, "ListTeams", teams, 256 * kMegabyteKib},
        {"teams as a table", {"team", "list", "--format", "table"}, "ListTeams", teams, 256 * kMegabyteKib},
        {"teams as ndjson", {"team", "list", "--format", "ndjson"}, "ListTeams", teams, 128 * kMegabyteKib},
        {"an unread member", {"team", "list"}, "ListTeams", empties, 128 * kMegabyteKib},
        {"users", {"user", "list"}, "ListUsers", users, 256 * kMegabyteKib},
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

// A member repeated: the last value wins, and the one it replaces, however
// large, is let go without taking memory. Assigned over, the value would be
// taken apart onto a stack; an array inside an array goes onto it element by
// element, so that the stack grows as the array did and the fault needs
// well above what reading took.
TEST_F(OutOfMemory, AMemberRepeatedAfterALargeValueReadsAsItsLastValue) {
    SKIP_WHEN_SANITIZED();
    const std::string answer =
        repeated(R"({"data":{"teams":{"nodes":[]}},"x":[[)", "1", 12'000'000, R"(]],"x":1})");
    const WholeRun empty{"[]\n", "", 0, 0};
    // The run is whole from 438 MB of address space; assigning over the
    // first value needs 696 MB.
    expect_whole_or_out_of_memory(
        {256 * kMegabyteKib, 384 * kMegabyteKib}, 560 * kMegabyteKib, empty, [&](std::size_t kib) {
            server_.script("ListTeams", {.status = 200, .reason = "OK", .body = answer});
            return run_limited({"team", "list", "--format", "json"}, kib);
        });
}

// A change Linear did not confirm is refused with its answer, written from
// where it stands rather than from a copy.
TEST_F(OutOfMemory, AnUnconfirmedChangeWithALargeAnswerIsRefusedWithItOrRunsOut) {
    SKIP_WHEN_SANITIZED();
    constexpr std::size_t kCount = 1'500'000;
    const std::string answer =
        repeated(R"({"data":{"commentCreate":{"success":false,"junk":[)", "[1]", kCount, "]}}}");
    constexpr std::string_view kStart = R"(error: GraphQL response contained errors: {"junk":[[1],)";
    const WholeRun refused{
        "", std::string(kStart),
        kStart.size() - 4 + kCount * 4 - 1 + std::string_view(R"(],"success":false})").size() + 1, 2};
    // The run is whole from 167 MB of address space; a copy of the answer
    // needs 329 MB.
    expect_whole_or_out_of_memory({96 * kMegabyteKib, 128 * kMegabyteKib, 160 * kMegabyteKib},
                                  224 * kMegabyteKib, refused, [&](std::size_t kib) {
                                      server_.script("AddComment",
                                                     {.status = 200, .reason = "OK", .body = answer});
                                      return run_limited({"comment", "add", "ENG-1", "--body", "x"}, kib);
                                  });
}

// lc prints the answer from a file and ends normally, after noting its
// process id where the test can find it.
class LcOutOfMemory : public ::testing::Test {
  protected:
    // lc answers every run with `answer`.
    void lc_answering(std::string_view answer) const {
        sandbox_.write("answer.json", answer);
        sandbox_.install_tool("lc",
                              "#!/bin/sh\necho $$ > \"$HOME/lc.pid\"\nexec cat \"$HOME/answer.json\"\n");
    }
    Outcome run_lc(std::vector<std::string> words, std::optional<std::size_t> kib) const {
        return run(
            sandbox_,
            {.words = std::move(words), .env = {{"VORREL_LINEAR_BACKEND", "lc"}}, .address_space_kib = kib});
    }
    Outcome team_list(std::size_t count, const char* format, std::size_t kib) const {
        lc_answering(repeated("[", kTeam, count, "]\n"));
        return run_lc({"team", "list", "--format", format}, kib);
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

// Records are read from lc's answer where they stand: a member nobody reads,
// however large, is never copied. Each row is whole under a limit that a
// copy of the record does not fit.
TEST_F(LcOutOfMemory, ARecordWithALargeUnreadMemberReadsWithoutACopy) {
    SKIP_WHEN_SANITIZED();
    std::string members = "{";
    for (std::size_t i = 0; i < 1'000'000; ++i)
        members.append("\"u").append(std::to_string(i)).append("\":[1],");
    members.append(R"("id":"t","key":"K","name":"N"})");
    const struct {
        const char* what;
        std::vector<std::string> words;
        std::string answer;
        std::string small;  // the same answer without the unread member
        std::vector<std::size_t> kibs;
        std::size_t whole_kib;
    } table[] = {
        // Whole from 149 MB of address space; with a copy, from 317 MB.
        {"a team with 1,600,000 unread arrays",
         {"team", "get", "K"},
         repeated(R"({"id":"t","key":"K","name":"N","unread":[)", "[1]", 1'600'000, "]}"),
         std::string(kTeam),
         {96 * kMegabyteKib, 128 * kMegabyteKib},
         192 * kMegabyteKib},
        // Whole from 194 MB of address space; with a copy, from 331 MB.
        {"a listed team with 1,000,000 unread members",
         {"team", "list"},
         "[" + members + "]",
         "[" + std::string(kTeam) + "]",
         {128 * kMegabyteKib, 160 * kMegabyteKib},
         256 * kMegabyteKib},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        lc_answering(row.small);
        const Outcome whole = run_lc(row.words, std::nullopt);
        ASSERT_EQ(whole.status, 0) << whole.err;
        lc_answering(row.answer);
        expect_whole_or_out_of_memory(row.kibs, row.whole_kib, WholeRun{whole.out, "", 0, 0},
                                      [&](std::size_t kib) {
                                          const Outcome got = run_lc(row.words, kib);
                                          expect_lc_gone();
                                          return got;
                                      });
    }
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
