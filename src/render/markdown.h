// Markdown forms: the issue list, a numbered comment list and one document.
#pragma once

#include <span>
#include <string>

#include "records/records.h"

namespace vl::render {

// One item per issue, "- **{identifier}** ({state}) — {title}" and an
// "[Open in Linear]({url})" line; "_No issues found._" for an empty list. No
// final line break.
std::string render_issues_markdown(std::span<const records::Issue> issues);

// "{n}. [{created_at}] [{user}]\n   {body}\n" per comment, numbered from 1;
// the empty text for no comments.
std::string render_comments_markdown(std::span<const records::Comment> comments);

// "# {title}\n\n{content}\n".
std::string render_document_markdown(const records::Document& document);

}  // namespace vl::render
