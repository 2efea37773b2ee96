/*
 * Tests the Markdown renderers for issue lists, comment lists and single documents, including
 * their empty cases and the escaping of control characters in text that comes from Linear. The
 * issue() helper builds an issue whose url is derived from its identifier.
 */
#include "render/markdown.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace vl::records;
using namespace vl::render;

Issue issue(std::string identifier, std::optional<std::string> state, std::string title) {
    Issue i;
    i.identifier = std::move(identifier);
    i.state_name = std::move(state);
    i.title = std::move(title);
    i.url = "https://linear.app/i/" + i.identifier;
    return i;
}

TEST(Markdown, IssueItemsAreJoinedByOneNewlineWithNoneAfterTheLast) {
    // Each item ends its first line with two spaces before the newline, the Markdown line break,
    // and a missing state shows "?" even when the title is empty.
    EXPECT_EQ(render_issues_markdown({}), "_No issues found._");
    EXPECT_EQ(
        render_issues_markdown(
            std::vector{issue("ENG-1", "In Progress", "Fix \u00fcber"), issue("ENG-2", std::nullopt, "")}),
        "- **ENG-1** (In Progress) \u2014 Fix \u00fcber  \n  [Open in Linear](https://linear.app/i/ENG-1)\n"
        "- **ENG-2** (?) \u2014   \n  [Open in Linear](https://linear.app/i/ENG-2)");
}

TEST(Markdown, CommentsAreNumberedWithEmptyBracketsForAnUnknownUser) {
    EXPECT_EQ(render_comments_markdown({}), "");
    // Comments are numbered from 1, and only the first body line is indented three spaces; later
    // lines of a multi-line body are not indented.
    EXPECT_EQ(
        render_comments_markdown(std::vector<Comment>{{"c1", "Looks good", "Ann", "2024-01-01T00:00:00Z"},
                                                      {"c2", "two\nlines", std::nullopt, "2024-01-02"}}),
        "1. [2024-01-01T00:00:00Z] [Ann]\n   Looks good\n"
        "2. [2024-01-02] []\n   two\nlines\n");
}

TEST(Markdown, DocumentIsTitleThenContent) {
    EXPECT_EQ(render_document_markdown({"d1", "T", "s", "u", "C"}), "# T\n\nC\n");
    // Missing content still leaves the blank line after the title and a final newline.
    EXPECT_EQ(render_document_markdown({"d1", "T", std::nullopt, std::nullopt, std::nullopt}), "# T\n\n\n");
}

TEST(Markdown, TextsFromLinearShowTheirControlCharactersAsEscapes) {
    Issue hostile = issue("ENG-\x1b[2J1", "\x1b]0;title\x07", "Fix\rOwned\xC2\x9B");
    hostile.url = "https://x/\x1b]8;;https://evil\x1b\\";
    EXPECT_EQ(render_issues_markdown(std::vector{hostile}),
              "- **ENG-\\u{1b}[2J1** (\\u{1b}]0;title\\u{7}) \u2014 Fix\\u{d}Owned\\u{9b}  \n"
              "  [Open in Linear](https://x/\\u{1b}]8;;https://evil\\u{1b}\\)");
    EXPECT_EQ(render_comments_markdown(std::vector<Comment>{{"c1", "a\r\nb\rc\x7f", "\x1b[8m", "\x07"}}),
              "1. [\\u{7}] [\\u{1b}[8m]\n   a\r\nb\\u{d}c\\u{7f}\n");
    EXPECT_EQ(render_document_markdown({"d1", "T\x1b[2J", "s", "u", "C\x9b\xC2\x9b"}),
              "# T\\u{1b}[2J\n\nC\x9b\\u{9b}\n");
}

}  // namespace
