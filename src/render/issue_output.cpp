/*
 * Renders issue lists and single issue details as the text of each output format. The detail forms
 * that show an issue the way a list shows one (markdown, JSON-LD) first cut the detail down with
 * issue_of, then add the comments after it. For JSON-LD the comment nodes go into the issue
 * document's graph under the one compactor, so they share its context.
 */
#include "render/issue_output.h"

#include <vector>

#include "records/writer.h"
#include "render/json_text.h"
#include "render/jsonld_documents.h"
#include "render/markdown.h"
#include "render/ndjson.h"
#include "render/tables.h"
#include "render/text.h"
#include "strictjson/release.h"

namespace vl::render {

using records::OutputFormat;
namespace {

using namespace records;

std::string detail_jsonld(const IssueDetail& detail) {
    const jsonld::JsonLdCompactor compactor = linear_compactor();
    const Issue issue = issue_of(detail);
    // A span over the single issue lets the list builder make a one-node document.
    nlohmann::json document = issues_jsonld(std::span(&issue, 1), compactor);
    // An issue may have more comments than memory holds twice over.
    const strictjson::ReleaseOnExit release_document(document);
    // Comments join the issue's graph under the same context rather than
    // bringing a context of their own.
    nlohmann::json& graph = document["@graph"];
    for (const Comment& comment : detail.comments) graph.push_back(comment_node(comment, compactor));
    return pretty_value_line(document);
}

std::string detail_markdown(const IssueDetail& detail) {
    const Issue issue = issue_of(detail);
    std::string out = render_issues_markdown(std::span(&issue, 1));
    if (!detail.comments.empty()) {
        // The comment count goes in the heading, and the whole section is left out when there are
        // no comments.
        out.append("\n### Comments (").append(std::to_string(detail.comments.size())).append("):\n");
        out.append(render_comments_markdown(detail.comments));
    }
    return out;
}

}  // namespace

Issue issue_of(const IssueDetail& detail) {
    // Only these fields are copied; the date fields stay at their defaults.
    Issue issue;
    issue.id = detail.id;
    issue.identifier = detail.identifier;
    issue.title = detail.title;
    issue.priority = detail.priority;
    issue.url = detail.url;
    issue.state_name = detail.state_name;
    issue.state_type = detail.state_type;
    issue.assignee_name = detail.assignee_name;
    issue.team_key = detail.team_key;
    issue.description = detail.description;
    return issue;
}

std::string render_issue_text(const IssueDetail& detail) {
    std::vector<std::string> pieces;
    pieces.push_back("# " + shown(detail.identifier) + " " + shown(detail.title));
    pieces.push_back("- State: " + shown(detail.state_name, "?") + " (" + shown(detail.state_type, "?") +
                     ")");
    // Priority prints as its number, with no name for it.
    pieces.push_back("- Priority: " + std::to_string(detail.priority));
    pieces.push_back("- Assignee: " + shown(detail.assignee_name, "Unassigned"));
    pieces.push_back("- URL: " + shown(detail.url));
    if (detail.description) {
        pieces.push_back("\n## Description\n");
        pieces.push_back(shown(*detail.description));
    }
    if (!detail.comments.empty()) {
        pieces.push_back("\n## Comments (" + std::to_string(detail.comments.size()) + ")");
        for (const Comment& comment : detail.comments) {
            pieces.push_back("\n**" + shown(comment.user_name, "Unknown") + "** \u2014 " +
                             shown(comment.created_at) + "\n\n" + shown(comment.body));
        }
    }
    std::string out;
    for (const std::string& piece : pieces) {
        // A line break goes before every piece but the first, so the block ends without one.
        if (&piece != &pieces.front()) out.push_back('\n');
        out.append(piece);
    }
    return out;
}

std::string render_issues(std::span<const Issue> issues, OutputFormat format) {
    switch (format) {
        case OutputFormat::Table:
            // The table text has no line break of its own, so one is added here; markdown is
            // returned as it comes.
            return render_issues_table(issues) + "\n";
        case OutputFormat::Json:
            return pretty_list_line(issues);
        case OutputFormat::Ndjson:
            return render_ndjson(issues);
        case OutputFormat::Markdown:
            return render_issues_markdown(issues);
        case OutputFormat::JsonLd:
            return with_newline(issues_jsonld_text(issues, linear_compactor()));
    }
    // Reached only for a value outside the enumerators, which gives empty text.
    return {};
}

std::string render_issue_detail(const IssueDetail& detail, OutputFormat format) {
    switch (format) {
        case OutputFormat::Table:
            return render_issue_text(detail);
        case OutputFormat::Json:
            return pretty_record_line(detail);
        case OutputFormat::Ndjson:
            // NDJSON for one detail is its compact JSON on a single line.
            return to_compact_json(detail) + "\n";
        case OutputFormat::Markdown:
            return detail_markdown(detail);
        case OutputFormat::JsonLd:
            // Unlike the list form, this path builds a generic document so the comments can be
            // added before it is printed.
            return detail_jsonld(detail);
    }
    return {};
}

}  // namespace vl::render
