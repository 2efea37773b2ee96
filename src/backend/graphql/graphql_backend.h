// The backend that carries out every operation as GraphQL over HTTPS
// against Linear's API.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backend/backend.h"
#include "backend/graphql/http_client.h"

namespace vl::backend::graphql {

// Linear's GraphQL endpoint.
inline constexpr std::string_view kLinearEndpoint = "https://api.linear.app/graphql";

// True for 36 bytes holding exactly four '-' and ASCII hex digits otherwise.
bool is_uuid(std::string_view text);

// Carries out the Backend operations against a GraphQL endpoint. Each operation builds a GraphQL
// document and its variables, posts them through the client to the endpoint with the API key as
// the Authorization header, and maps the answer nodes to records. All methods are const and the
// object holds only these three fields, so it keeps no state between requests.
class GraphqlBackend final : public Backend {
  public:
    // The key is not checked here: a request refuses it with "builder error" before anything is
    // sent if it holds a control character other than tab.
    GraphqlBackend(std::shared_ptr<HttpClient> client, std::string api_key,
                   std::string endpoint = std::string(kLinearEndpoint))
        : client_(std::move(client)), api_key_(std::move(api_key)), endpoint_(std::move(endpoint)) {}

    // Requires a non-null client. It hands out a non-const reference from a const method because
    // post is not const.
    HttpClient& client() const { return *client_; }
    // Sent as it stands as the Authorization header value of every request.
    const std::string& api_key() const { return api_key_; }
    // The URL of every post, also named in HTTP status errors.
    const std::string& endpoint() const { return endpoint_; }

    // "me" (any ASCII case) through the viewer, an e-mail address through
    // the user filter; none for anything else, or when nobody matches.
    Result<std::optional<std::string>> resolve_user_id(const std::string& user) const;
    // The id of the team whose key is `key`, byte for byte.
    Result<std::string> resolve_team_id(const std::string& key) const;

    Result<std::vector<records::Issue>> list_issues(const IssueListQuery& query) const override;
    Result<records::IssueDetail> get_issue(const std::string& id) const override;
    Result<records::Issue> create_issue(const NewIssue& issue) const override;
    Result<records::Issue> update_issue(const std::string& id,
                                        const records::UpdateIssue& changes) const override;
    // The archive flag is ignored; a permanent deletion is refused before any request is sent.
    Result<void> delete_issue(const std::string& id, bool archive, bool permanent) const override;
    // Runs update_issue once per change, in order, and stops at the first failure; updates already
    // made are not undone.
    Result<std::vector<records::Issue>> batch_update_issues(std::vector<IssueChange> changes) const override;
    Result<records::Comment> add_comment(const std::string& issue, const std::string& body) const override;
    Result<std::vector<records::Team>> list_teams(const TeamListQuery& query) const override;
    Result<records::Team> get_team(const std::string& id_or_key) const override;
    Result<std::vector<records::Project>> list_projects(const ProjectListQuery& query) const override;
    // A name is matched exactly among at most 50 projects whose names contain it; a UUID is
    // fetched directly.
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
    // Shared, so the caller may keep the same client for other backends or scripted tests.
    std::shared_ptr<HttpClient> client_;
    std::string api_key_;
    std::string endpoint_;
};

}  // namespace vl::backend::graphql
