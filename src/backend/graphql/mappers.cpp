// Answer nodes to records.
#include "backend/graphql/mappers.h"

namespace vl::backend::graphql {

records::Issue issue_from_node(const nlohmann::json&) { return {}; }

records::Label label_from_node(const nlohmann::json&) { return {}; }

records::WorkflowState workflow_state_from_node(const nlohmann::json&) { return {}; }

records::Comment comment_from_node(const nlohmann::json&, std::string_view) { return {}; }

records::Project project_from_node(const nlohmann::json&) { return {}; }

records::Document document_from_node(const nlohmann::json&) { return {}; }

records::Attachment attachment_from_node(const nlohmann::json&, std::string_view) { return {}; }

}  // namespace vl::backend::graphql
