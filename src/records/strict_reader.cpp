/*
 * Binds each record type to a reading target from record_shapes.h and hands it to strictjson.
 * Lists come from text through read_text_as and list_root; single records come from generic values
 * through read_value_as and record_root. Shapes and roots are function-local statics, so the first
 * call for a type builds them and later calls reuse them.
 */
#include "records/strict_reader.h"

#include "records/record_shapes.h"
#include "strictjson/text_reader.h"
#include "strictjson/value_reader.h"

namespace vl::records {

namespace {

template <class R>
Read<std::vector<R>> read_list(std::string_view text) {
    // Goes through the text reader, as parse_linearctl_config does, so the error can carry a
    // position. decode below works from a value, and its errors carry none.
    return strictjson::read_text_as<std::vector<R>>(text, list_root<R>());
}

template <class R>
Read<R> decode(const nlohmann::json& value) {
    return strictjson::read_value_as<R>(value, record_root<R>());
}

}  // namespace

Read<nlohmann::json> parse_json(std::string_view text) {
    // No shape is passed, so the result is a generic value for the decoders below to read.
    return strictjson::parse_json(text);
}

Read<std::vector<Team>> parse_team_list(std::string_view text) {
    return read_list<Team>(text);
}
Read<std::vector<User>> parse_user_list(std::string_view text) {
    return read_list<User>(text);
}
Read<std::vector<Label>> parse_label_list(std::string_view text) {
    return read_list<Label>(text);
}
Read<std::vector<Cycle>> parse_cycle_list(std::string_view text) {
    return read_list<Cycle>(text);
}
Read<std::vector<Document>> parse_document_list(std::string_view text) {
    return read_list<Document>(text);
}
Read<std::vector<Project>> parse_project_list(std::string_view text) {
    return read_list<Project>(text);
}
Read<std::vector<Attachment>> parse_attachment_list(std::string_view text) {
    return read_list<Attachment>(text);
}
Read<std::vector<WorkflowState>> parse_workflow_state_list(std::string_view text) {
    return read_list<WorkflowState>(text);
}

Read<Team> decode_team(const nlohmann::json& value) {
    return decode<Team>(value);
}
Read<User> decode_user(const nlohmann::json& value) {
    return decode<User>(value);
}
Read<Label> decode_label(const nlohmann::json& value) {
    return decode<Label>(value);
}
Read<Cycle> decode_cycle(const nlohmann::json& value) {
    return decode<Cycle>(value);
}
Read<Attachment> decode_attachment(const nlohmann::json& value) {
    return decode<Attachment>(value);
}
Read<Project> decode_project(const nlohmann::json& value) {
    return decode<Project>(value);
}
Read<Document> decode_document(const nlohmann::json& value) {
    return decode<Document>(value);
}
Read<WorkflowState> decode_workflow_state(const nlohmann::json& value) {
    return decode<WorkflowState>(value);
}
Read<Issue> decode_issue(const nlohmann::json& value) {
    return decode<Issue>(value);
}
Read<IssueDetail> decode_issue_detail(const nlohmann::json& value) {
    return decode<IssueDetail>(value);
}
Read<std::vector<Comment>> decode_comment_list(const nlohmann::json& value) {
    // The only list read from a generic value rather than from text. It still uses Comment's
    // shape, the same one an IssueDetail's comments field gets.
    return strictjson::read_value_as<std::vector<Comment>>(value, list_root<Comment>());
}

std::optional<std::size_t> project_field_index(std::string_view key) {
    // Positions follow Project's VL_FIELDS order, since the shape is built from it: id gives 0 and
    // team_key gives 4.
    return strictjson::field_index(record_shape<Project>(), key);
}
std::optional<std::size_t> document_field_index(std::string_view key) {
    // The same for Document: id is 0 and content is 4.
    return strictjson::field_index(record_shape<Document>(), key);
}

}  // namespace vl::records
