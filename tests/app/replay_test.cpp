/*
 * Checks three things: how one instant becomes a replay record's id, day folder and created_at
 * stamp; how a ReplayCommand is rendered as JSON text; and how write_replay_record_at lays that
 * text out under a home folder. The time tests pin the three derived strings at the last second of
 * a day and just past it. The file tests run in a fresh temporary home with a known umask, then
 * read back modes, names and content. Every write takes the home as an argument, so no test
 * depends on the real HOME.
 */
#include "app/replay.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/files.h"
#include "support/temp_dir.h"

namespace vl::app {
namespace {

namespace fs = std::filesystem;
using support::mode_of;
using namespace std::chrono;
using namespace std::chrono_literals;

// 2025-03-07T23:59:59 UTC.
constexpr sys_seconds kLastSecond{sys_days{2025y / March / 7} + 23h + 59min + 59s};

// Whole seconds plus a sub-second part, so cases can sit just before, on and past a second or day
// edge.
ReplayClock at(sys_seconds seconds, nanoseconds fraction) {
    return ReplayClock(seconds) + fraction;
}

TEST(ReplayTime, IdDayAndCreatedAtComeFromOneInstant) {
    struct Case {
        ReplayClock instant;
        std::string id, day, created_at;
    };
    // The id is the whole seconds since the epoch with the millisecond count appended unpadded: 5
    // ms appends 5, 70 ms appends 70, 999'999'999 ns truncates to 999, and 120 us appends 0.
    // created_at drops a zero fraction and otherwise prints 3, 6 or 9 digits as the value needs,
    // so 120 us is .000120 and 1'000'100 ns is .001000100. One more second rolls all three into
    // the next day.
    const std::vector<Case> cases = {
        {at(kLastSecond, 0ns), "17413919990", "2025-03-07", "2025-03-07T23:59:59+00:00"},
        {at(kLastSecond, 5ms), "17413919995", "2025-03-07", "2025-03-07T23:59:59.005+00:00"},
        {at(kLastSecond, 70ms), "174139199970", "2025-03-07", "2025-03-07T23:59:59.070+00:00"},
        {at(kLastSecond, 999ms), "1741391999999", "2025-03-07", "2025-03-07T23:59:59.999+00:00"},
        {at(kLastSecond, 999'999'999ns), "1741391999999", "2025-03-07",
         "2025-03-07T23:59:59.999999999+00:00"},
        {at(kLastSecond, 1s), "17413920000", "2025-03-08", "2025-03-08T00:00:00+00:00"},
        {at(kLastSecond, 120us), "17413919990", "2025-03-07", "2025-03-07T23:59:59.000120+00:00"},
        {at(kLastSecond, 1'000'100ns), "17413919991", "2025-03-07", "2025-03-07T23:59:59.001000100+00:00"},
        {at(sys_seconds{}, 0ns), "00", "1970-01-01", "1970-01-01T00:00:00+00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.created_at);
        EXPECT_EQ(replay_id(c.instant), c.id);
        EXPECT_EQ(replay_day(c.instant), c.day);
        EXPECT_EQ(replay_created_at(c.instant), c.created_at);
    }
}

TEST(ReplayRecord, TheTextHasItsKeysInOrderAndNoFinalLineBreak) {
    const std::vector<std::string> argv = {"./vl", "iss", "update", "ENG-7", "--title", "say \"hi\"\n"};
    const std::string text =
        replay_record_text({"issue", "update", "ENG-7", "graphql", argv}, at(kLastSecond, 5ms));
    // canonical takes the first two command fields, args the third, and backend the fourth. The
    // single step echoes the whole argv with its quote and line break escaped.
    EXPECT_EQ(text, R"({
  "id": "17413919995",
  "created_at": "2025-03-07T23:59:59.005+00:00",
  "canonical": [
    "issue",
    "update"
  ],
  "args": [
    "ENG-7"
  ],
  "backend": "graphql",
  "steps": [
    {
      "argv": [
        "./vl",
        "iss",
        "update",
        "ENG-7",
        "--title",
        "say \"hi\"\n"
      ],
      "backend": "graphql",
      "status": "Success",
      "stdout_excerpt": "ok",
      "stderr_excerpt": ""
    }
  ],
  "metadata": {}
})");
}

// Each test gets its own temporary home and a umask of 022, restored afterwards, so the modes read
// back do not depend on the mask the test run inherited.
class ReplayFiles : public ::testing::Test {
  protected:
    void SetUp() override { old_mask_ = ::umask(022); }
    void TearDown() override { ::umask(old_mask_); }
    static std::optional<std::string> content(const fs::path& path) { return support::read_file(path); }

