// Answer nodes to records. They never fail: a member that is missing or of
// another JSON kind reads as absent, and required texts fall back to "".
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "records/records.h"

namespace vl::backend::graphql {

// Reads by JSON pointer ("/teams/nodes/0/key": a number step indexes an
// array) that never throw, whatever the value holds: a step that finds no
// member, no element or no container gives nothing.
const nlohmann::json* value_at(const nlohmann::json& value, std::string_view pointer);
// The text at the pointer when it is a JSON string, else nothing.
records::OptText text_at(const nlohmann::json& value, std::string_view pointer);
// The value at the pointer unless it is missing or null: the record of a
// get answer, where null means nobody has that id.
const nlohmann::json* record_at(const nlohmann::json& value, std::string_view pointer);
// The array at the pointer, or nothing when it is missing or not an array.
const nlohmann::json::array_t* array_at(const nlohmann::json& value, std::string_view pointer);

// Linear's priority: an integer within the signed 64-bit range cut to its
// low 32 bits; anything else (a fraction, an exponent, a larger integer, a
// text, nothing) is 0.
std::int32_t priority_of(const nlohmann::json* value);

records::Issue issue_from_node(const nlohmann::json& node);
records::Label label_from_node(const nlohmann::json& node);
records::WorkflowState workflow_state_from_node(const nlohmann::json& node);
records::Comment comment_from_node(const nlohmann::json& node, std::string_view fallback_body);
records::Project project_from_node(const nlohmann::json& node);
records::Document document_from_node(const nlohmann::json& node);
records::Attachment attachment_from_node(const nlohmann::json& node, std::string_view issue_id);

}  // namespace vl::backend::graphql
