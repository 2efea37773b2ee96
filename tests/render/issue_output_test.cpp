#include "render/issue_output.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/linear_context.h"

namespace {

using namespace vl::records;
using namespace vl::render;
using vl::records::OutputFormat;

// The "@context" member of every document.
const std::string kContextMember = vl::render::testing::linear_context_member();

// Keys are in sorted order, and the @id comes from the identifier rather than the id "i1". An
// absent assignee becomes the "linear:user/unassigned" reference, and the absent dates become
// nulls.
const std::string kIssueNode = R"(    {
      "@id": "linear:issue/ENG-7",
      "@type": "issue",
      "assignee": "linear:user/unassigned",
      "createdAt": null,
      "description": "Steps:\n1. run",
      "dueDate": null,
      "identifier": "ENG-7",
      "priority": 0,
      "state": "linear:state/Todo",
      "team": "linear:team/ENG",
      "title": "Crash on start",
      "updatedAt": null,
      "url": "https://linear.app/eng/issue/ENG-7"
    })";

// What the detail of detail() prints before its comments, as JSON and NDJSON.
const std::string kDetailJsonHead = R"({
  "id": "i1",
  "identifier": "ENG-7",
  "title": "Crash on start",
  "description": "Steps:\n1. run",
  "priority": 0,
  "url": "https://linear.app/eng/issue/ENG-7",
  "state_name": "Todo",
  "state_type": "unstarted",
  "assignee_name": null,
  "team_key": "ENG",
)";
// The head stops inside the open comments array, so each test appends the comment objects and then
// "]}\n".
const std::string kDetailNdjsonHead =
    R"({"id":"i1","identifier":"ENG-7","title":"Crash on start","description":"Steps:\n1. run",)"
    R"("priority":0,"url":"https://linear.app/eng/issue/ENG-7","state_name":"Todo",)"
    R"("state_type":"unstarted","assignee_name":null,"team_key":"ENG","comments":[)";

// The assignee is left unset so every form shows its own unassigned fallback: "Unassigned", null,
// or linear:user/unassigned. The first comment id "c_1.a" has an underscore and a dot, so the
// JSON-LD @id must turn both into hyphens ("c-1-a").
IssueDetail detail(bool with_comments) {
    IssueDetail d;
    d.id = "i1";
    d.identifier = "ENG-7";
    d.title = "Crash on start";
    d.description = "Steps:\n1. run";
    d.priority = 0;
    d.url = "https://linear.app/eng/issue/ENG-7";
    d.state_name = "Todo";
    d.state_type = "unstarted";
    d.team_key = "ENG";
    if (with_comments) {
        d.comments = {{"c_1.a", "Looks good", "Ann", "2024-01-01T00:00:00Z"},
                      {"c2", "Second", std::nullopt, "2024-01-02T00:00:00Z"}};
    }
    return d;
}

TEST(IssueDetailOutput, WithoutComments) {
    const IssueDetail d = detail(false);
    EXPECT_EQ(render_issue_detail(d, OutputFormat::Table),
              "# ENG-7 Crash on start\n- State: Todo (unstarted)\n- Priority: 0\n- Assignee: Unassigned\n"
              "- URL: https://linear.app/eng/issue/ENG-7\n\n## Description\n\nSteps:\n1. run");
    // The Markdown detail is the same one-item form an issue list uses, with no description or
    // team.
    EXPECT_EQ(
        render_issue_detail(d, OutputFormat::Markdown),
        "- **ENG-7** (Todo) \u2014 Crash on start  \n  [Open in Linear](https://linear.app/eng/issue/ENG-7)");
    EXPECT_EQ(render_issue_detail(d, OutputFormat::Json), kDetailJsonHead + R"(  "comments": []
}
)");
    EXPECT_EQ(render_issue_detail(d, OutputFormat::Ndjson), kDetailNdjsonHead + "]}\n");
    // The JSON-LD detail is one document whose graph holds the issue node first; kIssueNode is
    // indented two levels to sit inside "@graph".
    EXPECT_EQ(render_issue_detail(d, OutputFormat::JsonLd),
              "{\n" + std::string(kContextMember) + "  \"@graph\": [\n" + kIssueNode + "\n  ]\n}\n");
}

