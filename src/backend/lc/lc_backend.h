// The backend that carries out every operation by running the outside
// tool lc with "--json" and reading its one JSON answer.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/backend.h"
#include "process/child_process.h"
#include "strictjson/release.h"

namespace vl::backend::lc {

class LcBackend;

// One lc run, not yet started: "lc" from the search path with `words`, then
// "--profile" and the profile when one is set. Standard input is the null
// device; environment and working folder are the program's own.
process::Command lc_command(const LcBackend& backend, std::vector<std::string> words);

// Runs lc with `words` and "--json" last and reads its standard output as
// exactly one JSON value. lc missing from PATH is LcNotFound, any other
// failure to run it Io, a non-zero exit or a signal LcFailed with its
// trimmed standard error.
Result<nlohmann::json> run_lc(const LcBackend& backend, std::vector<std::string> words);
// The same run with its output left as text, as run_lc would read it.
Result<std::string> run_lc_text(const LcBackend& backend, std::vector<std::string> words);
// run_lc's reading of that text.
Result<nlohmann::json> lc_answer(std::string_view text);

// Runs `command` to its end: LcNotFound when lc is not on PATH, Io for any
// other failure to start or read it; the exit status is the caller's.
Result<process::Outcome> run_lc_command(const process::Command& command);

// lc's output as text: ill-formed UTF-8 replaced, White_Space trimmed.
std::string lc_text(std::string bytes);

// The elements of a list answer: none for null, an array's elements, the
// elements of an object's "nodes" array (none when "nodes" holds anything
// else), and any other value as the one element.
std::vector<nlohmann::json> list_nodes(nlohmann::json value);

// One record from one element, read where it stands: the strict reader,
// and when that fails the forgiving builder, so reading never fails. The
// element is never copied: it may be as large as memory, and a copy that
// fails halfway would free its half the way that takes memory.
template <class Strict, class Forgiving>
auto read_record(const nlohmann::json& element, Strict strict, Forgiving forgiving) {
    auto read = strict(element);
    return read ? *std::move(read) : forgiving(element);
}

// A record for every element of a list answer, in order.
template <class Strict, class Forgiving>
auto read_records(nlohmann::json value, Strict strict, Forgiving forgiving) {
    std::vector<decltype(read_record(value, strict, forgiving))> records;
    auto elements = list_nodes(std::move(value));
    const strictjson::ReleaseOnExit release_elements(elements);
    for (const nlohmann::json& element : elements) records.push_back(read_record(element, strict, forgiving));
    return records;
}

// Runs lc with `words` and reads its whole answer as one record.
template <class Strict, class Forgiving>
auto run_lc_record(const LcBackend& backend, std::vector<std::string> words, Strict strict,
                   Forgiving forgiving)
    -> Result<decltype(read_record(nlohmann::json(), strict, forgiving))> {
    auto value = run_lc(backend, std::move(words));
    if (!value) return std::unexpected(value.error());
    const strictjson::ReleaseOnExit release_value(*value);
    return read_record(*value, strict, forgiving);
}

// Runs lc with `words` and reads a record from every element of its answer.
template <class Strict, class Forgiving>
auto run_lc_records(const LcBackend& backend, std::vector<std::string> words, Strict strict,
                    Forgiving forgiving)
    -> Result<decltype(read_records(nlohmann::json(), strict, forgiving))> {
    auto value = run_lc(backend, std::move(words));
    if (!value) return std::unexpected(value.error());
    return read_records(*std::move(value), strict, forgiving);
}

// The words of lc's flags: an optional text adds its flag and value
// whenever it is set, even to the empty text; a switch adds its bare flag
// only when on; the limit is always there, in plain decimal.
void add_flag(std::vector<std::string>& words, std::string_view flag, const OptText& value);
void add_switch(std::vector<std::string>& words, std::string_view flag, bool on);
void add_limit(std::vector<std::string>& words, std::uint32_t limit);

class LcBackend final : public Backend {
  public:
    explicit LcBackend(std::optional<std::string> profile) : profile_(std::move(profile)) {}

    const std::optional<std::string>& profile() const { return profile_; }

    Result<std::vector<records::Issue>> list_issues(const IssueListQuery& query) const override;
    Result<records::IssueDetail> get_issue(const std::string& id) const override;
    Result<records::Issue> create_issue(const NewIssue& issue) const override;
    Result<records::Issue> update_issue(const std::string& id,
                                        const records::UpdateIssue& changes) const override;
    Result<void> delete_issue(const std::string& id, bool archive, bool permanent) const override;
    Result<std::vector<records::Issue>> batch_update_issues(std::vector<IssueChange> changes) const override;
    Result<records::Comment> add_comment(const std::string& issue, const std::string& body) const override;
    Result<std::vector<records::Team>> list_teams(const TeamListQuery& query) const override;
    Result<records::Team> get_team(const std::string& id_or_key) const override;
    Result<std::vector<records::Project>> list_projects(const ProjectListQuery& query) const override;
    Result<records::Project> get_project(const std::string& id_or_name) const override;
    Result<records::Project> create_project(const NewProject& project) const override;
    Result<records::Project> update_project(const std::string& id,
                                            const ProjectChanges& changes) const override;
    Result<std::vector<records::User>> list_users(const UserListQuery& query) const override;
    Result<records::User> get_user(const std::string& user) const override;
    Result<std::vector<records::Label>> list_labels(const LabelListQuery& query) const override;
    Result<records::Label> create_label(const NewLabel& label) const override;
    Result<std::vector<records::Cycle>> list_cycles(const CycleListQuery& query) const override;
    Result<std::vector<records::Document>> list_documents(const DocumentListQuery& query) const override;
    Result<records::Document> get_document(const std::string& id, bool content) const override;
    Result<std::vector<records::Attachment>> list_attachments(const std::string& issue) const override;
    Result<records::Attachment> add_attachment(const NewAttachment& attachment) const override;
    Result<void> delete_attachment(const std::string& id) const override;
    Result<std::vector<records::WorkflowState>> list_statuses(const StatusListQuery& query) const override;
    Result<records::WorkflowState> get_status(const std::string& id_or_name,
                                              const OptText& team) const override;
    Result<std::vector<DoctorCheck>> doctor() const override;

  private:
    std::optional<std::string> profile_;
};

}  // namespace vl::backend::lc
