/*
 * Tests how render_list, render_comment_list, render_record and its created/updated/deleted
 * variants, render_comment_added and render_document choose output by format. expect_list_rule
 * ties render_list to each kind's own table and JSON-LD renderers and to the NDJSON and pretty
 * JSON writers, so the dispatch is checked against those renderers rather than copied text. Other
 * tests pin where the rule bends: comment lists have no JSON-LD document, single records print
 * pretty JSON whatever the format, bytes that are not UTF-8 become U+FFFD, and terminal forms
 * escape control characters.
 */
#include "render/record_output.h"

#include <gtest/gtest.h>

#include <vector>

#include "records/writer.h"
#include "render/contexts.h"
#include "render/jsonld_documents.h"
#include "render/ndjson.h"
#include "render/tables.h"

namespace {

using namespace vl::records;
using namespace vl::render;
using vl::records::OutputFormat;

// A loop over these skips Table to check that every other format gives the same text.
constexpr OutputFormat kAllFormats[] = {OutputFormat::Table, OutputFormat::Json, OutputFormat::Ndjson,
                                        OutputFormat::Markdown, OutputFormat::JsonLd};

// The list rule every kind but comments follows, checked against the kind's
// own renderers.
template <class R>
void expect_list_rule(const std::vector<R>& list, std::string (*table)(std::span<const R>),
                      nlohmann::json (*jsonld)(std::span<const R>)) {
    // Built once because both the Ndjson and Markdown forms derive from it: for these kinds,
    // Markdown is the NDJSON lines plus one more newline.
    const std::string ndjson = render_ndjson(std::span<const R>(list));
    // Table and JSON-LD add a single trailing newline to the kind renderer's result, while NDJSON
    // adds none since each of its lines already ends in one.
    EXPECT_EQ(render_list(list, OutputFormat::Table), table(list) + "\n");
    EXPECT_EQ(render_list(list, OutputFormat::Json), list_to_pretty_json(list) + "\n");
    EXPECT_EQ(render_list(list, OutputFormat::Ndjson), ndjson);
    EXPECT_EQ(render_list(list, OutputFormat::Markdown), ndjson + "\n");
    EXPECT_EQ(render_list(list, OutputFormat::JsonLd), value_to_pretty_json(jsonld(list)) + "\n");
}

TEST(ListOutput, EveryKindFollowsTheListRuleEmptyOrNot) {
    // Run on an empty team list too, where NDJSON is "" and Markdown is just "\n".
    expect_list_rule<Team>({}, render_teams_table, teams_jsonld);
    expect_list_rule<Team>({{"t1", "ENG", "Eng"}, {"t_2", "OPS.X", "Ops"}}, render_teams_table, teams_jsonld);
    expect_list_rule<User>({{"u1", "Ann", std::nullopt, false}}, render_users_table, users_jsonld);
    expect_list_rule<Cycle>({{"c1", "C", "ENG", std::nullopt, "e"}}, render_cycles_table, cycles_jsonld);
    expect_list_rule<Label>({{"l1", "Bug", "#f00", std::nullopt}}, render_labels_table, labels_jsonld);
    expect_list_rule<Document>({{"d1", "T", "s", std::nullopt, "c"}}, render_documents_table,
                               documents_jsonld);
    expect_list_rule<WorkflowState>({{"s1", "Todo", "unstarted", "ENG"}}, render_statuses_table,
                                    statuses_jsonld);
    expect_list_rule<Project>({{"p1", "P", std::nullopt, "u", "ENG"}}, render_projects_table,
                              projects_jsonld);
    expect_list_rule<Attachment>({{"a1", "T", "u", "i1"}}, render_attachments_table, attachments_jsonld);
}

TEST(ListOutput, TableAndDocumentShowReplacementCharactersForBytesThatAreNotUtf8) {
    // Bytes that are not UTF-8 are written as U+FFFD, so the table and the
    // document show the replacement the JSON forms carry.
    const std::vector<Team> teams = {{"t1", "ENG",
                                      "a\xff"
                                      "b"}};
    // The name shows as "a", U+FFFD, "b" right after "ENG" and its eight spaces of padding.
    EXPECT_TRUE(
        render_list(teams, OutputFormat::Table).ends_with("ENG" + std::string(8, ' ') + "a\uFFFDb\n"));
    EXPECT_TRUE(
        render_list(teams, OutputFormat::JsonLd).ends_with("\"name\": \"a\uFFFDb\"\n    }\n  ]\n}\n"));
}

// Every text of every record, required or not and cut or not, shows each
// ill-formed stretch as one U+FFFD, just as the JSON form writes it.
TEST(ListOutput, TableAndDocumentShowIllFormedTextAsTheJsonFormsDo) {
    // The cut-short prefix "\xe2\x82" gives one replacement, while the surrogate, overlong and
    // above-U+10FFFF cases give one per byte. The long run of x's places three bad prefixes in a
    // row, each replaced once.
    const std::string r = "\uFFFD";
    const struct {
        std::string bad;
        std::string shown;
    } texts[] = {
        {"a\xff"
         "b",
         "a" + r + "b"},
        {"\xe2\x82", r},                      // cut short
        {"\xed\xa0\x80", r + r + r},          // a surrogate
        {"\xc0\xaf!", r + r + "!"},           // overlong
        {"\xf4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
        {std::string(22, 'x') + "\xe2\x82\xe2\x82\xe2\x82z", std::string(22, 'x') + r + r + r + "z"},
        {"\xc3\xa9\xe2\x82\xac", "\xc3\xa9\xe2\x82\xac"},  // well-formed stays
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text.bad);
        // The bad text fills the id, name and email of one user, and a clean second user checks
        // that the replacement does not spill into its neighbour.
        const std::vector<User> users = {{text.bad, text.bad, text.bad, true},
                                         {"u2", "Bo", std::nullopt, false}};
        const std::vector<User> users_shown = {{text.shown, text.shown, text.shown, true},
                                               {"u2", "Bo", std::nullopt, false}};
        // Each form is compared with the same renderer given records already holding U+FFFD, so
        // the replacement happens before layout.
        EXPECT_EQ(render_list(users, OutputFormat::Table), render_users_table(users_shown) + "\n");
        EXPECT_EQ(render_list(users, OutputFormat::JsonLd),
                  value_to_pretty_json(users_jsonld(users_shown)) + "\n");
        EXPECT_EQ(render_list(users, OutputFormat::Json), list_to_pretty_json(users_shown) + "\n");

        // Attachments repeat the check with an optional title and the url holding the bad text,
        // and a null issue.
        const std::vector<Attachment> attachments = {{"a1", text.bad, text.bad, std::nullopt}};
        const std::vector<Attachment> attachments_shown = {{"a1", text.shown, text.shown, std::nullopt}};
        EXPECT_EQ(render_list(attachments, OutputFormat::Table),
                  render_attachments_table(attachments_shown) + "\n");
        EXPECT_EQ(render_list(attachments, OutputFormat::JsonLd),
                  value_to_pretty_json(attachments_jsonld(attachments_shown)) + "\n");
    }
}

TEST(ListOutput, EmptyTeamListInEveryFormat) {
    const std::vector<Team> none;
    EXPECT_EQ(render_list(none, OutputFormat::Table), "No teams found.\n");
    EXPECT_EQ(render_list(none, OutputFormat::Json), "[]\n");
    EXPECT_EQ(render_list(none, OutputFormat::Ndjson), "");
    // For teams the empty Markdown text is a lone newline (the empty NDJSON plus the rule's extra
    // newline), unlike the italic message issues get.
    EXPECT_EQ(render_list(none, OutputFormat::Markdown), "\n");
    const std::string document = render_list(none, OutputFormat::JsonLd);
    // Only the ends of the document are checked: the context opening with "@vocab" and the empty
    // graph after it.
    EXPECT_TRUE(
        document.starts_with("{\n  \"@context\": {\n    \"@vocab\": \"https://linear.app/schema/v1/\",\n"));
    EXPECT_TRUE(document.ends_with("  },\n  \"@graph\": []\n}\n"));
}

TEST(ListOutput, UsersInMarkdownAreTheirNdjsonLinesAndAnEmptyLine) {
    const std::vector<User> users = {{"u1", "Ann", std::nullopt, true}, {"u2", "Bo", "b@x", false}};
    EXPECT_EQ(render_list(users, OutputFormat::Markdown),
              "{\"id\":\"u1\",\"name\":\"Ann\",\"email\":null,\"active\":true}\n"
              "{\"id\":\"u2\",\"name\":\"Bo\",\"email\":\"b@x\",\"active\":false}\n\n");
}

TEST(ListOutput, TeamsAsJsonLdAreOneDocumentWithANodePerTeam) {
    const std::string document =
        render_list(std::vector<Team>{{"t1", "EN_G.1", "Eng"}}, OutputFormat::JsonLd);
    // "EN_G.1" appears raw as the key but hyphenated in @id.
    EXPECT_TRUE(document.ends_with(R"(  "@graph": [
    {
      "@id": "linear:team/EN-G-1",
      "@type": "team",
      "key": "EN_G.1",
      "name": "Eng"
    }
  ]
}
)")) << document;
}

