// Strict reading of records: record lists and generic values from JSON
// text, and single records from generic values. Every failure is one
// JsonReadError; no partial result is ever returned.
#pragma once

#include <cstddef>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "records/json_read_error.h"
#include "records/records.h"

namespace vl::records {

template <class T>
using Read = std::expected<T, JsonReadError>;

// One JSON text as a generic value.
Read<nlohmann::json> parse_json(std::string_view text);

// A JSON text holding an array of records, each in object or array form.
Read<std::vector<Team>> parse_team_list(std::string_view text);
Read<std::vector<User>> parse_user_list(std::string_view text);
Read<std::vector<Label>> parse_label_list(std::string_view text);
Read<std::vector<Cycle>> parse_cycle_list(std::string_view text);
Read<std::vector<Document>> parse_document_list(std::string_view text);
Read<std::vector<Project>> parse_project_list(std::string_view text);
Read<std::vector<Attachment>> parse_attachment_list(std::string_view text);
Read<std::vector<WorkflowState>> parse_workflow_state_list(std::string_view text);

// A record from a generic value, read where it stands: the value is left
// as it was and only what the record takes is copied, so a value as large
// as memory is read without a second of its size. Errors carry no position.
Read<Team> decode_team(const nlohmann::json& value);
Read<User> decode_user(const nlohmann::json& value);
Read<Label> decode_label(const nlohmann::json& value);
Read<Cycle> decode_cycle(const nlohmann::json& value);
Read<Attachment> decode_attachment(const nlohmann::json& value);
Read<Project> decode_project(const nlohmann::json& value);
Read<Document> decode_document(const nlohmann::json& value);
Read<WorkflowState> decode_workflow_state(const nlohmann::json& value);
Read<Issue> decode_issue(const nlohmann::json& value);
Read<IssueDetail> decode_issue_detail(const nlohmann::json& value);
Read<std::vector<Comment>> decode_comment_list(const nlohmann::json& value);

// The field position of a key (0 to 4), or nullopt for a key to ignore.
std::optional<std::size_t> project_field_index(std::string_view key);
std::optional<std::size_t> document_field_index(std::string_view key);

}  // namespace vl::records