    support::TempDir home_dir_{"replay"};
    // Declared after home_dir_, which is therefore constructed first and can supply the path.
    const fs::path home_ = home_dir_.path();
    mode_t old_mask_ = 0;
    const std::vector<std::string> argv_ = {"vorrel-linear", "issue", "create"};
    const ReplayCommand command_{"issue", "create", "ENG-9", "lc", argv_};
};

TEST_F(ReplayFiles, ARecordIsPrivateToItsOwnerAndNeverReplacesAnother) {
    const ReplayClock instant = at(kLastSecond, 5ms);
    const fs::path day = home_ / ".vorrel-linear" / "replay" / "2025-03-07";
    // Three writes at one instant return the same id but never overwrite one another: the second
    // and third files take the -1 and -2 suffixes.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(write_replay_record_at(command_, instant, home_.string()), "17413919995");

    for (const fs::path& folder : {home_ / ".vorrel-linear", home_ / ".vorrel-linear" / "replay", day}) {
        EXPECT_EQ(mode_of(folder), 0700u) << folder;
    }
    for (const char* name : {"17413919995.json", "17413919995-1.json", "17413919995-2.json"}) {
        EXPECT_EQ(mode_of(day / name), 0600u) << name;
        EXPECT_EQ(content(day / name), replay_record_text(command_, instant)) << name;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(day), fs::directory_iterator()), 3);
}

TEST_F(ReplayFiles, AFolderThatIsThereKeepsItsModeAndALinkInPlaceOfTheFileIsNotFollowed) {
    const fs::path day = home_ / ".vorrel-linear" / "replay" / "2025-03-07";
    fs::create_directories(day);
    // A folder that exists beforehand keeps its 0755; only folders the writer creates get 0700.
    fs::permissions(home_ / ".vorrel-linear", fs::perms(0755));
    // A symlink already holding the first name counts as taken: the record goes to the -1 name,
    // and the link's target is never created.
    fs::create_symlink(home_ / "elsewhere", day / "17413919995.json");
    EXPECT_EQ(write_replay_record_at(command_, at(kLastSecond, 5ms), home_.string()), "17413919995");
    EXPECT_EQ(mode_of(home_ / ".vorrel-linear"), 0755u);
    EXPECT_FALSE(fs::exists(home_ / "elsewhere"));
    EXPECT_TRUE(fs::exists(day / "17413919995-1.json"));
}

// A missing HOME fails before any folder is made. An empty HOME resolves against the working
// directory, which is switched to the temporary home and restored before the checks.
TEST_F(ReplayFiles, WithoutHomeNothingIsWrittenAndAnEmptyHomeIsTheWorkingDirectory) {
    EXPECT_EQ(write_replay_record_at(command_, at(kLastSecond, 0ns), std::nullopt),
              std::unexpected(records::Io{"no HOME"}));

    const fs::path cwd = fs::current_path();
    fs::current_path(home_);
    auto written = write_replay_record_at(command_, at(kLastSecond, 0ns), "");
    fs::current_path(cwd);
    EXPECT_EQ(written, "17413919990");
    EXPECT_TRUE(fs::exists(home_ / ".vorrel-linear" / "replay" / "2025-03-07" / "17413919990.json"));
}

TEST_F(ReplayFiles, AFolderThatCannotBeMadeIsTheError) {
    // A plain file where the first folder belongs makes folder creation fail with ENOTDIR, and
    // that is returned as the I/O error.
    std::ofstream(home_ / ".vorrel-linear") << "a file in the way";
    auto written = write_replay_record_at(command_, at(kLastSecond, 0ns), home_.string());
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), records::Io::from_errno(ENOTDIR));
}

}  // namespace
}  // namespace vl::app
