// The issue operations' side of lc: the words each run passes and how each
// answer becomes a record. Kept apart from running lc so that both can be
// checked on their own.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "backend/backend.h"

namespace vl::backend::lc {

using Words = std::vector<std::string>;

Words list_issues_words(const IssueListQuery& query);
// `description` is the issue's description once any "@file" is loaded.
Words create_issue_words(const NewIssue& issue, const OptText& description);
Words update_issue_words(std::string_view id, const records::UpdateIssue& changes,
                         const OptText& description);
Words delete_issue_words(std::string_view id, bool archive, bool permanent);

// The shortest text that reads back as the same number, never with an
// exponent; "NaN", "inf" and "-inf" for the values that have no digits.
std::string estimate_word(double estimate);

// One element of an "issue list" answer: the record's own shape when it
// reads strictly, else lc's nested shape. Never fails.
records::Issue issue_from_lc_value(nlohmann::json value);
// The "issue get" answer, without its comments, which come from a run of
// their own.
records::IssueDetail issue_detail_from_lc_value(nlohmann::json value, std::string_view id);
records::Comment comment_from_lc_value(const nlohmann::json& value);

// The issue lc answers a create or an update with, completed from what was
// asked where the answer says nothing.
records::Issue created_issue(const nlohmann::json& answer, const NewIssue& request);
records::Issue updated_issue(const nlohmann::json& answer, std::string_view id);

}  // namespace vl::backend::lc
