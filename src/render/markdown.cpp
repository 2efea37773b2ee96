#include "render/markdown.h"

namespace vl::render {

using namespace records;

std::string render_issues_markdown(std::span<const Issue> issues) {
    if (issues.empty()) return "_No issues found._";
    std::string out;
    for (const Issue& issue : issues) {
        if (!out.empty()) out.push_back('\n');
        out.append("- **")
            .append(issue.identifier)
            .append("** (")
            .append(issue.state_name.value_or("?"))
            .append(") \u2014 ")
            .append(issue.title)
            .append("  \n  [Open in Linear](")
            .append(issue.url)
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
            .append(comment.created_at)
            .append("] [")
            .append(comment.user_name.value_or(""))
            .append("]\n   ")
            .append(comment.body)
            .append("\n");
    }
    return out;
}

std::string render_document_markdown(const Document& document) {
    return "# " + document.title + "\n\n" + document.content.value_or("") + "\n";
}

}  // namespace vl::render
