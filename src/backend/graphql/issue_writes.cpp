// Creating, updating and deleting issues.
#include "backend/graphql/graphql_backend.h"

namespace vl::backend::graphql {

Result<records::Issue> GraphqlBackend::create_issue(const NewIssue&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<records::Issue> GraphqlBackend::update_issue(const std::string&, const records::UpdateIssue&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<void> GraphqlBackend::delete_issue(const std::string&, bool, bool) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<std::vector<records::Issue>> GraphqlBackend::batch_update_issues(std::vector<IssueChange>) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

}  // namespace vl::backend::graphql