TEST(CommentListOutput, EveryFormat) {
    const std::vector<Comment> none;
    // Empty comment lists give "" in both NDJSON and Markdown, unlike other kinds, whose Markdown
    // adds a newline.
    for (OutputFormat format : {OutputFormat::Ndjson, OutputFormat::Markdown}) {
        EXPECT_EQ(render_comment_list(none, format), "");
    }
    EXPECT_EQ(render_comment_list(none, OutputFormat::Table), "No comments found.\n");
    EXPECT_EQ(render_comment_list(none, OutputFormat::Json), "[]\n");
    // JSON-LD for comments falls back to the pretty JSON array, so an empty list gives "[]\n".
    EXPECT_EQ(render_comment_list(none, OutputFormat::JsonLd), "[]\n");

    const std::vector<Comment> comments = {{"c1", "Hi", "Ann", "2024-01-01T00:00:00Z"},
                                           {"c2", "a\nb", std::nullopt, "2024-01-02T00:00:00Z"}};
    EXPECT_EQ(render_comment_list(comments, OutputFormat::Table), render_comments_table(comments) + "\n");
    EXPECT_EQ(render_comment_list(comments, OutputFormat::Json), R"([
  {
    "id": "c1",
    "body": "Hi",
    "user_name": "Ann",
    "created_at": "2024-01-01T00:00:00Z"
  },
  {
    "id": "c2",
    "body": "a\nb",
    "user_name": null,
    "created_at": "2024-01-02T00:00:00Z"
  }
]
)");
    // Comment lists have no document of their own.
    EXPECT_EQ(render_comment_list(comments, OutputFormat::JsonLd),
              render_comment_list(comments, OutputFormat::Json));
    EXPECT_EQ(render_comment_list(comments, OutputFormat::Ndjson), render_ndjson<Comment>(comments));
    // Markdown for comments is the numbered form, with empty brackets for the missing user and the
    // body's second line unindented, not the NDJSON lines other kinds use.
    EXPECT_EQ(render_comment_list(comments, OutputFormat::Markdown),
              "1. [2024-01-01T00:00:00Z] [Ann]\n   Hi\n2. [2024-01-02T00:00:00Z] []\n   a\nb\n");
}