TEST(IssueDetailOutput, WithComments) {
    const IssueDetail d = detail(true);
    EXPECT_EQ(
        render_issue_detail(d, OutputFormat::Table),
        "# ENG-7 Crash on start\n- State: Todo (unstarted)\n- Priority: 0\n- Assignee: Unassigned\n"
        "- URL: https://linear.app/eng/issue/ENG-7\n\n## Description\n\nSteps:\n1. run\n\n## Comments (2)\n"
        "\n**Ann** \u2014 2024-01-01T00:00:00Z\n\nLooks good\n"
        "\n**Unknown** \u2014 2024-01-02T00:00:00Z\n\nSecond");
    // A comment with no user prints empty brackets in Markdown, while the table prints "Unknown"
    // and JSON-LD credits linear:user/unknown.
    EXPECT_EQ(
        render_issue_detail(d, OutputFormat::Markdown),
        "- **ENG-7** (Todo) \u2014 Crash on start  \n  [Open in Linear](https://linear.app/eng/issue/ENG-7)"
        "\n### Comments (2):\n1. [2024-01-01T00:00:00Z] [Ann]\n   Looks good\n"
        "2. [2024-01-02T00:00:00Z] []\n   Second\n");
    EXPECT_EQ(render_issue_detail(d, OutputFormat::Json), kDetailJsonHead + R"(  "comments": [
    {
      "id": "c_1.a",
      "body": "Looks good",
      "user_name": "Ann",
      "created_at": "2024-01-01T00:00:00Z"
    },
    {
      "id": "c2",
      "body": "Second",
      "user_name": null,
      "created_at": "2024-01-02T00:00:00Z"
    }
  ]
}
)");
    EXPECT_EQ(
        render_issue_detail(d, OutputFormat::Ndjson),
        kDetailNdjsonHead +
            R"({"id":"c_1.a","body":"Looks good","user_name":"Ann","created_at":"2024-01-01T00:00:00Z"},)"
            R"({"id":"c2","body":"Second","user_name":null,"created_at":"2024-01-02T00:00:00Z"}]})"
            "\n");
    EXPECT_EQ(render_issue_detail(d, OutputFormat::JsonLd),
              "{\n" + std::string(kContextMember) + "  \"@graph\": [\n" + kIssueNode + R"(,
    {
      "@id": "linear:comment/c-1-a",
      "@type": "comment",
      "body": "Looks good",
      "createdAt": "2024-01-01T00:00:00Z",
      "user": "linear:user/Ann"
    },
    {
      "@id": "linear:comment/c2",
      "@type": "comment",
      "body": "Second",
      "createdAt": "2024-01-02T00:00:00Z",
      "user": "linear:user/unknown"
    }
  ]
}
)");
}

TEST(IssueDetailOutput, EmptyDescriptionKeepsItsHeadingAndNoneDropsIt) {
    IssueDetail d = detail(false);
    d.description = "";
    d.state_name.reset();
    d.state_type.reset();
    d.assignee_name = "Ann";
    d.priority = -2;
    // A missing state name and a missing state type each fall back to "?", and the negative
    // priority -2 is printed unchanged.
    EXPECT_EQ(render_issue_detail(d, OutputFormat::Table),
              "# ENG-7 Crash on start\n- State: ? (?)\n- Priority: -2\n- Assignee: Ann\n"
              "- URL: https://linear.app/eng/issue/ENG-7\n\n## Description\n\n");
    // Resetting the description removes the whole section, so the text ends at the URL line with
    // no trailing newline.
    d.description.reset();
    EXPECT_EQ(render_issue_detail(d, OutputFormat::Table),
              "# ENG-7 Crash on start\n- State: ? (?)\n- Priority: -2\n- Assignee: Ann\n"
              "- URL: https://linear.app/eng/issue/ENG-7");
}

// Each format has its own empty text. Table and Markdown print a message (the Markdown one with no
// newline), JSON prints an empty array, NDJSON prints nothing, and JSON-LD still writes the full
// context with an empty graph.
TEST(IssueListOutput, EmptyListInEveryFormat) {
    EXPECT_EQ(render_issues({}, OutputFormat::Table), "No issues found.\n");
    EXPECT_EQ(render_issues({}, OutputFormat::Json), "[]\n");
    EXPECT_EQ(render_issues({}, OutputFormat::Ndjson), "");
    EXPECT_EQ(render_issues({}, OutputFormat::Markdown), "_No issues found._");
    EXPECT_EQ(render_issues({}, OutputFormat::JsonLd),
              "{\n" + std::string(kContextMember) + "  \"@graph\": []\n}\n");
}

