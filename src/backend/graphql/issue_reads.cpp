// Listing issues and getting one with its comments.
#include "backend/graphql/graphql_backend.h"

namespace vl::backend::graphql {

Result<std::vector<records::Issue>> GraphqlBackend::list_issues(const IssueListQuery&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<records::IssueDetail> GraphqlBackend::get_issue(const std::string&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

}  // namespace vl::backend::graphql
