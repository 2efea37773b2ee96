// Answer nodes to records.
#include "backend/graphql/mappers.h"

#include <charconv>
#include <limits>
#include <string>

namespace vl::backend::graphql {

namespace {

using Json = nlohmann::json;

// One pointer step with "~1" and "~0" undone.
std::string unescape_step(std::string_view step) {
    std::string out;
    out.reserve(step.size());
    for (std::size_t i = 0; i < step.size(); ++i) {
        if (step[i] == '~' && i + 1 < step.size() && (step[i + 1] == '0' || step[i + 1] == '1')) {
            out += step[i + 1] == '0' ? '~' : '/';
            ++i;
        } else {
            out += step[i];
        }
    }
    return out;
}

// An array index as JSON Pointer writes it: "0", or digits without a
// leading zero.
std::optional<std::size_t> index_of(std::string_view step) {
    if (step.empty() || (step.size() > 1 && step.front() == '0')) return std::nullopt;
    std::size_t index = 0;
    const auto [end, error] = std::from_chars(step.data(), step.data() + step.size(), index);
    if (error != std::errc{} || end != step.data() + step.size()) return std::nullopt;
    return index;
}

const Json* step_into(const Json& value, std::string_view step) {
    if (value.is_object()) {
        const auto& object = value.get_ref<const Json::object_t&>();
        const auto found = object.find(unescape_step(step));
        return found == object.end() ? nullptr : &found->second;
    }
    if (value.is_array()) {
        const auto& array = value.get_ref<const Json::array_t&>();
        const auto index = index_of(step);
        return index && *index < array.size() ? &array[*index] : nullptr;
    }
    return nullptr;
}

std::string text_or_empty(const Json& node, std::string_view pointer) {
    return text_at(node, pointer).value_or("");
}

}  // namespace

const Json* value_at(const Json& value, std::string_view pointer) {
    const Json* at = &value;
    while (!pointer.empty() && at != nullptr) {
        if (pointer.front() != '/') return nullptr;
        pointer.remove_prefix(1);
        const auto end = pointer.find('/');
        at = step_into(*at, pointer.substr(0, end));
        pointer.remove_prefix(end == std::string_view::npos ? pointer.size() : end);
    }
    return at;
}

records::OptText text_at(const Json& value, std::string_view pointer) {
    const Json* found = value_at(value, pointer);
    if (found == nullptr || !found->is_string()) return std::nullopt;
    return found->get_ref<const Json::string_t&>();
}

const Json* record_at(const Json& value, std::string_view pointer) {
    const Json* found = value_at(value, pointer);
    return found == nullptr || found->is_null() ? nullptr : found;
}

const Json::array_t* array_at(const Json& value, std::string_view pointer) {
    const Json* found = value_at(value, pointer);
    return found != nullptr && found->is_array() ? &found->get_ref<const Json::array_t&>() : nullptr;
}

std::int32_t priority_of(const Json* value) {
    if (value == nullptr) return 0;
    std::uint64_t bits = 0;
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return 0;
        bits = number;
    } else if (value->is_number_integer()) {
        bits = static_cast<std::uint64_t>(value->get<std::int64_t>());
    } else {
        return 0;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

records::Issue issue_from_node(const Json& node) {
    return records::Issue{
        .id = text_or_empty(node, "/id"),
        .identifier = text_or_empty(node, "/identifier"),
        .title = text_or_empty(node, "/title"),
        .priority = priority_of(value_at(node, "/priority")),
        .url = text_or_empty(node, "/url"),
        .state_name = text_at(node, "/state/name"),
        .state_type = text_at(node, "/state/type"),
        .assignee_name = text_at(node, "/assignee/name"),
        .team_key = text_at(node, "/team/key"),
        .description = text_at(node, "/description"),
        .created_at = text_at(node, "/createdAt"),
        .updated_at = text_at(node, "/updatedAt"),
        .due_date = text_at(node, "/dueDate"),
    };
}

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

records::Comment comment_from_node(const Json& node, std::string_view fallback_body) {
    return records::Comment{
        .id = text_or_empty(node, "/id"),
        .body = text_at(node, "/body").value_or(std::string(fallback_body)),
        .user_name = text_at(node, "/user/name"),
        .created_at = text_or_empty(node, "/createdAt"),
    };
}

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

records::Attachment attachment_from_node(const Json& node, std::string_view issue_id) {
    return records::Attachment{
        .id = text_or_empty(node, "/id"),
        .title = text_at(node, "/title"),
        .url = text_or_empty(node, "/url"),
        .issue_id = std::string(issue_id),
    };
}

}  // namespace vl::backend::graphql
