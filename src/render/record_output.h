// What reaches standard output for every record kind other than issues:
// lists in each format, single records, comment add and document get.
//
// Every function returns the whole text to print, line breaks included; the
// caller writes it unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/output_format.h"
#include "records/records.h"

namespace vl::render {

// Lists. Table: the kind's table (or its empty text) and a newline. Json: a
// pretty array and a newline. Ndjson: the NDJSON text as it is. Markdown: the
// NDJSON text and one more newline. Json-ld: the kind's document and a
// newline.
std::string render_list(const std::vector<records::Team>& teams, records::OutputFormat format);
std::string render_list(const std::vector<records::User>& users, records::OutputFormat format);
std::string render_list(const std::vector<records::Cycle>& cycles, records::OutputFormat format);
std::string render_list(const std::vector<records::Label>& labels, records::OutputFormat format);
std::string render_list(const std::vector<records::Document>& documents, records::OutputFormat format);
std::string render_list(const std::vector<records::WorkflowState>& states, records::OutputFormat format);
std::string render_list(const std::vector<records::Project>& projects, records::OutputFormat format);
std::string render_list(const std::vector<records::Attachment>& attachments, records::OutputFormat format);

// The comments of one issue: json-ld writes the same array as json, since a
// comment list has no document of its own; markdown numbers the comments.
std::string render_comment_list(const std::vector<records::Comment>& comments, records::OutputFormat format);

// A single record fetched by a get command, as pretty JSON and a newline
// whatever the format (team, user, workflow state, project).
std::string render_record(const records::Team& team);
std::string render_record(const records::User& user);
std::string render_record(const records::WorkflowState& state);
std::string render_record(const records::Project& project);

// "created: {pretty JSON}\n" and "updated: {pretty JSON}\n", whatever the
// format.
std::string render_created(const records::Label& label);
std::string render_created(const records::Project& project);
std::string render_created(const records::Attachment& attachment);
std::string render_updated(const records::Project& project);

// "deleted: {id}\n", the id as the user typed it.
std::string render_deleted(std::string_view id);

// Table: "comment added: [{created_at}] ({id})\n"; every other format the
// comment as pretty JSON and a newline.
std::string render_comment_added(const records::Comment& comment, records::OutputFormat format);

// document get in the run's format; the table form is `render_document_text`
// with no line break after it.
std::string render_document(const records::Document& document, records::OutputFormat format);

// The table-format text block of one document.
std::string render_document_text(const records::Document& document);

}  // namespace vl::render
