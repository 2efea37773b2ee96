// Answer nodes to records. They never fail: a member that is missing or of
// another JSON kind reads as absent, and required texts fall back to "".
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "records/answer_nodes.h"
#include "records/answer_values.h"
#include "records/records.h"

namespace vl::backend::graphql {

using records::array_at;
using records::comment_from_node;
using records::issue_from_node;
using records::priority_of;
using records::record_at;
using records::text_at;
using records::value_at;

records::Label label_from_node(const nlohmann::json& node);
records::WorkflowState workflow_state_from_node(const nlohmann::json& node);
records::Project project_from_node(const nlohmann::json& node);
records::Document document_from_node(const nlohmann::json& node);
records::Attachment attachment_from_node(const nlohmann::json& node, std::string_view issue_id);

}  // namespace vl::backend::graphql
