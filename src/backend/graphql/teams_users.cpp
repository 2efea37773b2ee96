// Teams and users.
#include "backend/graphql/graphql_backend.h"

namespace vl::backend::graphql {

Result<std::vector<records::Team>> GraphqlBackend::list_teams(const TeamListQuery&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<records::Team> GraphqlBackend::get_team(const std::string&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<std::vector<records::User>> GraphqlBackend::list_users(const UserListQuery&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

Result<records::User> GraphqlBackend::get_user(const std::string&) const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

}  // namespace vl::backend::graphql
