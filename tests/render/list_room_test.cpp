#include "render/list_room.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/writer.h"
#include "render/issue_output.h"
#include "render/record_output.h"
#include "support/sample_issue.h"

namespace {

using namespace vl::records;
using namespace vl::render;
using vl::records::OutputFormat;

constexpr std::size_t kLong = 64 * 1024;
constexpr std::size_t kCount = 1000;

// Teams with `long_name` at `at` and short names everywhere else.
std::vector<Team> teams_with(const std::string& long_name, std::size_t at) {
    std::vector<Team> teams(kCount, Team{"t", "K", "N"});
    teams[at].name = long_name;
    return teams;
}

std::string ndjson_of(const std::vector<Team>& teams) {
    std::string lines;
    for (const Team& team : teams) lines.append(to_compact_json(team)).push_back('\n');
    return lines;
}

// Each text a list is written to is exactly its JSON, in room at most a few
// times its size, whichever record is long and however its text is escaped.
TEST(ListRoom, ListTextsTakeAFewTimesTheirSizeWhateverTheMixOfRecords) {
    const struct {
        const char* what;
        std::vector<Team> teams;
    } table[] = {
        {"even", std::vector<Team>(kCount, Team{"9f1c2b3a-team", "KEY", "\u00c9quipe"})},
        {"long first", teams_with(std::string(kLong, 'n'), 0)},
        {"long last", teams_with(std::string(kLong, 'n'), kCount - 1)},
        // Six bytes written for each byte of the name.
        {"escaped first", teams_with(std::string(kLong, '\x01'), 0)},
        {"not UTF-8 first", teams_with(std::string(kLong, '\xff'), 0)},
        {"empty first",
         [] {
             std::vector<Team> teams(kCount, Team{"t", "K", std::string(1000, 'n')});
             teams.front() = Team{"", "", ""};
             return teams;
         }()},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        const std::string ndjson = ndjson_of(row.teams);
        const struct {
            OutputFormat format;
            std::string due;
        } forms[] = {{OutputFormat::Json, list_to_pretty_json(row.teams) + "\n"},
                     {OutputFormat::Ndjson, ndjson},
                     {OutputFormat::Markdown, ndjson + "\n"}};
        for (const auto& form : forms) {
            const std::string text = render_list(row.teams, form.format);
            EXPECT_EQ(text, form.due);
            EXPECT_LE(text.capacity(), 8 * text.size()) << text.size() << " bytes";
        }
    }
}

TEST(ListRoom, AnIssueListWithALongDescriptionFirstTakesAFewTimesItsSize) {
    std::vector<Issue> issues(kCount, Issue{.id = "i1", .identifier = "ENG-1", .title = "T", .url = "u"});
    issues.front().description = std::string(kLong, 'd');
    for (const OutputFormat format : {OutputFormat::Json, OutputFormat::Ndjson}) {
        const std::string text = render_issues(issues, format);
        EXPECT_LE(text.capacity(), 8 * text.size()) << text.size() << " bytes";
    }
    EXPECT_EQ(render_issues(issues, OutputFormat::Json), list_to_pretty_json(issues) + "\n");
}

// A record weighs no more than the fewest bytes any layout writes it in.
TEST(ListRoom, ARecordWeighsNoMoreThanItsCompactText) {
    const Issue bare{};
    Issue full = vl::support::sample_issue();
    full.title = "Fix \"it\"";
    full.description = "line\none";
    for (const Issue& issue : {bare, full}) EXPECT_LE(weight_of(issue), to_compact_json(issue).size());
    EXPECT_LE(weight_of(Team{}), to_compact_json(Team{}).size());
    EXPECT_LE(weight_of(User{}), to_compact_json(User{}).size());
}

}  // namespace