TEST(SingleRecordOutput, GetCreateUpdateAndDeleteIgnoreTheFormat) {
    // render_record takes no format: each record prints as pretty JSON with two-space indent and a
    // trailing newline, fields in declaration order and nulls kept.
    EXPECT_EQ(render_record(Team{"t1", "ENG", "Eng"}),
              "{\n  \"id\": \"t1\",\n  \"key\": \"ENG\",\n  \"name\": \"Eng\"\n}\n");
    EXPECT_EQ(render_record(User{"u1", "Ann", std::nullopt, false}),
              "{\n  \"id\": \"u1\",\n  \"name\": \"Ann\",\n  \"email\": null,\n  \"active\": false\n}\n");
    EXPECT_EQ(render_record(WorkflowState{"s1", "Todo", std::nullopt, "ENG"}),
              "{\n  \"id\": \"s1\",\n  \"name\": \"Todo\",\n  \"type\": null,\n  \"team_key\": \"ENG\"\n}\n");
    const Project project{"p1", "P", "started", std::nullopt, std::nullopt};
    const std::string project_json =
        "{\n  \"id\": \"p1\",\n  \"name\": \"P\",\n  \"state\": \"started\",\n  \"url\": null,\n  "
        "\"team_key\": null\n}";
    EXPECT_EQ(render_record(project), project_json + "\n");
    // Created and updated put a fixed label before the same pretty JSON, while deleted prints only
    // the identifier it is given.
    EXPECT_EQ(render_created(project), "created: " + project_json + "\n");
    EXPECT_EQ(render_updated(project), "updated: " + project_json + "\n");
    EXPECT_EQ(
        render_created(Label{"l1", "Bug", std::nullopt, std::nullopt}),
        "created: {\n  \"id\": \"l1\",\n  \"name\": \"Bug\",\n  \"color\": null,\n  \"team_key\": null\n}\n");
    EXPECT_EQ(render_created(Attachment{"a1", std::nullopt, "https://a", "i1"}),
              "created: {\n  \"id\": \"a1\",\n  \"title\": null,\n  \"url\": \"https://a\",\n  \"issue_id\": "
              "\"i1\"\n}\n");
    EXPECT_EQ(render_deleted("ENG-7"), "deleted: ENG-7\n");
}

