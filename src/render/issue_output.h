// Output of issues: a list of issues, or one issue with its comments, in the
// run's format.
#pragma once

#include <span>
#include <string>

#include "records/output_format.h"
#include "records/records.h"

namespace vl::render {

// The whole standard-output text of an issue list. Table, json and json-ld
// end with a line break; the NDJSON text brings its own; markdown has none.
std::string render_issues(std::span<const records::Issue> issues, records::OutputFormat format);

// The whole standard-output text of one issue with its comments. The table
// block ends without a line break, and so does markdown without comments.
std::string render_issue_detail(const records::IssueDetail& detail, records::OutputFormat format);

// The table-format text block of one issue with its comments.
std::string render_issue_text(const records::IssueDetail& detail);

// The issue part of a detail as an `Issue`, for the forms that show a detail
// the way they show a list item; it has no dates.
records::Issue issue_of(const records::IssueDetail& detail);

}  // namespace vl::render
