// Issues through lc.
#include "backend/lc/lc_backend.h"

namespace vl::backend::lc {

Result<std::vector<records::Issue>> LcBackend::list_issues(const IssueListQuery&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<records::IssueDetail> LcBackend::get_issue(const std::string&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<records::Issue> LcBackend::create_issue(const NewIssue&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<records::Issue> LcBackend::update_issue(const std::string&, const records::UpdateIssue&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<void> LcBackend::delete_issue(const std::string&, bool, bool) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<std::vector<records::Issue>> LcBackend::batch_update_issues(std::vector<IssueChange>) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

}  // namespace vl::backend::lc
