// The health checks of the GraphQL backend.
#include "backend/graphql/graphql_backend.h"

namespace vl::backend::graphql {

Result<std::vector<DoctorCheck>> GraphqlBackend::doctor() const { return std::unexpected(records::Unavailable{"not yet implemented"}); }

}  // namespace vl::backend::graphql
