// Attachments and workflow states.
#include "backend/graphql/graphql_backend.h"

namespace vl::backend::graphql {

Result<std::vector<records::Attachment>> GraphqlBackend::list_attachments(const std::string&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<records::Attachment> GraphqlBackend::add_attachment(const NewAttachment&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<void> GraphqlBackend::delete_attachment(const std::string&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<std::vector<records::WorkflowState>> GraphqlBackend::list_statuses(const StatusListQuery&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<records::WorkflowState> GraphqlBackend::get_status(const std::string&, const OptText&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

}  // namespace vl::backend::graphql
