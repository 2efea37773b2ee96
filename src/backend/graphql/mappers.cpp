// Answer nodes to records.
#include "backend/graphql/mappers.h"

#include <string>

namespace vl::backend::graphql {

namespace {

using Json = nlohmann::json;

// Required texts use this, so a missing or non-text member gives "" instead of absent.
std::string text_or_empty(const Json& node, std::string_view pointer) {
    return text_at(node, pointer).value_or("");
}

}  // namespace

records::Label label_from_node(const Json& node) {
    return records::Label{
        .id = text_or_empty(node, "/id"),
        .name = text_or_empty(node, "/name"),
        .color = text_at(node, "/color"),
        .team_key = text_at(node, "/team/key"),
    };
}

records::WorkflowState workflow_state_from_node(const Json& node) {
    return records::WorkflowState{
        .id = text_or_empty(node, "/id"),
        .name = text_or_empty(node, "/name"),
        .type = text_at(node, "/type"),
        .team_key = text_at(node, "/team/key"),
    };
}

// Only the first team's key is kept, so a project with several teams reports just one.
records::Project project_from_node(const Json& node) {
    return records::Project{
        .id = text_or_empty(node, "/id"),
        .name = text_or_empty(node, "/name"),
        .state = text_at(node, "/state"),
        .url = text_at(node, "/url"),
        .team_key = text_at(node, "/teams/nodes/0/key"),
    };
}

records::Document document_from_node(const Json& node) {
    return records::Document{
        .id = text_or_empty(node, "/id"),
        .title = text_or_empty(node, "/title"),
        .slug = text_at(node, "/slugId"),
        .url = text_at(node, "/url"),
        .content = text_at(node, "/content"),
    };
}

// The issue id comes from the caller, not from the node; a missing url reads as "".
records::Attachment attachment_from_node(const Json& node, std::string_view issue_id) {
    return records::Attachment{
        .id = text_or_empty(node, "/id"),
        .title = text_at(node, "/title"),
        .url = text_or_empty(node, "/url"),
        .issue_id = std::string(issue_id),
    };
}

}  // namespace vl::backend::graphql
