// The backend that carries out every operation by running the outside
// tool lc with "--json" and reading its one JSON answer.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "backend/backend.h"

namespace vl::backend::lc {

class LcBackend;

// The argument vector of one lc run: `words`, then "--profile" and the
// profile when one is set. The program itself is "lc" from the search path.
std::vector<std::string> lc_command(const LcBackend& backend, std::vector<std::string> words);

// Runs lc with `words` and reads its standard output as one JSON value.
Result<nlohmann::json> run_lc(const LcBackend& backend, std::vector<std::string> words);

// The elements of an array, or of the "nodes" array of an object; nothing
// for any other value.
std::vector<nlohmann::json> list_nodes(nlohmann::json value);

class LcBackend final : public Backend {
  public:
    explicit LcBackend(std::optional<std::string> profile) : profile_(std::move(profile)) {}

    const std::optional<std::string>& profile() const { return profile_; }

    Result<std::vector<records::Issue>> list_issues(const IssueListQuery& query) const override;
    Result<records::IssueDetail> get_issue(const std::string& id) const override;
    Result<records::Issue> create_issue(const NewIssue& issue) const override;
    Result<records::Issue> update_issue(const std::string& id, const records::UpdateIssue& changes) const override;
    Result<void> delete_issue(const std::string& id, bool archive, bool permanent) const override;
    Result<std::vector<records::Issue>> batch_update_issues(std::vector<IssueChange> changes) const override;
    Result<records::Comment> add_comment(const std::string& issue, const std::string& body) const override;
    Result<std::vector<records::Team>> list_teams(const TeamListQuery& query) const override;
    Result<records::Team> get_team(const std::string& id_or_key) const override;
    Result<std::vector<records::Project>> list_projects(const ProjectListQuery& query) const override;
    Result<records::Project> get_project(const std::string& id_or_name) const override;
    Result<records::Project> create_project(const NewProject& project) const override;
    Result<records::Project> update_project(const std::string& id, const ProjectChanges& changes) const override;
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
    Result<records::WorkflowState> get_status(const std::string& id_or_name, const OptText& team) const override;
    Result<std::vector<DoctorCheck>> doctor() const override;

  private:
    std::optional<std::string> profile_;
};

}  // namespace vl::backend::lc
