/*
 * Builds the Markdown forms from records: each function walks its records once and appends their
 * fields, passed through `shown`, into one string with fixed punctuation around them. The
 * functions share no state and may be called in any order.
 */
#include "render/markdown.h"

#include "render/text.h"

namespace vl::render {

using namespace records;

std::string render_issues_markdown(std::span<const Issue> issues) {
    if (issues.empty()) return "_No issues found._";
    std::string out;
    for (const Issue& issue : issues) {
        // The break goes before every item but the first, so two issues give one line break
        // between the items and none at the end.
        if (!out.empty()) out.push_back('\n');
        out.append("- **")
            .append(shown(issue.identifier))
            .append("** (")
            .append(shown(issue.state_name, "?"))
            .append(") \u2014 ")
            .append(shown(issue.title))
            .append("  \n  [Open in Linear](")
            .append(shown(issue.url))
            .append(")");
    }
    return out;
}

std::string render_comments_markdown(std::span<const Comment> comments) {
    std::string out;
    std::size_t number = 0;
    for (const Comment& comment : comments) {
        out.append(std::to_string(++number))
            .append(". [")
            .append(shown(comment.created_at))
            .append("] [")
            .append(shown(comment.user_name, ""))
            .append("]\n   ")
            .append(shown(comment.body))
            .append("\n");
    }
    return out;
}

std::string render_document_markdown(const Document& document) {
    return "# " + shown(document.title) + "\n\n" + shown(document.content, "") + "\n";
}

}  // namespace vl::render
