// Fixed-width text tables, one per record kind, for a person at a terminal.
//
// Each renderer returns the whole table as one text without a final line
// break: the header, a rule and a row per record, or the kind's empty text
// for an empty list. Widths and cuts count characters, not bytes. Control
// characters in the values are shown as escapes, which the widths count as
// the characters they show.
#pragma once

#include <span>
#include <string>

#include "records/records.h"

namespace vl::render {

std::string render_issues_table(std::span<const records::Issue> issues);
std::string render_teams_table(std::span<const records::Team> teams);
std::string render_users_table(std::span<const records::User> users);
std::string render_cycles_table(std::span<const records::Cycle> cycles);
std::string render_labels_table(std::span<const records::Label> labels);
std::string render_statuses_table(std::span<const records::WorkflowState> states);
std::string render_projects_table(std::span<const records::Project> projects);
std::string render_attachments_table(std::span<const records::Attachment> attachments);
std::string render_comments_table(std::span<const records::Comment> comments);
std::string render_documents_table(std::span<const records::Document> documents);

}  // namespace vl::render
