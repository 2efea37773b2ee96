// Documents and comments.
#include "backend/graphql/graphql_backend.h"

namespace vl::backend::graphql {

Result<records::Comment> GraphqlBackend::add_comment(const std::string&, const std::string&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<std::vector<records::Document>> GraphqlBackend::list_documents(const DocumentListQuery&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<records::Document> GraphqlBackend::get_document(const std::string&, bool) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

}  // namespace vl::backend::graphql
