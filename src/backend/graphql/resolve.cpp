// Ids where users type keys, names, e-mail addresses or "me".
#include "backend/graphql/graphql_backend.h"

namespace vl::backend::graphql {

bool is_uuid(std::string_view) { return false; }

Result<std::optional<std::string>> GraphqlBackend::resolve_user_id(const std::string&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<std::string> GraphqlBackend::resolve_team_id(const std::string&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

}  // namespace vl::backend::graphql
