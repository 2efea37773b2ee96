// Replay records that cannot be made: a disk too small to hold one, memory
// that runs out while one is built. The record is then absent, never half
// written, and the change that Linear confirmed is printed as it is with
// room.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/fake_linear_run.h"
#include "e2e/out_of_memory.h"
#include "records/writer.h"
#include "support/files.h"
#include "support/sample_issue.h"

namespace vl::e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::IsEmpty;

constexpr const char* kTeamId = "11111111-1111-1111-1111-111111111111";

records::Issue changed_issue() {
    records::Issue issue = support::sample_issue();
    issue.identifier = "ENG-7";
    return issue;
}

// The same answer to every request of its operation, however many runs ask.
testing::ScriptedReply always(json data) {
    return {.status = 200, .reason = "OK", .body = json{{"data", std::move(data)}}.dump(), .repeat = true};
}

class ReplayRecords : public AgainstFakeLinear {
  protected:
    void script_create() {
        server_.script(
            "ListTeams",
            always({{"teams", {{"nodes", {{{"id", kTeamId}, {"key", "ENG"}, {"name", "Eng"}}}}}}}));
        server_.script(
            "CreateIssue",
            always({{"issueCreate", {{"success", true}, {"issue", support::issue_node(changed_issue())}}}}));
    }
    void script_update() {
        server_.script(
            "UpdateIssue",
            always({{"issueUpdate", {{"success", true}, {"issue", support::issue_node(changed_issue())}}}}));
    }

    Outcome run_limited(const std::vector<std::string>& words, Invocation limits) const {
        limits.words = words;
        limits.env = env();
        return run(sandbox_, limits);
    }

    void remove_records() const { fs::remove_all(sandbox_.replay_root()); }

    std::size_t updates_sent() const {
        std::size_t sent = 0;
        for (const auto& request : server_.requests()) sent += request.operation == "UpdateIssue" ? 1 : 0;
        return sent;
    }
};

TEST_F(ReplayRecords, ARecordTheDiskCannotHoldIsLeftOutAndTheChangeIsPrintedAsWithRoom) {
    script_create();
    script_update();
    // The record keeps the words as typed: more than the 64 KiB the disk has.
    const std::string title(70'000, 't');
    const struct {
        std::vector<std::string> words;
        std::string printed;
    } commands[] = {
        {{"issue", "create", "--team", "ENG", "--title", title}, "created: "},
        {{"issue", "update", "ENG-7", "--title", title}, "updated: "},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.printed);
        const Outcome with_room{command.printed + records::to_pretty_json(changed_issue()) + "\n", "", 0};
        remove_records();
        ASSERT_EQ(run_limited(command.words, {}), with_room);
        const std::vector<fs::path> made = sandbox_.replay_files();
        ASSERT_EQ(made.size(), 1u);
        EXPECT_GT(fs::file_size(made[0]), std::uintmax_t{64 * 1024});

        remove_records();
        EXPECT_EQ(run_limited(command.words, {.file_size_kib = 64}), with_room);
        EXPECT_THAT(sandbox_.replay_files(), IsEmpty());
    }
}

TEST_F(ReplayRecords, MemoryThatRunsOutForTheRecordLeavesNoneAndTheConfirmedChangeIsPrinted) {
    SKIP_WHEN_SANITIZED();
    server_.script("GetIssue", always({{"issue",
                                        {{"id", "id-ENG-7"},
                                         {"identifier", "ENG-7"},
                                         {"title", "t"},
                                         {"priority", 0},
                                         {"url", "u"},
                                         {"state", {{"name", "Backlog"}, {"type", "backlog"}}},
                                         {"comments", {{"nodes", json::array()}}}}}}));
    script_update();
    // The guard takes any number of states, and the record keeps each as
    // typed; control characters, six bytes each there ("\u0001"), make it
    // 8.6 MB while the request and the output stay small.
    std::vector<std::string> words = {"issue", "update", "ENG-7"};
    for (int i = 0; i < 12; ++i) words.insert(words.end(), {"--if-current", std::string(120'000, '\x01')});
    words.insert(words.end(), {"--if-current", "Backlog"});
    const Outcome whole{"updated: " + records::to_pretty_json(changed_issue()) + "\n", "", 0};
    ASSERT_EQ(run_limited(words, {}), whole);
    ASSERT_EQ(sandbox_.replay_files().size(), 1u);

    // Upwards from limits that the program does not start under, to the
    // first with room for the record: here it runs from 34 MB, and the
    // record fits from 62 MB. Every run that sent the update prints it
    // whole, and leaves no record or a whole one.
    std::size_t without_record = 0;
    for (std::size_t mb = 24; mb <= 128; mb += 4) {
        SCOPED_TRACE("under " + std::to_string(mb) + " MB");
        remove_records();
        const std::size_t before = updates_sent();
        const Outcome got = run_limited(words, {.address_space_kib = mb * kMegabyteKib});
        const std::vector<fs::path> made = sandbox_.replay_files();
        for (const fs::path& file : made) EXPECT_TRUE(json::accept(support::read_file(file).value_or("")));
        if (updates_sent() == before) continue;
        EXPECT_EQ(got, whole);
        if (!made.empty()) break;
        ++without_record;
    }
    // Some limit left room for the change but none for its record.
    EXPECT_GT(without_record, 0u);
}

}  // namespace
}  // namespace vl::e2e
