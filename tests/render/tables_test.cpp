#include "render/tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace vl::records;
using namespace vl::render;

// In the expected rows, sp(k) after a value of n characters means a column n + k wide, including
// the one separating space.
std::string sp(std::size_t n) {
    return std::string(n, ' ');
}
// The rule is 80 wide for most kinds and 90 for users, cycles and attachments.
std::string rule(std::size_t n) {
    return std::string(n, '-');
}

// With no records, each kind returns only its empty text: no header, no rule and no newline.
TEST(Tables, EveryKindShowsItsEmptyTextAlone) {
    EXPECT_EQ(render_issues_table({}), "No issues found.");
    EXPECT_EQ(render_teams_table({}), "No teams found.");
    EXPECT_EQ(render_users_table({}), "No users found.");
    EXPECT_EQ(render_cycles_table({}), "No cycles found.");
    EXPECT_EQ(render_labels_table({}), "No labels found.");
    EXPECT_EQ(render_statuses_table({}), "No workflow states found.");
    EXPECT_EQ(render_projects_table({}), "No projects found.");
    EXPECT_EQ(render_attachments_table({}), "No attachments found.");
    EXPECT_EQ(render_comments_table({}), "No comments found.");
    EXPECT_EQ(render_documents_table({}), "No documents found.");
}