TEST(IssueListOutput, OneIssueInEveryFormat) {
    Issue issue;
    issue.id = "i1";
    issue.identifier = "ENG-7";
    issue.title = "Crash";
    issue.priority = 3;
    issue.url = "u";
    issue.team_key = "ENG";
    const std::vector<Issue> issues = {issue};
    // Columns are padded to fixed widths. "ID" plus 15 spaces and "ENG-7" plus 12 spaces both span
    // 17 characters, TEAM spans 9, STATE 11 and PRIORITY 13, under an 80-dash rule; a missing
    // state shows "-".
    EXPECT_EQ(render_issues(issues, OutputFormat::Table),
              "ID" + std::string(15, ' ') + "TEAM     STATE      PRIORITY     TITLE\n" +
                  std::string(80, '-') + "\nENG-7" + std::string(12, ' ') +
                  "ENG      -          3            Crash\n");
    // A list record orders its fields differently from the detail: description moves after
    // team_key, and the three date fields follow it, all null here.
    EXPECT_EQ(render_issues(issues, OutputFormat::Json), R"([
  {
    "id": "i1",
    "identifier": "ENG-7",
    "title": "Crash",
    "priority": 3,
    "url": "u",
    "state_name": null,
    "state_type": null,
    "assignee_name": null,
    "team_key": "ENG",
    "description": null,
    "created_at": null,
    "updated_at": null,
    "due_date": null
  }
]
)");
    EXPECT_EQ(
        render_issues(issues, OutputFormat::Ndjson),
        R"({"id":"i1","identifier":"ENG-7","title":"Crash","priority":3,"url":"u","state_name":null,)"
        R"("state_type":null,"assignee_name":null,"team_key":"ENG","description":null,"created_at":null,)"
        R"("updated_at":null,"due_date":null})"
        "\n");
    EXPECT_EQ(render_issues(issues, OutputFormat::Markdown),
              "- **ENG-7** (?) \u2014 Crash  \n  [Open in Linear](u)");
    // A missing state gives the "linear:state/unknown" reference, while a missing description
    // stays null.
    EXPECT_EQ(render_issues(issues, OutputFormat::JsonLd),
              "{\n" + std::string(kContextMember) + R"(  "@graph": [
    {
      "@id": "linear:issue/ENG-7",
      "@type": "issue",
      "assignee": "linear:user/unassigned",
      "createdAt": null,
      "description": null,
      "dueDate": null,
      "identifier": "ENG-7",
      "priority": 3,
      "state": "linear:state/unknown",
      "team": "linear:team/ENG",
      "title": "Crash",
      "updatedAt": null,
      "url": "u"
    }
  ]
}
)");
}

// A detail in which every text Linear sends carries control characters: the
// forms for a terminal show them as escapes and keep the line ends, the JSON
// forms keep writing them in their own escapes.
TEST(IssueDetailOutput, TerminalFormsEscapeControlCharactersAndJsonFormsAreUnchanged) {
    // Every field carries a C0 control, DEL, or a C1 control encoded as its two UTF-8 bytes
    // (\xC2\x9B, \xC2\x85), so both single-byte and encoded control characters are covered.
    IssueDetail d;
    d.id = "i\x1b";
    d.identifier = "ENG-\x07";
    d.title = "\x1b]52;c;cHduZWQ=\x07Owned";
    d.description = "one\r\ntwo\rover\x1b[2J\xC2\x9B";
    d.priority = 1;
    d.url = "u\x1b[8m";
    d.state_name = "Todo\r";
    d.state_type = "\x7f";
    d.assignee_name = "Ann\xC2\x85";
    d.comments = {{"c1", "hi\x1b[1A\x1b[2K", "\x1b[8mBo", "2024\x07"}};

    EXPECT_EQ(render_issue_detail(d, OutputFormat::Table),
              "# ENG-\\u{7} \\u{1b}]52;c;cHduZWQ=\\u{7}Owned\n- State: Todo\\u{d} (\\u{7f})\n- Priority: 1\n"
              "- Assignee: Ann\\u{85}\n- URL: u\\u{1b}[8m\n\n## Description\n\n"
              "one\r\ntwo\\u{d}over\\u{1b}[2J\\u{9b}\n\n## Comments (1)\n"
              "\n**\\u{1b}[8mBo** \u2014 2024\\u{7}\n\nhi\\u{1b}[1A\\u{1b}[2K");
    EXPECT_EQ(render_issue_detail(d, OutputFormat::Markdown),
              "- **ENG-\\u{7}** (Todo\\u{d}) \u2014 \\u{1b}]52;c;cHduZWQ=\\u{7}Owned  \n"
              "  [Open in Linear](u\\u{1b}[8m)\n### Comments (1):\n"
              "1. [2024\\u{7}] [\\u{1b}[8mBo]\n   hi\\u{1b}[1A\\u{1b}[2K\n");
    EXPECT_EQ(render_issue_detail(d, OutputFormat::Ndjson),
              R"({"id":"i\u001b","identifier":"ENG-\u0007","title":"\u001b]52;c;cHduZWQ=\u0007Owned",)"
              R"("description":"one\r\ntwo\rover\u001b[2J)"
              "\xC2\x9B"
              R"(","priority":1,"url":"u\u001b[8m","state_name":"Todo\r","state_type":")"
              "\x7f"
              R"(","assignee_name":"Ann)"
              "\xC2\x85"
              R"(","team_key":null,"comments":[{"id":"c1","body":"hi\u001b[1A\u001b[2K",)"
              R"("user_name":"\u001b[8mBo","created_at":"2024\u0007"}]})"
              "\n");
    // The list forms are reached through issue_of, which turns the detail into an Issue, and only
    // the title's JSON escape is checked.
    const std::vector<Issue> list = {issue_of(d)};
    EXPECT_NE(render_issues(list, OutputFormat::Json).find(R"("title": "\u001b]52;c;cHduZWQ=\u0007Owned")"),
              std::string::npos);
    EXPECT_NE(render_issues(list, OutputFormat::JsonLd).find(R"("title": "\u001b]52;c;cHduZWQ=\u0007Owned")"),
              std::string::npos);
}

}  // namespace