TEST(CommentAddedOutput, TableIsOneLineOtherFormatsPrettyJson) {
    const Comment comment{"c1", "Hi", std::nullopt, "2024-01-01T00:00:00Z"};
    // The table form is one line with the creation time in brackets and the id in parentheses; an
    // empty time leaves empty brackets.
    EXPECT_EQ(render_comment_added(comment, OutputFormat::Table),
              "comment added: [2024-01-01T00:00:00Z] (c1)\n");
    EXPECT_EQ(render_comment_added({"c1", "Hi", std::nullopt, ""}, OutputFormat::Table),
              "comment added: [] (c1)\n");
    for (OutputFormat format : kAllFormats) {
        if (format == OutputFormat::Table) continue;
        EXPECT_EQ(render_comment_added(comment, format),
                  "{\n  \"id\": \"c1\",\n  \"body\": \"Hi\",\n  \"user_name\": null,\n"
                  "  \"created_at\": \"2024-01-01T00:00:00Z\"\n}\n");
    }
}

TEST(DocumentOutput, EveryFormat) {
    const Document full{"d_1", "T", "s", "u", "C"};
    const Document content_only{"d1", "T", std::nullopt, std::nullopt, "C"};
    const Document bare{"d1", "T", std::nullopt, std::nullopt, std::nullopt};
    // Slug and URL lines appear only when present, and the Content section only when there is
    // content. With neither slug nor url, an empty line still stands before "## Content", and a
    // bare document is just the title line.
    EXPECT_EQ(render_document(full, OutputFormat::Table), "# T\n\n- Slug: s\n- URL: u\n\n## Content\n\nC");
    EXPECT_EQ(render_document(content_only, OutputFormat::Table), "# T\n\n\n## Content\n\nC");
    EXPECT_EQ(render_document(bare, OutputFormat::Table), "# T\n");
    const std::string pretty =
        "{\n  \"id\": \"d_1\",\n  \"title\": \"T\",\n  \"slug\": \"s\",\n  \"url\": \"u\",\n  \"content\": "
        "\"C\"\n}\n";
    EXPECT_EQ(render_document(full, OutputFormat::Json), pretty);
    // For one document, NDJSON gives the same pretty JSON as Json rather than a compact line.
    EXPECT_EQ(render_document(full, OutputFormat::Ndjson), pretty);
    EXPECT_EQ(render_document(full, OutputFormat::Markdown), "# T\n\nC\n");
    EXPECT_EQ(render_document(bare, OutputFormat::Markdown), "# T\n\n\n");
    // The document's "d_1" id appears hyphenated in the JSON-LD @id.
    EXPECT_EQ(render_document(full, OutputFormat::JsonLd),
              value_to_pretty_json(documents_jsonld(std::vector{full})) + "\n");
    EXPECT_TRUE(render_document(full, OutputFormat::JsonLd).ends_with(R"(  "@graph": [
    {
      "@id": "linear:document/d-1",
      "@type": "document",
      "content": "C",
      "slug": "s",
      "title": "T",
      "url": "u"
    }
  ]
}
)"));
}

TEST(DocumentOutput, TerminalFormsEscapeControlCharactersAndJsonIsUnchanged) {
    const Document hostile{"d1", "T\x1b[2J", "s\x07", "u\xC2\x9B", "a\r\nb\rc"};
    EXPECT_EQ(render_document(hostile, OutputFormat::Table),
              "# T\\u{1b}[2J\n\n- Slug: s\\u{7}\n- URL: u\\u{9b}\n\n## Content\n\na\r\nb\\u{d}c");
    EXPECT_EQ(render_document(hostile, OutputFormat::Markdown), "# T\\u{1b}[2J\n\na\r\nb\\u{d}c\n");
    // JSON leaves the encoded C1 character as raw UTF-8 bytes and escapes only the C0 controls,
    // writing CR as \r.
    EXPECT_EQ(render_document(hostile, OutputFormat::Json),
              "{\n  \"id\": \"d1\",\n  \"title\": \"T\\u001b[2J\",\n  \"slug\": \"s\\u0007\",\n"
              "  \"url\": \"u\xC2\x9B\",\n  \"content\": \"a\\r\\nb\\rc\"\n}\n");
    const Comment comment{"c\x1b", "b", std::nullopt, "2024\r"};
    // The comment-added line escapes its id and time the same way.
    EXPECT_EQ(render_comment_added(comment, OutputFormat::Table), "comment added: [2024\\u{d}] (c\\u{1b})\n");
    EXPECT_EQ(render_comment_added(comment, OutputFormat::Json),
              "{\n  \"id\": \"c\\u001b\",\n  \"body\": \"b\",\n  \"user_name\": null,\n"
              "  \"created_at\": \"2024\\r\"\n}\n");
}

}  // namespace
