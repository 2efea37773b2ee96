// Projects, comments, attachments, workflow states and doctor through lc.
#include "backend/lc/at_file.h"
#include "backend/lc/lc_backend.h"
#include "records/forgiving_builders.h"
#include "records/strict_reader.h"

namespace vl::backend::lc {

namespace {

// The top-level string under `key`, else the empty text.
std::string top_level_text(const nlohmann::json& value, const char* key) {
    // Any answer that is not an object, such as an array or null, yields the empty text instead of
    // failing.
    if (!value.is_object()) return "";
    // A key that is present but holds a number, null or an object also yields the empty text.
    const auto found = value.find(key);
    return found != value.end() && found->is_string() ? found->get<std::string>() : "";
}

}  // namespace

// Any "@file" in the body is loaded first, and a load failure returns before lc runs; the record
// is then built by hand rather than read by a strict or forgiving reader.
Result<records::Comment> LcBackend::add_comment(const std::string& issue, const std::string& body) const {
    auto text = load_at_file(body);
    if (!text) return std::unexpected(text.error());
    // The loaded text is what goes after "--body", so lc never sees the "@file" word itself.
    auto value = run_lc(*this, {"comment", "add", issue, "--body", *text});
    if (!value) return std::unexpected(value.error());
    // Every return after this point passes the parsed answer to strictjson's release-on-exit
    // helper.
    const strictjson::ReleaseOnExit release_value(*value);
    // The body is the one that was sent, whatever lc echoes back.
    return records::Comment{top_level_text(*value, "id"), *std::move(text), std::nullopt,
                            top_level_text(*value, "createdAt")};
}

// Each optional flag is added only when set, and the limit is always added; for example, team
// "ENG" and limit 50 run "project list --team ENG --limit 50", then any "--profile P", then
// "--json".
Result<std::vector<records::Project>> LcBackend::list_projects(const ProjectListQuery& query) const {
    std::vector<std::string> words{"project", "list"};
    add_flag(words, "--team", query.team);
    add_flag(words, "--state", query.state);
    add_flag(words, "--query", query.query);
    add_switch(words, "--include-archived", query.include_archived);
    add_limit(words, query.limit);
    // Each element is read by decode_project first and by forgiving_project when that fails, so
    // the list keeps lc's order and one bad element never fails the call.
    return run_lc_records(*this, std::move(words), records::decode_project, records::forgiving_project);
}

// The whole answer is read as a single record, not as a list of nodes.
Result<records::Project> LcBackend::get_project(const std::string& id_or_name) const {
    return run_lc_record(*this, {"project", "get", id_or_name}, records::decode_project,
                         records::forgiving_project);
}

Result<records::Project> LcBackend::create_project(const NewProject& project) const {
    // The name is always passed, even when it is empty, because it is a plain string rather than
    // an optional text.
    std::vector<std::string> words{"project", "create", "--name", project.name};
    add_flag(words, "--team", project.team);
    add_flag(words, "--state", project.state);
    // The description goes to lc exactly as given; unlike a comment body, no "@file" is loaded
    // here.
    add_flag(words, "--description", project.description);
    return run_lc_record(*this, std::move(words), records::decode_project, records::forgiving_project);
}

Result<records::Project> LcBackend::update_project(const std::string& id,
                                                   const ProjectChanges& changes) const {
    // With no changes set, the run is just "project update ID".
    std::vector<std::string> words{"project", "update", id};
    add_flag(words, "--name", changes.name);
    add_flag(words, "--state", changes.state);
    add_flag(words, "--description", changes.description);
    return run_lc_record(*this, std::move(words), records::decode_project, records::forgiving_project);
}

Result<std::vector<records::Attachment>> LcBackend::list_attachments(const std::string& issue) const {
    return run_lc_records(*this, {"attachment", "list", issue}, records::decode_attachment,
                          records::forgiving_attachment);
}

Result<records::Attachment> LcBackend::add_attachment(const NewAttachment& attachment) const {
    // The issue and the URL are always passed, even when empty.
    std::vector<std::string> words{"attachment", "add", "--issue", attachment.issue, "--url", attachment.url};
    add_flag(words, "--title", attachment.title);
    add_flag(words, "--subtitle", attachment.subtitle);
    add_flag(words, "--description", attachment.description);
    return run_lc_record(*this, std::move(words), records::decode_attachment, records::forgiving_attachment);
}

Result<void> LcBackend::delete_attachment(const std::string& id) const {
    // The answer must still be one JSON value; what it holds is not used.
    auto value = run_lc(*this, {"attachment", "delete", id});
    if (!value) return std::unexpected(value.error());
    // The answer is released here because no record is built from it.
    strictjson::release(*value);
    return {};
}

Result<std::vector<records::WorkflowState>> LcBackend::list_statuses(const StatusListQuery& query) const {
    // lc lists every state of a team; the query's limit is not passed.
    std::vector<std::string> words{"status", "list"};
    add_flag(words, "--team", query.team);
    return run_lc_records(*this, std::move(words), records::decode_workflow_state,
                          records::forgiving_workflow_state);
}

Result<records::WorkflowState> LcBackend::get_status(const std::string& id_or_name,
                                                     const OptText& team) const {
    // With an empty id_or_name, no value word is added, and only "--team" can follow.
    std::vector<std::string> words{"status", "get"};
    if (!id_or_name.empty()) {
        // Without a team, lc takes a bare value for an id only; a name needs
        // its flag.
        if (!team && !id_or_name.starts_with("state-")) words.emplace_back("--name");
        words.push_back(id_or_name);
    }
    add_flag(words, "--team", team);
    return run_lc_record(*this, std::move(words), records::decode_workflow_state,
                         records::forgiving_workflow_state);
}

Result<std::vector<DoctorCheck>> LcBackend::doctor() const {
    // The run skips run_lc and "--json", so a non-zero exit is not an error here but becomes a
    // failed check; only a failure to start or read lc is returned as an error.
    auto outcome = run_lc_command(lc_command(*this, {"doctor"}));
    if (!outcome) return std::unexpected(outcome.error());
    const bool ok = outcome->succeeded();
    // There is always exactly one check: its text is cleaned standard output on success, or
    // cleaned standard error otherwise.
    return std::vector<DoctorCheck>{{"lc doctor", lc_text(std::move(ok ? outcome->out : outcome->err)), ok}};
}

}  // namespace vl::backend::lc