// ID is 12 characters plus a space, so the 13-char ASCII id keeps its first 12. The 13 é id (26
// bytes) is also cut to twelve é, which shows the cut is in characters. KEY is 10 plus a space, so
// the 14-char key is written whole with one space and pushes NAME four places right. The last
// row's empty key still pads, so that row ends in spaces.
TEST(Tables, TeamsCutTheIdCountInCharactersAndLetALongKeyShiftItsRow) {
    const std::vector<Team> teams = {
        {"t1", "ENG", "Engineering"},
        {"abcdefghijklm", "KEY_FOURTEEN14", "Long key"},  // 13-char id cut, 14-char key whole
        {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", "DES", "\u00c9quipe"},
        {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", "", ""},
    };
    const std::string twelve = "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9";
    EXPECT_EQ(render_teams_table(teams), "ID" + sp(11) + "KEY" + sp(8) + "NAME\n" + rule(80) + "\n" +  //
                                             "t1" + sp(11) + "ENG" + sp(8) + "Engineering\n" +         //
                                             "abcdefghijkl KEY_FOURTEEN14 Long key\n" +                //
                                             twelve + " DES" + sp(8) + "\u00c9quipe\n" +               //
                                             twelve + " " + sp(11));
}

// ID is 13, NAME 24 plus a space, EMAIL 30 plus a space, then ACTIVE as true or false. An absent
// email prints a dash padded to 30, while an empty one prints only the 31 spaces; for Ann that is
// 22 spaces after the name and then 31 more.
TEST(Tables, UsersHaveARuleOfNinetyCutNamesAndTellAbsentFromEmptyEmail) {
    const std::vector<User> users = {
        {"u1", "Zo\u00eb \u00c5ngstr\u00f6m-\u00d1\u00fa\u00f1ez Bj\u00f8rnsson", std::nullopt, false},
        {"u2", "Ann", "", true},
        {"u3", "Bo", "bo@example.com", true},
    };
    // The name has 28 characters; the first 24 end with "Bj\u00f8rn".
    EXPECT_EQ(render_users_table(users),
              "ID" + sp(11) + "NAME" + sp(21) + "EMAIL" + sp(26) + "ACTIVE\n" + rule(90) + "\n" + "u1" +
                  sp(11) + "Zo\u00eb \u00c5ngstr\u00f6m-\u00d1\u00fa\u00f1ez Bj\u00f8rn " + "-" + sp(30) +
                  "false\n" + "u2" + sp(11) + "Ann" + sp(22) + sp(31) + "true\n" +  //
                  "u3" + sp(11) + "Bo" + sp(23) + "bo@example.com" + sp(17) + "true");
}

// Dates are written as stored, not reformatted. STARTS and ENDS are 20 plus a space, so a 20-char
// date fills its column and a 24-char one is written whole with one space. An absent date is a
// dash; an empty team or name is blank, so c2 ends in the space after its end date.
TEST(Tables, CyclesShowDatesAsStoredAndDashesForAbsentOnes) {
    const std::vector<Cycle> cycles = {
        {"c1", "Cycle 1", "ENG", "2024-01-01T00:00:00Z", std::nullopt},
        {"c2", "", "", std::nullopt, "2024-02-01T00:00:00.000Z"},  // 24-char end pushes NAME along
    };
    EXPECT_EQ(render_cycles_table(cycles),
              "ID" + sp(11) + "TEAM" + sp(7) + "STARTS" + sp(15) + "ENDS" + sp(17) + "NAME\n" + rule(90) +
                  "\n" + "c1" + sp(11) + "ENG" + sp(8) + "2024-01-01T00:00:00Z " + "-" + sp(20) +
                  "Cycle 1\n" +  //
                  "c2" + sp(11) + sp(11) + "-" + sp(20) + "2024-02-01T00:00:00.000Z ");
}

// Each optional text shows a dash when absent and nothing when empty, as l3's empty team shows.
// COLOR is 8 plus a space: the 7-char colour gets two spaces and the 9-char one is written whole
// with one.
TEST(Tables, LabelsStatusesAndProjectsShowDashesForAbsentOptionalTexts) {
    const std::vector<Label> labels = {{"l1", "Bug", "#ff0000", "ENG"},
                                       {"l2", "F\u00fcr", std::nullopt, std::nullopt},
                                       {"l3", "Wide", "#ff0000ff", ""}};
    EXPECT_EQ(render_labels_table(labels), "ID" + sp(11) + "TEAM" + sp(7) + "COLOR" + sp(4) + "NAME\n" +
                                               rule(80) + "\n" + "l1" + sp(11) + "ENG" + sp(8) +
                                               "#ff0000  Bug\n" +                                           //
                                               "l2" + sp(11) + "-" + sp(10) + "-" + sp(8) + "F\u00fcr\n" +  //
                                               "l3" + sp(11) + sp(11) + "#ff0000ff Wide");

    // TYPE is 12 plus a space; the 6-char id s2_x.y pads with 7 spaces to the shared 13-wide ID
    // column.
    const std::vector<WorkflowState> states = {{"s1", "In Progress", "started", "ENG"},
                                               {"s2_x.y", "Todo", std::nullopt, std::nullopt}};
    EXPECT_EQ(render_statuses_table(states), "ID" + sp(11) + "TEAM" + sp(7) + "TYPE" + sp(9) + "NAME\n" +
                                                 rule(80) + "\n" + "s1" + sp(11) + "ENG" + sp(8) + "started" +
                                                 sp(6) + "In Progress\n" + "s2_x.y" + sp(7) + "-" + sp(10) +
                                                 "-" + sp(12) + "Todo");

    // Only id, team, state and name are shown, so p1's URL does not appear.
    const std::vector<Project> projects = {{"p1", "Apollo", "started", "https://x", "ENG"},
                                           {"p2", "Gemini", std::nullopt, std::nullopt, std::nullopt}};
    EXPECT_EQ(render_projects_table(projects), "ID" + sp(11) + "TEAM" + sp(7) + "STATE" + sp(8) + "NAME\n" +
                                                   rule(80) + "\n" + "p1" + sp(11) + "ENG" + sp(8) +
                                                   "started" + sp(6) + "Apollo\n" + "p2" + sp(11) + "-" +
                                                   sp(10) + "-" + sp(12) + "Gemini");
}

// ISSUE is 16 plus a space, TITLE 40 plus a space, and URL is last and never cut. a1's absent
// issue and title are dashes. a2's 41-char title and a3's 41 characters (40 ü and an x) are both
// cut to 40 characters, which for a3 is 80 bytes. The 120-char URL is written whole.
TEST(Tables, AttachmentsCutOnlyAPresentTitleAndLeaveTheUrlRaw) {
    std::string umlauts;
    for (int i = 0; i < 40; ++i) umlauts += "\u00fc";
    const std::string long_url = "https://example.com/" + std::string(100, 'x');
    const std::vector<Attachment> attachments = {
        {"a1", std::nullopt, "https://a", std::nullopt},
        {"a2", std::string(41, 't'), long_url, "BRELTAN-737"},
        {"a3", umlauts + "x", "u", "i"},
    };
    EXPECT_EQ(render_attachments_table(attachments),
              "ID" + sp(11) + "ISSUE" + sp(12) + "TITLE" + sp(36) + "URL\n" + rule(90) + "\n" +  //
                  "a1" + sp(11) + "-" + sp(16) + "-" + sp(40) + "https://a\n" +                  //
                  "a2" + sp(11) + "BRELTAN-737" + sp(6) + std::string(40, 't') + " " + long_url + "\n" +
                  "a3" + sp(11) + "i" + sp(16) + umlauts + " u");
}

// CREATED is 24 plus a space, USER 20 plus a space, and there is no ID column. The body is cut to
// 50 characters: 51 b become 50, and 49 a then two € keep one €. A newline inside a body is kept,
// so c2 spans two lines. The 25-char user name is not cut, only followed by one space, and c3's
// empty created date is blank.
TEST(Tables, CommentsCutTheBodyToFiftyAndKeepItsLineBreaks) {
    std::string euro_body = std::string(49, 'a') + "\u20ac\u20ac";
    const std::vector<Comment> comments = {
        {"c1", std::string(51, 'b'), "Ann", "2024-01-01T00:00:00Z"},
        {"c2", "first\nsecond", std::nullopt, "2024-01-02T00:00:00Z"},
        {"c3", euro_body, "A user name of 25 chars..", ""},
    };
    EXPECT_EQ(render_comments_table(comments),
              "CREATED" + sp(18) + "USER" + sp(17) + "BODY\n" + rule(80) + "\n" +                  //
                  "2024-01-01T00:00:00Z" + sp(5) + "Ann" + sp(18) + std::string(50, 'b') + "\n" +  //
                  "2024-01-02T00:00:00Z" + sp(5) + "-" + sp(20) + "first\nsecond\n" +              //
                  sp(25) + "A user name of 25 chars.. " + std::string(49, 'a') + "\u20ac");
}

// SLUG is 20 plus a space and an absent slug is a dash; a document's URL and text are not shown.
// d2's empty title leaves its row ending in the slug column's padding.
TEST(Tables, DocumentsShowSlugOrDash) {
    const std::vector<Document> documents = {{"d1", "Spec", "spec-1", std::nullopt, std::nullopt},
                                             {"d2", "", std::nullopt, "https://d", "text"}};
    EXPECT_EQ(render_documents_table(documents), "ID" + sp(11) + "SLUG" + sp(17) + "TITLE\n" + rule(80) +
                                                     "\n" + "d1" + sp(11) + "spec-1" + sp(15) + "Spec\n" +
                                                     "d2" + sp(11) + "-" + sp(20));
}

// ID is 16 plus a space, and TEAM 8, STATE 10 and PRIORITY 12, each plus a space. The priority is
// written signed and in full, so -1 and 2147483647 both appear. The 17-char identifier is not cut
// and pushes the row along by two. bare's unset team and state show as dashes, and its title as
// nothing.
TEST(Tables, IssuesShowIdentifierAndSignedPriorityUncut) {
    Issue full;
    full.identifier = "BRELTAN-737";
    full.title = "Fix the \u00fcber bug";
    full.priority = -1;
    full.team_key = "ENG";
    full.state_name = "Todo";
    Issue bare;
    bare.identifier = "LONGTEAMKEY-12345";  // 17 characters push the row along
    bare.priority = 2147483647;
    EXPECT_EQ(render_issues_table(std::vector{full, bare}),
              "ID" + sp(15) + "TEAM" + sp(5) + "STATE" + sp(6) + "PRIORITY" + sp(5) + "TITLE\n" + rule(80) +
                  "\n" + "BRELTAN-737" + sp(6) + "ENG" + sp(6) + "Todo" + sp(7) + "-1" + sp(11) +
                  "Fix the \u00fcber bug\n" + "LONGTEAMKEY-12345 " + "-" + sp(8) + "-" + sp(10) +
                  "2147483647" + sp(3));
}

// What anyone in a workspace can put in a text: a clipboard write (OSC 52)
// closed by BEL, a screen clear, a carriage return that overwrites the line
// and a C1 CSI, and what the terminal is shown in its place.
constexpr std::string_view kHostile =
    "\x1b]52;c;cHduZWQ=\x07\x1b[2JOwned\rFake\xC2\x9B"
    "31m!";
constexpr std::string_view kHostileShown = "\\u{1b}]52;c;cHduZWQ=\\u{7}\\u{1b}[2JOwned\\u{d}Fake\\u{9b}31m!";

TEST(Tables, ControlCharactersShowAsEscapesThatTheWidthsCount) {
    Issue issue;
    issue.identifier = "ENG-1";
    issue.title = std::string(kHostile);
    issue.team_key = "\x07";       // "\u{7}", 5 of the 8
    issue.state_name = "\x1b[8m";  // "\u{1b}[8m", 9 of the 10
    issue.priority = 1;
    EXPECT_EQ(render_issues_table(std::vector{issue}),
              "ID" + sp(15) + "TEAM" + sp(5) + "STATE" + sp(6) + "PRIORITY" + sp(5) + "TITLE\n" + rule(80) +
                  "\n" + "ENG-1" + sp(12) + "\\u{7}" + sp(4) + "\\u{1b}[8m" + sp(2) + "1" + sp(12) +
                  std::string(kHostileShown));

    // The name is cut to 24 first, then shown with its escape, 29 long.
    const std::vector<User> users = {{"u\x7f", "\x1b" + std::string(30, 'n'), "a\rb", true}};
    EXPECT_EQ(render_users_table(users), "ID" + sp(11) + "NAME" + sp(21) + "EMAIL" + sp(26) + "ACTIVE\n" +
                                             rule(90) + "\n" + "u\\u{7f}" + sp(6) + "\\u{1b}" +
                                             std::string(23, 'n') + " a\\u{d}b" + sp(24) + "true");

    const std::vector<Team> teams = {{"t1", "K", std::string(kHostile)}};
    // A team name in the last column is escaped the same way and shown whole.
    EXPECT_EQ(render_teams_table(teams), "ID" + sp(11) + "KEY" + sp(8) + "NAME\n" + rule(80) + "\n" + "t1" +
                                             sp(11) + "K" + sp(10) + std::string(kHostileShown));
}

// The body is cut to 50 characters as it is stored, and only what is left is
// escaped: a cut inside a sequence leaves its visible start, never half an
// escape and never an open sequence that would swallow the rows after it.
TEST(Tables, CommentsCutTheBodyBeforeEscapingSoNoEscapeIsSplit) {
    const std::vector<Comment> comments = {
        {"c1", std::string(48, 'a') + "\x1b]52;c;cHduZWQ=\x07", "\x1b[8m", "2024-01-01T00:00:00Z"},
        {"c2",
         std::string(49, 'b') + "\xC2\x9B"
                                "2J",
         std::nullopt, "2024\r"},
        {"c3", "line one\r\nline two\r", "Ann", "2024-01-03T00:00:00Z"},
    };
    EXPECT_EQ(render_comments_table(comments),
              "CREATED" + sp(18) + "USER" + sp(17) + "BODY\n" + rule(80) + "\n" +  //
                  "2024-01-01T00:00:00Z" + sp(5) + "\\u{1b}[8m" + sp(12) + std::string(48, 'a') +
                  "\\u{1b}]\n" +                                                               //
                  "2024\\u{d}" + sp(16) + "-" + sp(20) + std::string(49, 'b') + "\\u{9b}\n" +  //
                  "2024-01-03T00:00:00Z" + sp(5) + "Ann" + sp(18) + "line one\r\nline two\\u{d}");
}

}  // namespace
