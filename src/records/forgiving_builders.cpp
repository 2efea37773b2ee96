#include "records/forgiving_builders.h"

#include <nlohmann/json.hpp>
#include <string_view>

namespace vl::records {

namespace {

using Json = nlohmann::json;

// The member under exactly this key, or nothing when the value is not an
// object or has no such member. Never throws, whatever the value holds.
const Json* member(const Json& value, std::string_view key) {
    if (!value.is_object()) return nullptr;
    const auto& object = value.get_ref<const Json::object_t&>();
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &found->second;
}

OptText text_of(const Json* value) {
    if (value == nullptr || !value->is_string()) return std::nullopt;
    return value->get_ref<const Json::string_t&>();
}

void take(const Json& value, std::string_view key, std::string& field) {
    field = text_of(member(value, key)).value_or("");
}
void take(const Json& value, std::string_view key, OptText& field) {
    field = text_of(member(value, key));
}
void take(const Json& value, std::string_view key, bool& field) {
    const Json* found = member(value, key);
    field = found != nullptr && found->is_boolean() ? found->get<bool>() : true;
}

// Every field from the member named like it; the builders below then
// redo the few fields that Linear spells or nests differently.
template <class R>
R by_field_names(const Json& value) {
    R record;
    for_each_field<R>([&](const auto& field) { take(value, field.name, record.*(field.member)); });
    return record;
}

// The pointer /team/key when it resolves, to anything at all; only when it
// does not does the flat teamKey count.
OptText team_key_of(const Json& value) {
    if (const Json* team = member(value, "team")) {
        if (const Json* key = member(*team, "key")) return text_of(key);
    }
    return text_of(member(value, "teamKey"));
}

}  // namespace

Team forgiving_team(const Json& value) {
    return by_field_names<Team>(value);
}

User forgiving_user(const Json& value) {
    return by_field_names<User>(value);
}

Label forgiving_label(const Json& value) {
    Label label = by_field_names<Label>(value);
    label.team_key = team_key_of(value);
    return label;
}

Project forgiving_project(const Json& value) {
    Project project = by_field_names<Project>(value);
    project.team_key = team_key_of(value);
    return project;
}

Document forgiving_document(const Json& value) {
    return by_field_names<Document>(value);
}

Attachment forgiving_attachment(const Json& value) {
    Attachment attachment = by_field_names<Attachment>(value);
    attachment.issue_id = text_of(member(value, "issueId"));
    return attachment;
}

WorkflowState forgiving_workflow_state(const Json& value) {
    WorkflowState state = by_field_names<WorkflowState>(value);
    const Json* type = member(value, "type");
    state.type = text_of(type != nullptr ? type : member(value, "stateType"));
    state.team_key = team_key_of(value);
    return state;
}

Cycle forgiving_cycle(const Json& value) {
    // A key that is there decides, whatever it holds: a null "startsAt"
    // hides "starts_at".
    auto first_of = [&](std::string_view linear_key, std::string_view own_key) {
        const Json* found = member(value, linear_key);
        return text_of(found != nullptr ? found : member(value, own_key));
    };
    Cycle cycle;
    take(value, "id", cycle.id);
    take(value, "name", cycle.name);
    cycle.team_key = team_key_of(value).value_or("");
    cycle.starts_at = first_of("startsAt", "starts_at");
    cycle.ends_at = first_of("endsAt", "ends_at");
    return cycle;
}

}  // namespace vl::records
